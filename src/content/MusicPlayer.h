#pragma once

#include "content/Soundtrack.h"
#include "platform/core/Component.h"

#include <vector>

namespace zv {

class SoundSource;

// Loops the scene's music and ambient beds through the sound source on its object, each from the
// first frame its clip is ready; switched off and on again, it starts them afresh.
class MusicPlayer : public Component {
public:
    std::vector<Soundtrack::Loop> loops;

    // Every loop is sounding.
    bool AllPlaying() const;

    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

private:
    SoundSource* source_ = nullptr;
    std::vector<bool> started_;
};

} // namespace zv
