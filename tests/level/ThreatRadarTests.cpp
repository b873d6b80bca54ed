/*
 * Checks that the level's threat radar marks the monsters that are alive and chasing, each at its
 * bearing from the player's view. The table cases stand bare EnemyAi components around a player at
 * the origin, let the level run two frames and read the contacts back from the ThreatRadar object
 * in the scene. A last test drives a ThreatRadar on its own to check its contact limit.
 */
#include "LevelFixture.h"

#include "combat/EnemyAi.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ThreatRadar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zv {
namespace {

struct Standing {
    Vec3 at;
    bool chasing;
    bool dead = false;
};

struct RadarCase {
    const char* name;
    float playerYaw;
    std::vector<Standing> monsters;
    // Degrees from the view direction: 0 ahead, positive to the right, negative to the left.
    std::vector<float> bearings;  // of the chasing ones, in any order
};

// Minds without bodies or agents: only where they stand and whether they chase counts here.
void Place(Engine& engine, const Standing& s)
{
    SceneObject& monster = engine.CreateObject("Mind");
    monster.transform().SetPosition(s.at);
    EnemyAi& mind = monster.AddComponent<EnemyAi>();
    mind.attackMode = s.chasing;
    mind.health = s.dead ? 0 : 100;
}

class ThreatRadarInLevel : public testing::TestWithParam<RadarCase> {};

TEST_P(ThreatRadarInLevel, MarksExactlyTheLivingChasersAtTheirBearings)
{
    const RadarCase& c = GetParam();
    LevelFixture fixture;
    fixture.Start();
    fixture.PlacePlayer({0.0f, 0.0f, 0.0f}, c.playerYaw);
    for (const Standing& s : c.monsters) {
        Place(fixture.engine(), s);
    }
    fixture.Frames(2);
    const SceneObject* strip = fixture.engine().FindObject("ThreatRadar");
    ASSERT_NE(strip, nullptr);
    const ThreatRadar& radar = *strip->GetComponent<ThreatRadar>();
    ASSERT_EQ(radar.ContactCount(), static_cast<int>(c.bearings.size()));
    std::vector<float> bearings;
    for (int i = 0; i < radar.ContactCount(); ++i) {
        bearings.push_back(radar.BearingOf(i));
    }
    std::vector<float> expected = c.bearings;
    // Sorting both sides pairs them up whatever order the radar met the monsters in. The
    // comparison does not wrap, so a monster straight behind has to read 180, not -180.
    std::sort(bearings.begin(), bearings.end());
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(bearings[i], expected[i], 1.0f) << "contact " << i;
    }
}

// A monster at (10, 0, 10) is at 45 degrees for a yaw of 0. With the yaw at 90, one at (0, 0, 12)
// falls to the left at -90 and one at (12, 0, 0) is dead ahead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThreatRadarInLevel,
    testing::Values(
        RadarCase{"NoneChasing", 0.0f, {{{0, 0, 10}, false}, {{5, 0, 5}, false}}, {}},
        RadarCase{"AheadRightLeftBehind", 0.0f,
                  {{{0, 0, 12}, true}, {{9, 0, 0}, true}, {{-15, 0, 0}, true}, {{0, 0, -20}, true}},
                  {0.0f, 90.0f, -90.0f, 180.0f}},
        RadarCase{"OnlyTheChasersAmongWanderers", 0.0f,
                  {{{10, 0, 10}, true}, {{-10, 0, 10}, false}, {{-10, 0, -10}, true}},
                  {45.0f, -135.0f}},
        RadarCase{"TheDeadDropOff", 0.0f, {{{0, 0, 10}, true, true}, {{10, 0, 0}, true}}, {90.0f}},
        RadarCase{"BearingsTurnWithTheView", 90.0f, {{{0, 0, 12}, true}, {{12, 0, 0}, true}}, {-90.0f, 0.0f}}),
    [](const testing::TestParamInfo<RadarCase>& param) { return std::string(param.param.name); });

TEST(ThreatRadar, KeepsAFixedPoolOfContacts)
{
    ThreatRadar radar;
    // Five more than the pool holds; the extra ones are dropped instead of growing it.
    for (int i = 0; i < ThreatRadar::kMaxContacts + 5; ++i) {
        radar.AddContact({static_cast<float>(i), 0.0f, 0.0f});
    }
    EXPECT_EQ(radar.ContactCount(), ThreatRadar::kMaxContacts);
    radar.ClearContacts();
    EXPECT_EQ(radar.ContactCount(), 0);
}

} // namespace
} // namespace zv
