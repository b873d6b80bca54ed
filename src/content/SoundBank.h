#pragma once

#include <memory>

namespace zv {

class AudioClip;

// The level's player cues, synthesised once on first use and shared by every scene.
class SoundBank {
public:
    static std::shared_ptr<const AudioClip> Collect();
    static std::shared_ptr<const AudioClip> Equip();
    static std::shared_ptr<const AudioClip> Hurt();
    static std::shared_ptr<const AudioClip> Click();
    static std::shared_ptr<const AudioClip> Door();
};

} // namespace zv
