#include "LevelFixture.h"

#include "combat/EnemyAi.h"
#include "content/combat/CombatContent.h"
#include "level/InteractionController.h"
#include "platform/core/Engine.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavAgent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zv {
namespace {

float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Chase {
    float closest = 0.0f;  // the nearest the monster came
    float gained = 0.0f;   // the gap at the end less the gap at the start
};

// A monster chasing at the top of its speeds, from 6 units behind a player who runs straight away
// over the open floor for four seconds.
Chase RunAway(bool sprint)
{
    LevelFixture fixture;
    fixture.Start(1);
    Engine& e = fixture.engine();
    fixture.PlacePlayer({0.0f, 0.05f, -40.0f}, 0.0f);  // facing +z, away from the monster
    SceneObject& ghoul = e.Instantiate(*e.templates().Find(CombatContent::kGhoul), {0.0f, 0.0f, -46.0f}, Quat::Identity());
    fixture.Frames(2);
    fixture.player().inDangerZone = true;
    fixture.Frames(2);
    EnemyAi& ai = *ghoul.GetComponent<EnemyAi>();
    EXPECT_TRUE(ai.attackMode);
    ai.agent->SetSpeed(7.0f);

    Input& input = *e.FindSystem<Input>();
    input.InjectKey(Key::W, true);
    input.InjectKey(Key::Shift, sprint);
    const auto gap = [&] { return FlatDistance(ghoul.transform().Position(), fixture.player().transform().Position()); };
    const float start = gap();
    Chase chase{start, 0.0f};
    for (int frame = 0; frame < 60 * 4; ++frame) {
        fixture.Frames(1);
        chase.closest = std::min(chase.closest, gap());
    }
    chase.gained = gap() - start;
    EXPECT_EQ(fixture.playerObject().GetComponent<FirstPersonController>()->Sprinting(), sprint);
    return chase;
}

TEST(Sprint, ASprintingPlayerGainsOnAMonsterChasingAtSevenAndAWalkingOneIsCaughtUp)
{
    const Chase sprinting = RunAway(true);
    EXPECT_GT(sprinting.gained, 1.5f);
    EXPECT_GT(sprinting.closest, 5.0f);
    // Walking, the monster closes to striking distance (3 units) at least once.
    EXPECT_LT(RunAway(false).closest, 3.5f);
}

TEST(Sprint, TheStickAtItsRimSprintsAndBackingOffWhileFiringKeepsTheWalkingPace)
{
    LevelFixture fixture;
    fixture.Start(1);
    Engine& e = fixture.engine();
    Input& input = *e.FindSystem<Input>();
    const TouchControls& controls = *e.FindSystem<TouchControls>();
    const FirstPersonController& body = *fixture.playerObject().GetComponent<FirstPersonController>();
    const Vec2 rest = controls.GetStick().center;
    const float radius = controls.GetStick().radius;

    input.InjectTouchBegan(1, rest);
    input.InjectTouchMoved(1, rest + Vec2{0.0f, radius * 0.6f});
    fixture.Frames(2);
    EXPECT_FALSE(body.Sprinting());
    input.InjectTouchMoved(1, rest + Vec2{0.0f, radius * 1.3f});
    fixture.Frames(2);
    EXPECT_TRUE(body.Sprinting());
    input.InjectTouchEnded(1, rest);
    fixture.Frames(2);

    input.SetPointerCaptured(true);
    input.InjectKey(Key::S, true);
    input.InjectKey(Key::Shift, true);
    fixture.Frames(2);
    EXPECT_TRUE(body.Sprinting());
    input.InjectMouseButton(MouseButton::Left, true, {});
    fixture.Frames(2);
    EXPECT_FALSE(body.Sprinting());
}

} // namespace
} // namespace zv
