/*
 * The clip must be set before OnStart runs; without it, or without a sound source on the same
 * object, nothing plays.
 */
#include "content/combat/SoundOnStart.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"

namespace zv {

void SoundOnStart::OnStart()
{
    if (SoundSource* source = object().GetComponent<SoundSource>(); source != nullptr && clip) {
        source->PlayOneShot(clip, 1.0f);
    }
}

} // namespace zv
