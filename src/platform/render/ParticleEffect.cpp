/*
 * Emits particles into a fixed pool and moves them on the CPU, one step per frame. Play resets the
 * cycle and fires a burst, then Simulate ages and moves what is in the air, emits what the rate
 * has earned and closes or restarts the cycle. Live particles fill the first alive_ slots of the
 * pool, which is the range Particles hands out. playing_ outlasts emitting_, so the stop action
 * waits for the last particle. OnCreate has to size the pool before anything can be emitted.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/LiveList.h"
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace zv {

namespace {
constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};
}

void ParticleEffect::OnCreate()
{
    // A negative capacity counts as none: the pool stays empty and Emit then finds no room.
    pool_.resize(static_cast<std::size_t>(std::max(capacity, 0)));
    // Its own generator, seeded once from the engine's, so that how many particles a quality level
    // makes never shifts the random numbers the game draws.
    random_.Seed(static_cast<std::uint64_t>(engine().random().Range(0, std::numeric_limits<int>::max())));
    quality_ = engine().FindSystem<QualitySettings>();
}

const std::vector<ParticleEffect*>& ParticleEffect::Live() { return LiveList<ParticleEffect>::Items(); }

void ParticleEffect::OnEnable()
{
    LiveList<ParticleEffect>::Add(*this);
    if (playOnEnable) {
        Play();
    }
}

// The stop action does not run from here, as Simulate needs playing_ to reach it.
void ParticleEffect::OnDisable()
{
    LiveList<ParticleEffect>::Remove(*this);
    // A pooled effect switched off early starts clean when it is switched on again.
    alive_ = 0;
    playing_ = false;
    emitting_ = false;
}

void ParticleEffect::OnFrame() { Simulate(engine().clock.deltaTime); }

void ParticleEffect::Play()
{
    playing_ = true;
    emitting_ = true;
    elapsed_ = 0.0f;
    rateCarry_ = 0.0f;
    EmitBurst();
}

void ParticleEffect::Stop(bool clear)
{
    emitting_ = false;
    if (clear) {
        alive_ = 0;
    }
}

// Read at the moment of emission, so a new quality level changes later particles and leaves those
// in the air alone. Without quality settings nothing is thinned.
float ParticleEffect::Density() const { return quality_ != nullptr ? quality_->Current().effectDensity : 1.0f; }

void ParticleEffect::EmitBurst()
{
    if (burstCount <= 0) {
        return;
    }
    // A burst never thins out to nothing: one spark still says "hit".
    Emit(std::max(1, static_cast<int>(std::lround(static_cast<float>(burstCount) * Density()))));
}

// Emits up to the free room in the pool and drops the rest; live particles are not replaced.
void ParticleEffect::Emit(int count)
{
    const Transform& t = transform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    // Drawing the cosine evenly, rather than the angle, spreads directions evenly over the cone's
    // cap instead of crowding them at its middle. A spread of 30 degrees draws from 0.866 to 1.
    const float cosSpread = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * std::numbers::pi_v<float> / 180.0f);
    const int room = static_cast<int>(pool_.size()) - alive_;
    for (int i = 0; i < std::min(count, room); ++i) {
        const float cosTheta = random_.Range(cosSpread, 1.0f);
        // Rounding may take the difference just below zero, which the root could not bear.
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = random_.Range(0.0f, 2.0f * std::numbers::pi_v<float>);
        const Vec3 direction = rotation * Vec3{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
        Particle& p = pool_[static_cast<std::size_t>(alive_++)];
        p.position = emitRadius > 0.0f ? origin + random_.InsideUnitSphere() * emitRadius : origin;
        p.velocity = direction * random_.Range(speedMin, speedMax);
        p.age = 0.0f;
        // The floor keeps the division by lifetime in SizeOf and ColourOf away from zero.
        p.lifetime = std::max(random_.Range(lifetimeMin, lifetimeMax), 1e-3f);
    }
}

void ParticleEffect::Simulate(float delta)
{
    const Vec3 fall = kGravity * (gravityScale * delta);
    for (int i = 0; i < alive_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += delta;
        if (p.age >= p.lifetime) {
            // The last live particle takes the dead one's slot and i stays put, so the moved one
            // is still aged and moved in this step. Order in the pool is not kept.
            p = pool_[static_cast<std::size_t>(--alive_)];
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * delta;
        ++i;
    }

    if (emitting_) {
        elapsed_ += delta;
        // The part of this step that lies inside the cycle. With a duration of 1, 0.9 already
        // elapsed and a step of 0.25, only 0.1 seconds count for an effect that does not loop.
        const float inCycle = std::min(delta, std::max(duration - (elapsed_ - delta), 0.0f));
        rateCarry_ += emissionRate * Density() * (looping ? delta : inCycle);
        // Whole particles leave now and the fraction waits: at 10 per second and steps of 0.016,
        // the seventh step reaches 1.12, emits one and carries 0.12.
        const int due = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(due);
        Emit(due);
        if (elapsed_ >= duration) {
            if (looping && duration > 0.0f) {
                // The overshoot counts towards the new cycle, so 1.15 of 1 goes on from 0.15. A
                // step spanning several cycles still gives one burst.
                elapsed_ = std::fmod(elapsed_, duration);
                EmitBurst();
            } else {
                emitting_ = false;
            }
        }
    }

    if (playing_ && !emitting_ && alive_ == 0) {
        ComeToRest();
    }
}

void ParticleEffect::ComeToRest()
{
    // Cleared first, so the check in Simulate cannot come here again until the next Play.
    playing_ = false;
    switch (stopAction) {
    case StopAction::None:
        break;
    case StopAction::Disable:
        object().SetActive(false);
        break;
    case StopAction::Destroy:
        engine().Destroy(object());
        break;
    }
}

float ParticleEffect::SizeOf(const Particle& p) const
{
    // A quarter through its life, a particle going from 0.08 to 0 measures 0.06.
    return startSize + (endSize - startSize) * std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
}

Rgba ParticleEffect::ColourOf(const Particle& p) const
{
    return Rgba::Lerp(startColour, endColour, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

} // namespace zv
