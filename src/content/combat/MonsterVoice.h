#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

class AudioClip;
class EnemyAi;
class SoundSource;

// Makes a living monster heard where it is: now and then a roaming call while it wanders, a
// harsher one more often while it chases, and a footfall for every stride it covers.
class MonsterVoice : public Component {
public:
    using ClipList = std::vector<std::shared_ptr<const AudioClip>>;

    EnemyAi* mind = nullptr;
    SoundSource* voice = nullptr;
    ClipList roamingCalls;
    ClipList chasingCalls;
    ClipList steps;
    float roamingPause[2] = {4.0f, 9.0f};  // seconds between two roaming calls, drawn in this range
    float chasingPause[2] = {2.2f, 4.0f};
    float stride = 0.9f;                   // units walked between two footfalls
    float stepVolume = 0.5f;

    void OnStart() override;
    void OnFrame() override;

private:
    void Call(const ClipList& calls, const float (&pause)[2]);
    void Walk();
    const std::shared_ptr<const AudioClip>& Pick(const ClipList& clips);
    float NextShare();

    float untilCall_ = 0.0f;
    bool wasChasing_ = false;
    float walked_ = 0.0f;
    std::size_t nextStep_ = 0;
    Vec3 lastPosition_;
    std::uint32_t jitter_ = 1;
};

} // namespace zv
