/*
 * Checks particle effects, trails and the lists of drawn components without a window or a graphics
 * device. Each test builds its own Engine and moves time in one of three ways: through
 * HeadlessDriver, through a single RunFrame, or by calling Simulate or Record directly with a
 * chosen time. Settings are plain fields, so when they are written matters: some are read at
 * creation, others at the next step. The Live lists belong to the component types rather than to
 * an engine, so they outlast the engine that filled them.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/render/Decal.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Trail.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zv {
namespace {

// A pooled hit effect: one short burst, then it switches its object off.
ParticleEffect& MakeHitEffect(Engine& engine)
{
    SceneObject& object = engine.CreateObject("spark");
    // The object is switched off before the component is added, so the effect can't start playing
    // with its default settings. Switching the object on later is what starts the burst.
    object.SetActive(false);
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    // The latest possible end is duration plus the longest life, 0.1 + 0.3 = 0.4 s. The times used
    // by the test depend on these values, so change them together.
    effect.duration = 0.1f;
    effect.burstCount = 10;
    effect.lifetimeMin = 0.2f;
    effect.lifetimeMax = 0.3f;
    effect.stopAction = StopAction::Disable;
    return effect;
}

TEST(ParticleEffect, HitEffectSwitchesItselfOffWhenDoneAndPlaysAgainWhenSwitchedOn)
{
    Engine engine;
    HeadlessDriver driver(engine);
    ParticleEffect& effect = MakeHitEffect(engine);

    // The second pass is the pooling case: the same component must start again from a full burst
    // after it has switched its own object off, with nothing left over from the first use.
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        effect.object().transform().SetPosition({1.0f, 2.0f, 3.0f * static_cast<float>(use)});
        effect.object().SetActive(true);
        EXPECT_TRUE(effect.IsPlaying());
        EXPECT_EQ(effect.AliveCount(), 10);
        // 0.15 s is past the 0.1 s duration but short of the 0.2 s minimum life. Emission is over,
        // yet the object has to stay on until the last particle dies.
        driver.RunFor(0.15f);
        EXPECT_TRUE(effect.object().ActiveSelf()) << "particles are still alive";
        // This brings the total to 0.45 s, beyond the 0.4 s at which the last particle could die.
        driver.RunFor(0.3f);
        EXPECT_FALSE(effect.object().ActiveSelf());
        EXPECT_FALSE(effect.IsPlaying());
        EXPECT_EQ(effect.AliveCount(), 0);
    }
}

TEST(ParticleEffect, ParticlesLeaveAlongForwardWithinTheConeAndFall)
{
    Engine engine;
    engine.BeginBuild();  // as a template is built: creation sees the configuration
    SceneObject& object = engine.CreateObject("casing");
    object.transform().SetRotation(Quat::LookRotation(Vec3::Right()));
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    // Without this, the end of the build would start the effect; the test wants to call Play
    // itself and step it by hand.
    effect.playOnEnable = false;
    effect.capacity = 40;
    effect.burstCount = 40;
    effect.spreadAngle = 20.0f;
    // With no gravity the velocity keeps its launch direction, so the cone can still be measured
    // after a step.
    effect.gravityScale = 0.0f;
    // Equal limits take the randomness out of the life: a 0.1 s step is exactly a tenth of it,
    // which is the 0.1 used in the size check below.
    effect.lifetimeMin = effect.lifetimeMax = 1.0f;
    engine.EndBuild();
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play();
    effect.Simulate(0.1f);
    ASSERT_EQ(effect.AliveCount(), 40);
    for (const ParticleEffect::Particle& p : effect.Particles()) {
        // The spread is measured from the axis to the edge of the cone. The cosine falls as the
        // angle grows, so "within 20 degrees" becomes "at least the cosine"; the extra half degree
        // absorbs rounding and gives about 0.937.
        EXPECT_GE(p.velocity.Normalized().Dot(Vec3::Right()), std::cos(20.5f * 3.14159265f / 180.0f));
        EXPECT_NEAR(effect.SizeOf(p), effect.startSize + (effect.endSize - effect.startSize) * 0.1f, 1e-5f);
    }
    effect.gravityScale = 1.0f;
    // Only 0.2 s of a 1 s life will have passed after the next step, so no particle has died and
    // index 0 can be compared with itself.
    const float before = effect.Particles()[0].velocity.y;
    effect.Simulate(0.1f);
    EXPECT_LT(effect.Particles()[0].velocity.y, before);
}

TEST(ParticleEffect, CapacityAndQualityBoundTheParticleCount)
{
    Engine engine;
    // The quality system has to exist before the effect is created, because the first burst goes
    // off inside AddComponent and is scaled at that moment.
    QualitySettings& quality = engine.AddSystem(std::make_unique<QualitySettings>(0));
    SceneObject& object = engine.CreateObject("smoke");
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();  // plays on enable, at Low
    EXPECT_EQ(effect.AliveCount(), 4);  // 12 × 0.35

    quality.SetLevel(2);
    effect.capacity = 5;  // only read at creation: the pool stays 64
    effect.burstCount = 100;
    effect.Play();
    EXPECT_EQ(effect.AliveCount(), 64);
}

TEST(ParticleEffect, LoopingEffectKeepsEmittingUntilStopped)
{
    Engine engine;
    HeadlessDriver driver(engine);
    SceneObject& object = engine.CreateObject("fire");
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    effect.looping = true;
    effect.duration = 0.5f;
    effect.burstCount = 0;
    effect.emissionRate = 30.0f;
    effect.lifetimeMin = effect.lifetimeMax = 0.3f;
    // The stop action must not fire at the end of each 0.5 s cycle; the 2 s run below covers four
    // of them.
    effect.stopAction = StopAction::Disable;
    effect.Play();

    driver.RunFor(2.0f);
    EXPECT_TRUE(effect.IsPlaying());
    // The steady count is rate times life, 30 × 0.3 = 9. The margin of 2 allows for births and
    // deaths falling on whole frames.
    EXPECT_NEAR(effect.AliveCount(), 9, 2);  // 30 a second living 0.3 s

    effect.Stop();
    EXPECT_FALSE(effect.IsEmitting());
    // Stop ends emission but lets living particles finish. 0.5 s outlasts their 0.3 s life, after
    // which the stop action switches the object off.
    driver.RunFor(0.5f);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_FALSE(object.ActiveSelf());
}

TEST(Trail, KeepsSpacedPointsInsideItsWindowAndClears)
{
    Engine engine;
    SceneObject& bullet = engine.CreateObject("bullet");
    Trail& trail = bullet.AddComponent<Trail>();
    trail.time = 0.2f;
    trail.minVertexDistance = 0.5f;

    // Record reads the position from the object's transform and takes the time from the caller, so
    // the test sets both exactly and needs no frames.
    const auto moveAndRecord = [&](float x, float now) {
        bullet.transform().SetPosition({x, 0.0f, 0.0f});
        trail.Record(now);
    };
    moveAndRecord(0.0f, 0.00f);
    moveAndRecord(0.2f, 0.05f);  // too close to the last point
    moveAndRecord(1.0f, 0.10f);
    moveAndRecord(2.0f, 0.15f);
    ASSERT_EQ(trail.PointCount(), 3);
    EXPECT_EQ(trail.PointAt(0).position.x, 0.0f);
    EXPECT_EQ(trail.PointAt(2).position.x, 2.0f);

    // At 0.32 s the 0.2 s window reaches back to 0.12 s. The points from 0.00 and 0.10 go, the one
    // from 0.15 stays, and the new one makes two.
    moveAndRecord(3.0f, 0.32f);  // the first two are now older than the window
    ASSERT_EQ(trail.PointCount(), 2);
    EXPECT_EQ(trail.PointAt(0).position.x, 2.0f);

    trail.Clear();
    EXPECT_EQ(trail.PointCount(), 0);
    // The time is earlier than the last recorded one and the place is far away, as when a pooled
    // bullet is used again. A cleared trail must hold this point alone, with no segment leading
    // from the old path.
    moveAndRecord(50.0f, 0.3f);
    ASSERT_EQ(trail.PointCount(), 1);
    EXPECT_EQ(trail.PointAt(0).position.x, 50.0f);
}

TEST(Trail, DropsTheOldestPointWhenFull)
{
    Engine engine;
    SceneObject& bullet = engine.CreateObject("bullet");
    Trail& trail = bullet.AddComponent<Trail>();
    // A long window and zero spacing leave capacity as the limit under test: every Record adds a
    // point.
    trail.time = 10.0f;
    trail.minVertexDistance = 0.0f;
    for (int i = 0; i < trail.capacity + 5; ++i) {
        bullet.transform().SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        trail.Record(0.01f * static_cast<float>(i));
    }
    ASSERT_EQ(trail.PointCount(), trail.capacity);
    // Positions run from 0 to capacity + 4, so five points too many were recorded. Those at 0 to 4
    // are dropped, and index 0 is the oldest one left, at 5.
    EXPECT_EQ(trail.PointAt(0).position.x, 5.0f);
    EXPECT_EQ(trail.PointAt(trail.capacity - 1).position.x, static_cast<float>(trail.capacity + 4));
}

TEST(Trail, FollowsItsObjectFrameByFrame)
{
    Engine engine;
    HeadlessDriver driver(engine);
    SceneObject& bullet = engine.CreateObject("bullet");
    Trail& trail = bullet.AddComponent<Trail>();
    // Here the engine's frame does the recording. One unit of movement per frame has to exceed the
    // default spacing for each frame to leave a point.
    for (int frame = 0; frame < 5; ++frame) {
        bullet.transform().SetPosition({0.0f, 0.0f, static_cast<float>(frame)});
        driver.Run(1);
    }
    EXPECT_EQ(trail.PointCount(), 5);
}

TEST(DrawnComponents, TheLiveListsHoldWhatIsActiveAndEnabled)
{
    // Compares addresses and never reads through the item, since it is also asked about a
    // component that has been destroyed.
    const auto holds = [](const auto& list, const auto* item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    {
        Engine engine;
        SceneObject& lamp = engine.CreateObject("lamp");
        MeshRenderer& renderer = lamp.AddComponent<MeshRenderer>();
        Light& light = lamp.AddComponent<Light>();
        Decal& decal = engine.CreateObject("hole").AddComponent<Decal>();
        EXPECT_TRUE(holds(MeshRenderer::Live(), &renderer));
        EXPECT_TRUE(holds(Light::Live(), &light));
        EXPECT_TRUE(holds(Decal::Live(), &decal));

        renderer.SetEnabled(false);
        EXPECT_FALSE(holds(MeshRenderer::Live(), &renderer));
        lamp.SetActive(false);
        EXPECT_FALSE(holds(Light::Live(), &light));
        // One frame is run after Destroy before the list is checked, so the test doesn't ask for
        // removal within the call itself.
        engine.Destroy(decal.object());
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_FALSE(holds(Decal::Live(), &decal));
        // Both are switched on again so that the lists aren't empty when the engine goes out of
        // scope; otherwise the checks after the block would prove nothing.
        lamp.SetActive(true);
        renderer.SetEnabled(true);
    }
    EXPECT_TRUE(MeshRenderer::Live().empty()) << "an engine going away takes its renderers with it";
    EXPECT_TRUE(Light::Live().empty());
}

TEST(DrawnComponents, WorldBoundsFollowTheTransform)
{
    Engine engine;
    SceneObject& crate = engine.CreateObject("crate");
    crate.transform().SetPositionAndRotation({10.0f, 0.0f, 0.0f}, Quat::AngleAxis(90.0f, Vec3::Up()));
    // Scale acts along the local axes, before the rotation: the box is 1 × 2 = 2 wide and 3 deep,
    // and only then turned.
    crate.transform().SetLocalScale({2.0f, 1.0f, 1.0f});
    MeshRenderer& renderer = crate.AddComponent<MeshRenderer>();
    renderer.mesh = std::make_shared<const Mesh>(Mesh::Box({1.0f, 1.0f, 3.0f}));
    const Bounds world = renderer.WorldBounds();
    // 2 wide along local x, 3 deep along local z; the quarter turn swaps them.
    EXPECT_NEAR(world.Size().x, 3.0f, 1e-4f);
    EXPECT_NEAR(world.Size().z, 2.0f, 1e-4f);
    EXPECT_NEAR(world.Center().x, 10.0f, 1e-4f);
}

} // namespace
} // namespace zv
