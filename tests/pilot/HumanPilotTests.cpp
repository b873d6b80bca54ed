/*
 * Tests a computer player that is held to human limits, from its single senses up to a whole
 * level. The sight and hearing tests ask Perception directly about one frozen monster, and the aim
 * test samples AimModel without any scene. HumanInLevel then joins the parts: each frame the hands
 * begin, the pilot decides, and the engine runs, with the camera's turn measured afterwards. The
 * last test lets Pilot play one level by itself and checks the attempt it reports. Random seeds
 * are fixed, so the random errors repeat from run to run.
 */
#include "pilot/PilotWorld.h"

#include "app/pilot/AimModel.h"
#include "app/pilot/HumanPilot.h"
#include "app/pilot/Perception.h"
#include "app/pilot/PilotHands.h"
#include "combat/CombatScene.h"
#include "combat/EnemyAi.h"
#include "combat/GunShooter.h"
#include "game/GameManager.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <optional>

namespace zv {
namespace {

// One monster held still in the small test level, the camera at the origin looking along +z.
class HumanSight : public test::CombatScene {
protected:
    // Both components are switched off so that neither walks nor turns the monster away from the
    // place and yaw a case asks for. The disabled EnemyAi still supplies the sounds and audio
    // source for the hearing test.
    SceneObject& Monster(const Vec3& at, float yaw)
    {
        SceneObject& monster = Spawn(CombatContent::kGhoul, at, Quat::AngleAxis(yaw, Vec3::Up()));
        Frames(1);
        monster.GetComponent<NavAgent>()->SetEnabled(false);
        monster.GetComponent<EnemyAi>()->SetEnabled(false);
        return monster;
    }
    // With a parent, the position is local to it, so a torch hung on the camera follows the view.
    // A point lamp reaches 5 units, enough for one hung 3 above a monster.
    Light& Lamp(const Vec3& at, LightKind kind = LightKind::Point, Transform* parent = nullptr)
    {
        SceneObject& lamp = engine.CreateObject("Lamp", parent);
        lamp.transform().SetLocalPosition(at);
        Light& light = lamp.AddComponent<Light>();
        light.kind = kind;
        light.range = kind == LightKind::Spot ? 28.0f : 5.0f;
        light.spotAngle = 48.0f;
        return light;
    }

    // Must stay declared before senses, which is constructed from it; members initialize in
    // declaration order.
    Random random{3};
    Perception senses{engine, random};
};

struct SightCase {
    // Also becomes the test's name suffix, so it has to be unique and hold no spaces or
    // punctuation.
    const char* what;
    Vec3 monster;
    float monsterYaw = 0.0f;  // 0 looks away from the player, 180 at it
    std::optional<Vec3> lamp;
    bool torch = false;
    bool wall = false;
    float fogEnd = 0.0f;      // 0: no fog
    bool seen = false;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SightCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SightCase& c, std::ostream* out) { *out << c.what; }

class HumanSightCases : public HumanSight, public ::testing::WithParamInterface<SightCase> {};

TEST_P(HumanSightCases, SeesOnlyWhatIsInViewInLineAndLitOrGlaring)
{
    const SightCase& c = GetParam();
    SceneObject& monster = Monster(c.monster, c.monsterYaw);
    if (c.lamp) {
        Lamp(*c.lamp);
    }
    if (c.torch) {
        Lamp({0.25f, -0.2f, 0.1f}, LightKind::Spot, &camera->transform());
    }
    if (c.wall) {
        // Stands across the view at z 8, so the wall cases place their monsters beyond it, at z 10
        // and 15.
        Primitives::SolidBox(engine, "Wall", {}, {0.0f, 1.5f, 8.0f}, {6.0f, 3.0f, 0.5f});
    }
    FogSettings& fog = *engine.FindSystem<FogSettings>();
    fog.enabled = c.fogEnd > 0.0f;
    fog.start = 4.0f;
    fog.end = c.fogEnd;
    // Runs only once lamp, wall and fog are all in place, so Sees is asked about a world that has
    // already stepped with them.
    Frames(2);
    EXPECT_EQ(senses.Sees(*camera, monster), c.seen);
}

// Neighbouring cases isolate one condition. The monster beside the beam at (10, 0, 15) is 18 units
// away, within the torch's range of 28, but about 34 degrees off its axis, so the angle alone
// hides it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HumanSightCases,
    ::testing::Values(SightCase{"inViewAndLit", {0, 0, 15}, 0, Vec3{0, 3, 15}, false, false, 0, true},
                      SightCase{"litBehindThePlayer", {0, 0, -15}, 0, Vec3{0, 3, -15}, false, false, 0, false},
                      SightCase{"litBehindAWall", {0, 0, 15}, 0, Vec3{0, 3, 15}, false, true, 0, false},
                      SightCase{"inTheDarkLookingAway", {0, 0, 15}, 0, std::nullopt, false, false, 0, false},
                      SightCase{"eyesShowingInTheDark", {0, 0, 8}, 180, std::nullopt, false, false, 0, true},
                      SightCase{"eyesTooFarToShow", {0, 0, 16}, 180, std::nullopt, false, false, 0, false},
                      SightCase{"eyesBehindAWall", {0, 0, 10}, 180, std::nullopt, false, true, 0, false},
                      SightCase{"inTheTorchBeam", {0, 0, 22}, 0, std::nullopt, true, false, 0, true},
                      SightCase{"inViewBesideTheTorchBeam", {10, 0, 15}, 0, std::nullopt, true, false, 0, false},
                      SightCase{"litPastTheFog", {0, 0, 30}, 0, Vec3{0, 3, 30}, false, false, 25, false}),
    [](const ::testing::TestParamInfo<SightCase>& param) { return std::string(param.param.what); });

TEST_F(HumanSight, HearsAPlayingMonsterAsARoughBearingNotAPlace)
{
    SceneObject& monster = Monster({6.0f, 0.0f, -14.0f}, 0.0f);  // behind, in the dark
    EnemyAi& mind = *monster.GetComponent<EnemyAi>();
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(mind.attackSounds.empty());
    senses.Update(kFrame, *camera);
    ASSERT_EQ(senses.Tracks().size(), 1u);
    EXPECT_FALSE(senses.Tracks()[0].heard) << "silent while it makes no sound";

    mind.audioSource->PlayOneShot(mind.attackSounds.front());
    senses.Update(kFrame, *camera);
    const Perception::Track& track = senses.Tracks()[0];
    EXPECT_TRUE(track.heard);
    EXPECT_FALSE(track.seen);
    EXPECT_FALSE(senses.Reacted(track)) << "just noticed";
    const Vec3 truth = monster.transform().Position();
    // The camera is at the origin, so a position doubles as an offset from the player. Passing x
    // before z measures the angle from +z: (6, -14) lies at about 157 degrees and 15.2 units. The
    // difference is not wrapped, so the monster must stay well clear of straight behind, where the
    // angle jumps from 180 to -180.
    const float bearingError = std::abs(std::atan2(track.heardAt.x, track.heardAt.z) - std::atan2(truth.x, truth.z));
    EXPECT_LT(bearingError * 180.0f / std::numbers::pi_v<float>, 4.0f * Perception::kBearingErrorDegrees);
    const float distance = std::hypot(truth.x, truth.z);
    // The distance error is a share of the true distance, so the tolerance grows with it.
    EXPECT_NEAR(std::hypot(track.heardAt.x, track.heardAt.z), distance, distance * Perception::kDistanceError + 0.01f);
    EXPECT_GT(Vec3::Distance(track.heardAt, truth), 0.01f) << "a guess, not the place";

    // No engine frames run here, so the delay must be counted from the step given to Update. The
    // track is fetched anew on each pass instead of relying on the earlier reference surviving an
    // update.
    while (!senses.Reacted(senses.Tracks()[0])) {
        senses.Update(kFrame, *camera);
    }
    EXPECT_NEAR(senses.Now() - senses.Tracks()[0].noticedAt, Perception::kReactionSeconds, kFrame);
}

TEST(HumanAim, ErrorsSpreadByOneAndAHalfDegreesAtFirstAndLessWhileHeldStill)
{
    Random random(11);
    AimModel aim(random);
    // Root mean square error per axis: each shot adds a yaw and a pitch sample, hence the division
    // by twice the shots. Errors of 1.5 on both axes give sqrt(4.5 / 2) = 1.5. Nothing subtracts
    // the mean, so a constant offset would count as spread too.
    const auto spreadOfShots = [&aim] {
        double sum = 0.0;
        constexpr int kShots = 4000;
        for (int i = 0; i < kShots; ++i) {
            aim.NextShot();
            sum += aim.YawError() * aim.YawError() + aim.PitchError() * aim.PitchError();
        }
        return std::sqrt(sum / (2.0 * kShots));
    };
    aim.Retarget();
    EXPECT_FLOAT_EQ(aim.Spread(), AimModel::kErrorDegrees);
    EXPECT_NEAR(spreadOfShots(), AimModel::kErrorDegrees, 0.05);
    aim.Hold(0.5f);
    const float held = aim.Spread();
    EXPECT_LT(held, AimModel::kErrorDegrees);
    aim.Hold(5.0f);
    EXPECT_LT(aim.Spread(), held);
    // Holding longer keeps narrowing the spread, but never below this share of the starting error.
    EXPECT_GE(aim.Spread(), AimModel::kErrorDegrees * AimModel::kSteadiestShare);
    EXPECT_NEAR(spreadOfShots(), aim.Spread(), 0.05);
    aim.Retarget();
    EXPECT_FLOAT_EQ(aim.Spread(), AimModel::kErrorDegrees) << "a new target starts the settling again";
}

// The human pace on the real Chapel Yard with the free pistol, driven frame by frame.
class HumanInLevel : public ::testing::Test {
protected:
    HumanInLevel()
    {
        // This is static and outlives a test, so it is set before the scene loads instead of
        // trusting what an earlier test left.
        GameManager::currentGun = 0;
        world.engine.LoadSceneNow(1);
        world.engine.RunFrame(kFrame);  // the scene starts
        pilot.Restart();
    }

    void Frame()
    {
        hands.BeginFrame(kFrame);
        pilot.Update(kFrame);
        world.engine.RunFrame(kFrame);
        const float yaw = Controller().Yaw();
        // Wraps the change into -180 to 180 so that crossing north is not taken for a full spin.
        // From 350 to 10: -340 + 540 = 200, and 200 - 180 = 20 degrees.
        const float turn = std::fmod(yaw - lastYaw + 540.0f, 360.0f) - 180.0f;
        largestTurn = std::max(largestTurn, std::abs(turn));
        lastYaw = yaw;
    }
    FirstPersonController& Controller() const
    {
        return *InteractionController::Instance->object().GetComponent<FirstPersonController>();
    }

    // Declaration order matters: hands takes its Input from world, and pilot uses both, so they
    // are built in this order and destroyed in reverse.
    PilotWorld world{4};
    PilotHands hands{*world.engine.FindSystem<Input>()};
    HumanPilot pilot{world.engine, hands};
    float lastYaw = 0.0f;
    float largestTurn = 0.0f;
};

TEST_F(HumanInLevel, ShootsOnlyAReactionTimeAfterAMonsterComesIntoSightAndTurnsNoFasterThanAWrist)
{
    // Without this the first frame would count the starting heading as a turn.
    lastYaw = Controller().Yaw();
    // A monster steps into the gate's lamplight ahead, outside the danger zone so it stays calm.
    EnemyAi* mind = world.engine.FindObjectWithTag("MonsterBody")->GetComponentInParent<EnemyAi>();
    ASSERT_NE(mind, nullptr);
    const Vec3 gate{0.0f, 0.0f, -21.0f};
    ASSERT_TRUE(mind->agent->Warp(gate));
    // Making its own position the destination leaves the agent nowhere to walk.
    mind->agent->SetDestination(gate);
    const GunShooter& gun = *InteractionController::Instance->object().GetComponentInChildren<GunShooter>();

    std::optional<float> seenAt;
    std::optional<float> shotAt;
    for (int frame = 0; frame < 60 * 6 && !shotAt; ++frame) {
        Frame();
        const auto& tracks = pilot.Senses().Tracks();
        const auto track = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) { return t.id == mind->object().Id(); });
        // The end check must come before the dereference, since the monster may have no track yet.
        // Only the first sighting is kept.
        if (!seenAt && track != tracks.end() && track->seen) {
            seenAt = pilot.Senses().Now();
        }
        // A reload counts as a shot as well. Both times come from the pilot's own clock, so they
        // can be subtracted.
        if (gun.FireCounter() > 0 || gun.IsReloading()) {
            shotAt = pilot.Senses().Now();
        }
    }
    ASSERT_TRUE(seenAt) << "the monster in the lamplight ahead was never seen";
    ASSERT_TRUE(shotAt) << "it never fired at it";
    EXPECT_GE(*shotAt - *seenAt, Perception::kReactionSeconds);
    EXPECT_LT(*shotAt - *seenAt, 2.0f) << "and then it did react";
    // Covers every frame up to the shot, with a little slack for rounding. The check after it
    // keeps a pilot that never turned from passing.
    EXPECT_LE(largestTurn, HumanPilot::kTurnDegreesPerSecond * kFrame + 0.05f);
    EXPECT_GT(largestTurn, 0.0f);
}

TEST(HumanPilotPlay, WinsChapelYardAtNormalAndReportsTheDamageItTook)
{
    PilotWorld world(1);
    PilotOptions options = world.Options();
    options.lastLevel = options.firstLevel;
    options.pace = PilotPace::Human;
    // With one level and one attempt, a loss is not retried, so exactly one attempt is expected
    // below.
    options.maxAttemptsPerLevel = 1;
    GameManager::currentGun = 0;
    Pilot pilot(world.engine, options);
    world.Fly(pilot, options.firstLevel, kFramesPerLevel);
    // Printed before the assertions so that a failed run still shows its report.
    std::cout << world.report.str();
    ASSERT_TRUE(pilot.Done());
    const std::vector<Attempt> attempts = world.Attempts();
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_TRUE(attempts[0].won);
    EXPECT_EQ(attempts[0].kills, attempts[0].target);
    // A win without a scratch passes; only a negative value is rejected.
    EXPECT_GE(attempts[0].damage, 0) << "the human pace reports the damage it took";
}

} // namespace
} // namespace zv
