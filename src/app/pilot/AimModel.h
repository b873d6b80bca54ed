#pragma once

namespace zv {

class Random;

// A person's aim: the crosshair settles near the target, off by an error drawn afresh for every shot,
// with a spread that shrinks while the view holds still on the target and starts again on a new one.
class AimModel {
public:
    static constexpr float kErrorDegrees = 1.5f;      // the spread (standard deviation) on a new target
    static constexpr float kSteadiestShare = 0.35f;   // what is left of it after holding still a while
    static constexpr float kSettleSeconds = 0.8f;

    explicit AimModel(Random& random);

    void Retarget();
    void Hold(float seconds);
    // Draws the error of the next shot at the spread of the moment.
    void NextShot();

    float Spread() const;
    float YawError() const { return yawError_; }
    float PitchError() const { return pitchError_; }

    // A normally distributed draw of mean 0 and standard deviation `sigma` from `random`.
    static float Normal(Random& random, float sigma);

private:
    Random& random_;
    float heldSeconds_ = 0.0f;
    float yawError_ = 0.0f;
    float pitchError_ = 0.0f;
};

} // namespace zv
