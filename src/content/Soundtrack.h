#pragma once

#include <future>
#include <memory>
#include <vector>

namespace zv {

class AudioClip;

// The menu's music and each level's ambient bed and quiet music, synthesised as seamless loops.
// Each is made on a worker thread the first time a scene asks for it, so building a scene never
// waits for it, and kept for the rest of the run.
class Soundtrack {
public:
    using PendingClip = std::shared_future<std::shared_ptr<const AudioClip>>;

    struct Loop {
        PendingClip clip;
        float volume = 1.0f;
    };

    // Scene 0 is the menu; every level scene has a bed and music of its own, the three themes in turn.
    static std::vector<Loop> ForScene(int scene);

    static PendingClip MenuMusic();
    static PendingClip LevelMusic(int theme);
    static PendingClip LevelAmbience(int theme);

    static constexpr int kLevelThemes = 3;
};

} // namespace zv
