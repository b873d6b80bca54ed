#pragma once

namespace zv {

// One way of fighting a level, driven by the pilot while the level is neither won nor lost.
class LevelPlay {
public:
    virtual ~LevelPlay() = default;

    // For a level scene just loaded.
    virtual void Restart() = 0;
    // One frame of play.
    virtual void Update(float seconds) = 0;
};

} // namespace zv
