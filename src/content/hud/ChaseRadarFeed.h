#pragma once

#include "platform/core/Component.h"

namespace zv {

class ThreatRadar;

// Tells the HUD's radar, every frame, where each living monster that is chasing the player stands.
class ChaseRadarFeed : public Component {
public:
    ThreatRadar* radar = nullptr;

    void OnFrame() override;
};

} // namespace zv
