#pragma once

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Vec3.h"
#include "platform/core/Rgba.h"

#include <span>
#include <vector>

namespace zv {

class QualitySettings;

// What an effect does to its object once it has stopped emitting and its last particle has died.
enum class StopAction {
    None,
    Disable,  // switches the object off: pooled hit effects come back ready to be switched on again
    Destroy,
};

// A pool of at most `capacity` particles simulated on the CPU in world space. Particles leave the
// object's position along its forward within a cone of `spreadAngle` degrees, fall with
// `gravityScale` times gravity, and fade from the start to the end size and colour over their
// lives. A burst leaves at the start of each cycle and `emissionRate` more per second during it;
// both are scaled by the quality level's effect density.
class ParticleEffect : public Component {
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    int capacity = 64;  // read once, at creation
    float duration = 1.0f;
    bool looping = false;
    bool playOnEnable = true;
    StopAction stopAction = StopAction::None;

    int burstCount = 12;
    float emissionRate = 0.0f;
    float emitRadius = 0.0f;
    float lifetimeMin = 0.4f;
    float lifetimeMax = 0.8f;
    float speedMin = 1.0f;
    float speedMax = 3.0f;
    float spreadAngle = 30.0f;  // half-angle of the cone about forward, degrees
    float gravityScale = 1.0f;
    float startSize = 0.08f;
    float endSize = 0.0f;
    Rgba startColour{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba endColour{1.0f, 1.0f, 1.0f, 0.0f};
    // Adds light instead of covering what is behind: muzzle flashes, sparks, the glow of a blast.
    bool additive = false;

    // Starts a new cycle from the beginning; particles already in the air carry on.
    void Play();
    // Ends emission; particles in the air live out their lives unless `clear`. The stop action
    // follows once none is left.
    void Stop(bool clear = false);
    // From Play until emission has ended and the last particle has died.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }

    std::span<const Particle> Particles() const { return {pool_.data(), static_cast<std::size_t>(alive_)}; }
    int AliveCount() const { return alive_; }
    float SizeOf(const Particle& p) const;
    Rgba ColourOf(const Particle& p) const;

    // Advances the effect; the frame callback calls it with the frame's game time.
    void Simulate(float delta);

    // Enabled effects on active objects, for the renderer.
    static const std::vector<ParticleEffect*>& Live();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void EmitBurst();
    void Emit(int count);
    float Density() const;
    void ComeToRest();

    std::vector<Particle> pool_;
    Random random_;
    const QualitySettings* quality_ = nullptr;
    int alive_ = 0;
    float elapsed_ = 0.0f;
    float rateCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
};

} // namespace zv
