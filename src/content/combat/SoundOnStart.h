#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace zv {

class AudioClip;

// Plays one clip through the object's sound source when the object starts: a blast, a crash.
class SoundOnStart : public Component {
public:
    std::shared_ptr<const AudioClip> clip;

    void OnStart() override;
};

} // namespace zv
