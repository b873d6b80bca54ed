#include "CombatScene.h"

#include "combat/EnemyAi.h"
#include "platform/physics/CharacterMotor.h"

#include <optional>
#include <ostream>

namespace zv::test {
namespace {

struct WindUpCase {
    std::string_view monster;
    std::string_view snarl;
};

void PrintTo(const WindUpCase& c, std::ostream* os) { *os << c.monster; }

// A monster chasing a player who stands 2.2 units away in a danger zone, watched frame by frame.
class WindUpTest : public CombatScene, public ::testing::WithParamInterface<WindUpCase> {
protected:
    static constexpr float kAtLeast = 0.6f;
    static constexpr float kSprintSpeed = 7.5f;

    void SetUp() override
    {
        SceneObject& monster = Spawn(GetParam().monster, {0.0f, 0.0f, 2.2f}, Quat::AngleAxis(180.0f, Vec3::Up()));
        Frames(1);
        mind_ = monster.GetComponent<EnemyAi>();
        player->inDangerZone = true;
        mind_->GetDamage(1, false);
        full_ = player->Health();
    }

    float Now() const { return engine.clock.time; }
    bool Snarled() const { return PlaysOf(GetParam().snarl) > 0; }
    bool Struck() const { return player->Health() < full_; }

    // Runs frames until the monster snarls; its time, or none within three seconds.
    std::optional<float> UntilTheSnarl()
    {
        for (const float end = Now() + 3.0f; Now() < end; Frames(1)) {
            if (Snarled()) {
                return Now();
            }
        }
        return std::nullopt;
    }

    // Backs straight away from the monster at `speed` from the snarl on; whether that blow struck.
    bool StruckBackingOffAt(float speed)
    {
        EXPECT_TRUE(UntilTheSnarl().has_value());
        auto& motor = *player->object().GetComponent<CharacterMotor>();
        Vec3 at = player->object().transform().Position();
        for (const float end = Now() + 0.9f; Now() < end && !Struck(); Frames(1)) {
            at.z -= speed * engine.clock.deltaTime;
            motor.Teleport(at);
        }
        return Struck();
    }

    EnemyAi* mind_ = nullptr;
    float full_ = 0.0f;
};

TEST_P(WindUpTest, TheSnarlAndTheRaisedArmsComeWellBeforeTheBlow)
{
    const std::optional<float> snarl = UntilTheSnarl();
    ASSERT_TRUE(snarl.has_value()) << "the wind-up is heard";
    EXPECT_FALSE(Struck()) << "no blow before the wind-up";
    EXPECT_TRUE(mind_->Standing()) << "it stands its ground while it winds up";
    std::optional<float> blow;
    for (const float end = Now() + 2.0f; Now() < end && !blow; Frames(1)) {
        if (Struck()) {
            blow = Now();
        }
    }
    ASSERT_TRUE(blow.has_value()) << "a player who stays is struck";
    EXPECT_GE(*blow - *snarl, kAtLeast);
}

// The monster stands while the player is in reach and follows one who gets out of it: a sprint away
// on the snarl escapes the blow. (A walk, slower than the chase, is caught by a later blow: the
// sprint tests of the level show that.)
TEST_P(WindUpTest, APlayerWhoSprintsAwayOnTheSnarlEscapesTheBlow) { EXPECT_FALSE(StruckBackingOffAt(kSprintSpeed)); }

INSTANTIATE_TEST_SUITE_P(Monsters, WindUpTest,
                         ::testing::Values(WindUpCase{CombatContent::kGhoul, "ghoul wind-up"},
                                           WindUpCase{CombatContent::kBrute, "brute wind-up"}),
                         [](const ::testing::TestParamInfo<WindUpCase>& param) {
                             return std::string(param.param.monster.substr(param.param.monster.find('.') + 1));
                         });

} // namespace
} // namespace zv::test
