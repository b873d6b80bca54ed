/*
 * Checks that effects, trails and crosshairs appear in their type's Live list exactly while they
 * are enabled on an active object. One typed test takes each kind through disabling, deactivating,
 * parking and destruction, and a second one covers an effect that switches itself off during a
 * frame.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/render/Crosshair.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zv {
namespace {

// The lists hold pointers, so this looks for the item's own address; another component with equal
// settings doesn't count.
template <class T>
bool Listed(const T& item)
{
    const auto& live = T::Live();
    return std::find(live.begin(), live.end(), &item) != live.end();
}

// What the renderer draws: enabled components on active objects, and nothing else.
template <class T>
class LiveListTest : public testing::Test {};

using DrawnKinds = testing::Types<ParticleEffect, Trail, Crosshair>;
// The typed test below runs once for each kind in DrawnKinds; a new drawn kind is covered by
// adding it there.
TYPED_TEST_SUITE(LiveListTest, DrawnKinds);

TYPED_TEST(LiveListTest, ListsEnabledOnesOnlyAndForgetsTheDestroyed)
{
    Engine engine;
    SceneObject& object = engine.CreateObject("drawn");
    TypeParam& item = object.template AddComponent<TypeParam>();
    EXPECT_TRUE(Listed(item));

    item.SetEnabled(false);
    EXPECT_FALSE(Listed(item));
    item.SetEnabled(true);
    EXPECT_TRUE(Listed(item));

    object.SetActive(false);
    EXPECT_FALSE(Listed(item));
    object.SetActive(true);
    EXPECT_TRUE(Listed(item));

    // A component added to an object that is already off must not enter the list at all, as with
    // pooled objects made in advance.
    SceneObject& parked = engine.CreateObject("pooled");
    parked.SetActive(false);
    const TypeParam& hidden = parked.template AddComponent<TypeParam>();
    EXPECT_FALSE(Listed(hidden));

    engine.Destroy(object);
    engine.RunFrame(1.0f / 60.0f);
    // The parked component still exists here, so an empty list shows both that the destroyed one
    // left and that the parked one never got in.
    EXPECT_TRUE(TypeParam::Live().empty());
}

TEST(LiveList, HitEffectThatSwitchesItselfOffLeavesTheList)
{
    Engine engine;
    HeadlessDriver driver(engine);
    SceneObject& object = engine.CreateObject("spark");
    object.SetActive(false);
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    effect.duration = 0.05f;
    effect.lifetimeMin = effect.lifetimeMax = 0.05f;
    effect.stopAction = StopAction::Disable;
    object.SetActive(true);
    ASSERT_TRUE(Listed(effect));
    // Duration and life add up to 0.1 s, well inside 0.3 s. The object is switched off by the
    // effect during the run, not by the test.
    driver.RunFor(0.3f);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_FALSE(Listed(effect));
}

} // namespace
} // namespace zv
