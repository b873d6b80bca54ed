/*
 * Polls the scene's loading clips each frame and starts each loop once its clip is ready. The
 * flags in started_ run parallel to loops and are sized in OnStart, so loops must be filled before
 * then.
 */
#include "content/MusicPlayer.h"

#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <chrono>

namespace zv {

void MusicPlayer::OnStart()
{
    source_ = object().GetComponent<SoundSource>();
    started_.assign(loops.size(), false);
}

void MusicPlayer::OnFrame()
{
    if (source_ == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const Soundtrack::PendingClip& clip = loops[i].clip;
        // A zero wait just asks for the state, so a slow load doesn't hold up the frame.
        if (started_[i] || !clip.valid() || clip.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            continue;
        }
        source_->PlayLooping(clip.get(), loops[i].volume);
        started_[i] = true;
    }
}

void MusicPlayer::OnDisable()
{
    // The source stops its voices when it goes off with the object; play again when back on.
    std::fill(started_.begin(), started_.end(), false);
}

bool MusicPlayer::AllPlaying() const
{
    return !started_.empty() && std::all_of(started_.begin(), started_.end(), [](bool s) { return s; }) &&
           source_ != nullptr && source_->IsPlaying();
}

} // namespace zv
