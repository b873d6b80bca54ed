#include "content/combat/MonsterVoice.h"

#include "combat/EnemyAi.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

// A running monster lengthens its stride rather than drum its feet: no two footfalls closer than this.
constexpr float kQuickestFootfall = 0.3f;

// A footfall counts only what the monster covers on the ground.
float GroundDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

} // namespace

void MonsterVoice::OnStart()
{
    // Its own sequence, seeded by the monster, so when a call sounds never shifts the game's shared draws.
    jitter_ = static_cast<std::uint32_t>(object().Id()) * 2654435761u | 1u;
    lastPosition_ = transform().Position();
    // The first call comes after a part of a pause, so monsters placed together do not call together.
    untilCall_ = roamingPause[1] * NextShare();
}

void MonsterVoice::OnFrame()
{
    if (mind == nullptr || voice == nullptr || mind->IsDead()) {
        return;
    }
    const bool chasing = mind->attackMode;
    if (chasing != wasChasing_) {
        wasChasing_ = chasing;
        // Entering the chase already roars once; the next call waits a chasing pause.
        untilCall_ = chasingPause[0] + (chasingPause[1] - chasingPause[0]) * NextShare();
    }
    untilCall_ -= engine().clock.deltaTime;
    if (untilCall_ <= 0.0f) {
        if (chasing) {
            Call(chasingCalls, chasingPause);
        } else {
            Call(roamingCalls, roamingPause);
        }
    }
    Walk();
}

void MonsterVoice::Call(const ClipList& calls, const float (&pause)[2])
{
    untilCall_ = pause[0] + (pause[1] - pause[0]) * NextShare();
    if (!calls.empty()) {
        voice->PlayOneShot(Pick(calls), 0.8f + 0.2f * NextShare());
    }
}

void MonsterVoice::Walk()
{
    const Vec3 position = transform().Position();
    const float moved = GroundDistance(position, lastPosition_);
    lastPosition_ = position;
    const float seconds = engine().clock.deltaTime;
    if (seconds <= 0.0f || steps.empty()) {
        return;
    }
    const float spacing = std::max(stride, moved / seconds * kQuickestFootfall);
    walked_ += moved;
    if (walked_ < spacing) {
        return;
    }
    walked_ = walked_ > 2.0f * spacing ? 0.0f : walked_ - spacing;  // a jump (a lift, a push) is no stride
    voice->PlayOneShot(steps[nextStep_ % steps.size()], stepVolume * (0.85f + 0.15f * NextShare()));
    ++nextStep_;
}

const std::shared_ptr<const AudioClip>& MonsterVoice::Pick(const ClipList& clips)
{
    const auto index = static_cast<std::size_t>(NextShare() * static_cast<float>(clips.size()));
    return clips[std::min(index, clips.size() - 1)];
}

float MonsterVoice::NextShare()
{
    jitter_ ^= jitter_ << 13;
    jitter_ ^= jitter_ >> 17;
    jitter_ ^= jitter_ << 5;
    return static_cast<float>(jitter_ >> 8) / 16777216.0f;
}

} // namespace zv
