/*
 * Holds one pair of yaw and pitch errors, in degrees, until NextShot or Retarget draws another;
 * Hold only adds time, which narrows the next draw.
 */
#include "app/pilot/AimModel.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

AimModel::AimModel(Random& random) : random_(random) { Retarget(); }

void AimModel::Retarget()
{
    heldSeconds_ = 0.0f;
    NextShot();
}

void AimModel::Hold(float seconds) { heldSeconds_ += seconds; }

void AimModel::NextShot()
{
    const float spread = Spread();
    yawError_ = Normal(random_, spread);
    pitchError_ = Normal(random_, spread);
}

float AimModel::Spread() const
{
    // After 0.8 s the spread is about 0.88 degrees, down from 1.5.
    const float settled = std::exp(-heldSeconds_ / kSettleSeconds);
    return kErrorDegrees * (kSteadiestShare + (1.0f - kSteadiestShare) * settled);
}

// Box and Muller's transform of two uniform draws.
float AimModel::Normal(Random& random, float sigma)
{
    // The log of 0 is infinite; this floor limits a draw to about 5.7 sigma.
    const float u = std::max(random.Value(), 1.0e-7f);
    const float v = random.Value();
    return sigma * std::sqrt(-2.0f * std::log(u)) * std::cos(2.0f * std::numbers::pi_v<float> * v);
}

} // namespace zv
