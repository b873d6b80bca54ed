#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace zv {

class AudioClip;
class SoundSource;

// Plays the player's short cues through one sound source; the newest instance wins.
class AudioManager : public Component {
public:
    static inline AudioManager* Instance = nullptr;

    std::shared_ptr<const AudioClip> collect;
    std::shared_ptr<const AudioClip> equipe;
    std::shared_ptr<const AudioClip> playerHurt;

    void OnStart() override;
    void OnDestroy() override;

    void PlayCollect();
    void PlayEquipe();
    void PlayPlayerHurt();

private:
    void Play(const std::shared_ptr<const AudioClip>& clip) const;

    SoundSource* audioPlayer_ = nullptr;
};

} // namespace zv
