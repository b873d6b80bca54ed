/*
 * Rebuilds the radar's contacts from nothing each frame, so a monster that dies or gives up the
 * chase drops off without separate bookkeeping.
 */
#include "content/hud/ChaseRadarFeed.h"

#include "combat/EnemyAi.h"
#include "platform/core/Transform.h"
#include "platform/render/ThreatRadar.h"

namespace zv {

void ChaseRadarFeed::OnFrame()
{
    if (radar == nullptr) {
        return;
    }
    radar->ClearContacts();
    for (const EnemyAi* monster : EnemyAi::Live()) {
        if (monster->attackMode && !monster->IsDead()) {
            radar->AddContact(monster->transform().Position());
        }
    }
}

} // namespace zv
