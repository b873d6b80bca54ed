/*
 * Checks the tweener's move sequences, shakes, easing curves, kill calls and pooling. Apart from
 * the easing test, which evaluates the curves directly, each test registers its tweens with the
 * fixture's Tweener, steps the engine and compares positions, completion counts and the number of
 * active tweens. Completion callbacks capture a local counter by reference, so that counter has to
 * outlive the frames run in its test.
 */
#include "platform/anim/Tweener.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenerFixture : public ::testing::Test {
protected:
    TweenerFixture() : tweener(engine.AddSystem(std::make_unique<Tweener>(engine)))
    {
        engine.RegisterScene(1, [](Engine&) {});
        engine.LoadSceneNow(1);
        item = &engine.CreateObject("Item");
    }

    void Run(float seconds, float frame = kFrame)
    {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(frame);
        }
    }

    // Has to stay declared before tweener: members are initialised in declaration order, and
    // tweener is bound to the system that is added to this engine.
    Engine engine;
    Tweener& tweener;
    SceneObject* item = nullptr;
};

TEST_F(TweenerFixture, SequenceOfTwoMovesIsAtTheFirstPointHalfwayAndAtTheSecondAtTheEnd)
{
    SceneObject& holder = engine.CreateObject("Holder");
    // Lifts the parent by 10 so that world and local positions differ. The move targets are world
    // positions; taken as local ones they would end 10 too high.
    holder.transform().SetPosition({0, 10, 0});
    item->transform().SetParent(&holder.transform());
    int completed = 0;
    const Vec3 first{1, 2, 3};
    const Vec3 second{-4, 0, 8};
    tweener.NewSequence()
        .AppendMove(item->transform(), first, 0.5f)
        .AppendMove(item->transform(), second, 0.5f)
        .OnComplete([&] { ++completed; });

    // Half of the first 0.5 s move. The 0.7 bound tells the default curve, which is at 0.75 here,
    // from a linear one at 0.5.
    Run(0.25f);
    const Vec3 quarter = item->transform().Position();
    EXPECT_GT(Vec3::Distance(quarter, Vec3{0, 10, 0}) / Vec3::Distance(first, Vec3{0, 10, 0}), 0.7f)
        << "ease-out-quad covers three quarters of the way in half the time";
    Run(0.25f);
    ExpectNear(item->transform().Position(), first);
    EXPECT_EQ(completed, 0);
    Run(0.5f);
    ExpectNear(item->transform().Position(), second);
    EXPECT_EQ(completed, 1);
    // Keeps running after the end to show that the callback is not called a second time.
    Run(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenerFixture, TimePastAMovesEndCarriesIntoTheNextMove)
{
    tweener.NewSequence()
        .AppendMove(item->transform(), {1, 0, 0}, 0.5f)
        .SetEase(Ease::Linear)
        .AppendMove(item->transform(), {1, 10, 0}, 0.5f)
        .SetEase(Ease::Linear);
    // The first move takes 0.5 s of this frame. The remaining 0.1 s is a fifth of the second move,
    // which gives y = 2 of 10.
    engine.RunFrame(0.6f);
    ExpectNear(item->transform().Position(), {1, 2, 0});
    engine.RunFrame(0.4f);
    ExpectNear(item->transform().Position(), {1, 10, 0});
    EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST(Easing, EachCurveStartsAtZeroEndsAtOneAndBendsItsOwnWay)
{
    struct Case {
        Ease ease;
        float half;
    };
    // The middle value identifies each curve: 0.5 squared is 0.25 for InQuad, and one minus 0.5
    // cubed is 0.875 for OutCubic.
    for (const Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}, Case{Ease::OutQuad, 0.75f},
                         Case{Ease::InOutQuad, 0.5f}, Case{Ease::OutCubic, 0.875f}}) {
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.5f), c.half);
    }
    // At one half InOutQuad cannot be told from Linear, so it is checked at a quarter too: 2 *
    // 0.25 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
}

TEST_F(TweenerFixture, EasingIsSetPerMoveAndByInit)
{
    SceneObject& other = engine.CreateObject("Other");
    tweener.NewSequence().AppendMove(item->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // The new default applies to the sequence created after it and leaves the running one linear.
    // At half time that gives 0.25 * 10 = 2.5 against 5.
    tweener.Init({.defaultEase = Ease::InQuad});
    tweener.NewSequence().AppendMove(other.transform(), {10, 0, 0}, 1.0f);
    Run(0.5f);
    EXPECT_NEAR(item->transform().Position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(other.transform().Position().x, 2.5f, 1e-3f);
}

TEST_F(TweenerFixture, KillStopsWithoutCallbackAndKillTweensStopsOnlyThatTransform)
{
    SceneObject& other = engine.CreateObject("Other");
    int completed = 0;
    Sequence& killed = tweener.NewSequence().AppendMove(item->transform(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    // The id is kept because a pooled sequence can be used again, and then a reference no longer
    // tells one run from another.
    const TweenId killedId = killed.Id();
    Run(0.2f);
    tweener.Kill(killed);
    const Vec3 stoppedAt = item->transform().Position();
    EXPECT_FALSE(tweener.IsActive(killedId));

    tweener.NewSequence().AppendMove(item->transform(), {0, 5, 0}, 1.0f).OnComplete([&] { ++completed; });
    tweener.ShakePosition(item->transform(), 1.0f, Vec3::One());
    tweener.NewSequence().AppendMove(other.transform(), {0, 0, 3}, 0.5f).OnComplete([&] { ++completed; });
    Run(0.1f);
    // Two tweens act on the item here, the move and the shake. The other object's move has to
    // survive.
    EXPECT_EQ(tweener.KillTweens(item->transform()), 2);
    Run(1.0f);
    EXPECT_EQ(completed, 1) << "only the other object's move completes";
    ExpectNear(other.transform().Position(), {0, 0, 3});
    EXPECT_NE(item->transform().Position(), stoppedAt) << "the second move ran a little before it was killed";

    const TweenId reused = tweener.NewSequence().AppendMove(item->transform(), {1, 1, 1}, 0.5f).Id();
    EXPECT_FALSE(tweener.Kill(killedId)) << "a stale id does not reach the pooled sequence's next run";
    EXPECT_TRUE(tweener.IsActive(reused));
    // With true as the second argument the kill completes the move, so the item lands on its
    // target without another frame.
    EXPECT_TRUE(tweener.Kill(reused, true));
    ExpectNear(item->transform().Position(), {1, 1, 1});
}

TEST_F(TweenerFixture, ShakeMovesAroundItsStartWithinItsStrengthAndEndsExactlyThere)
{
    // The camera is a child because the shake is measured in local space, as an offset from the
    // local start position.
    SceneObject& camera = engine.CreateObject("Camera", &item->transform());
    const Vec3 start{0.25f, 1.6f, -0.5f};
    camera.transform().SetLocalPosition(start);
    int completed = 0;
    tweener.ShakePosition(camera.transform(), 3.0f, {1, 0.5f, 0}, 1, 90.0f).OnComplete([&] { ++completed; });

    float furthest = 0.0f;
    // 3 s are 180 frames, so 179 keep the shake running and the callback uncalled. The 0.1 s run
    // afterwards takes it past the end.
    for (int frame = 0; frame < 179; ++frame) {
        engine.RunFrame(kFrame);
        const Vec3 offset = camera.transform().LocalPosition() - start;
        furthest = std::max(furthest, offset.Length());
        EXPECT_LE(std::fabs(offset.x), 1.0f + 1e-4f);
        EXPECT_LE(std::fabs(offset.y), 0.5f + 1e-4f);
        EXPECT_EQ(offset.z, 0.0f) << "no strength on z";
    }
    // Rules out a shake that meets the limits above by hardly moving at all.
    EXPECT_GT(furthest, 0.1f);
    EXPECT_EQ(completed, 0);
    Run(0.1f);
    EXPECT_EQ(camera.transform().LocalPosition(), start);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenerFixture, SnappedShakeOffsetsAreWholeUnits)
{
    // The start lies between whole units, so rounding the position instead of the offset would
    // give fractional offsets and fail.
    const Vec3 start{0.5f, 0.5f, 0.5f};
    item->transform().SetLocalPosition(start);
    tweener.ShakePosition(item->transform(), 1.0f, {3, 3, 3}, 10, 90.0f, true, false);
    bool moved = false;
    for (int frame = 0; frame < 50; ++frame) {
        engine.RunFrame(kFrame);
        const Vec3 offset = item->transform().LocalPosition() - start;
        EXPECT_EQ(offset.x, std::round(offset.x));
        EXPECT_EQ(offset.y, std::round(offset.y));
        EXPECT_EQ(offset.z, std::round(offset.z));
        // An offset of whole units has a squared length of either 0 or at least 1, so 0.5
        // separates standing still from moving.
        moved = moved || offset.LengthSquared() > 0.5f;
    }
    EXPECT_TRUE(moved);
    Run(0.5f);
    EXPECT_EQ(item->transform().LocalPosition(), start);
}

TEST_F(TweenerFixture, TweensOfADestroyedObjectEndQuietly)
{
    int completed = 0;
    tweener.NewSequence()
        .AppendMove(item->transform(), {0, 3, 0}, 0.5f)
        .AppendMove(item->transform(), {0, 6, 0}, 0.5f)
        .OnComplete([&] { ++completed; });
    tweener.ShakePosition(item->transform(), 2.0f, Vec3::One()).OnComplete([&] { ++completed; });
    // At 0.6 s the first move is done, the second is 0.1 s in and the shake has 1.4 s left, so
    // neither callback may be called.
    engine.Destroy(*item, 0.6f);
    Run(2.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweener.ActiveCount(), 0u);
}

TEST_F(TweenerFixture, SteadyStreamOfTweensReusesItsPools)
{
    int completed = 0;
    const auto stream = [&] {
        for (int frame = 0; frame < 120; ++frame) {
            // One move of 0.1 s starts in each frame, so around six overlap at any time, and
            // finished ones must be taken up again.
            tweener.NewSequence().AppendMove(item->transform(), {0, static_cast<float>(frame % 3), 0}, 0.1f).OnComplete([&] {
                ++completed;
            });
            if (frame % 10 == 0) {
                tweener.ShakePosition(item->transform(), 0.05f, Vec3::One());
            }
            engine.RunFrame(kFrame);
        }
    };
    stream();
    // The first round fills the pools to the size this load needs; the same load again must not
    // enlarge them.
    const std::size_t pooled = tweener.PooledCount();
    stream();
    EXPECT_EQ(tweener.PooledCount(), pooled);
    // 240 moves are started in the two rounds, and the last few are still running at the end.
    EXPECT_GE(completed, 230);
}

} // namespace
} // namespace zv
