/*
 * Gives a scene its sound: a listener on the objects tagged as main camera, and one non-spatial
 * speaker whose music player receives the scene's loops.
 */
#include "content/Soundscape.h"

#include "content/MusicPlayer.h"
#include "content/Soundtrack.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"


namespace zv {

void Soundscape::Build(Engine& engine, int scene)
{
    for (SceneObject* eye : engine.FindObjectsWithTag(Camera::kMainTag)) {
        // An eye that already has a listener keeps it and does not gain a second.
        if (eye->GetComponent<AudioListener>() == nullptr) {
            eye->AddComponent<AudioListener>();
        }
    }
    SceneObject& bed = engine.CreateObject("Soundscape");
    auto& speaker = bed.AddComponent<SoundSource>();
    speaker.spatial = false;
    speaker.group = SoundGroup::Music;
    bed.AddComponent<MusicPlayer>().loops = Soundtrack::ForScene(scene);
}

} // namespace zv
