/*
 * Wins a level of two monsters from start to finish through injected mouse input, then checks the
 * kill count, the level count and the payment in the store. Each frame the marksman picks the
 * nearest living head, works out the turn from the camera to it, sends that turn as mouse motion
 * and clicks once the aim is close enough. The test repeats this until the level is won or lost or
 * the frames run out.
 */
#include "LevelFixture.h"

#include "combat/EnemyAi.h"
#include "level/InteractionController.h"
#include "game/ProgressKeys.h"
#include "level/UIManager.h"
#include "platform/core/Angles.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zv {
namespace {

constexpr float kDegreesPerPixel = 0.15f;  // the controls' mouse look at sensitivity 1
constexpr float kToDegrees = 180.0f / std::numbers::pi_v<float>;

// Brings an angle into the range above -180 up to 180, so a turn goes the short way round: 190
// becomes -170, and 180 stays as it is.
float Wrap180(float degrees)
{
    const float wrapped = WrapDegrees0To360(degrees);
    return wrapped > 180.0f ? wrapped - 360.0f : wrapped;
}

// Plays as a player at a desk would: turns the view with the mouse towards the nearest living monster's head
// and clicks while the crosshair is on it. Nothing but injected input reaches the game.
class Marksman {
public:
    explicit Marksman(LevelFixture& fixture) : fixture_(fixture), input_(*fixture.engine().FindSystem<Input>())
    {
        input_.SetPointerCaptured(true);
    }

    void Frame()
    {
        const SceneObject* head = NearestHead();
        const FirstPersonController& body = *fixture_.playerObject().GetComponent<FirstPersonController>();
        if (head != nullptr) {
            const Vec3 to = head->transform().Position() - Camera::Main()->transform().Position();
            const float yaw = std::atan2(to.x, to.z) * kToDegrees;
            const float pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * kToDegrees;
            // Facing 170 with the head at -170, the raw difference of -340 wraps to a turn of 20.
            const Vec2 turn{Wrap180(yaw - body.Yaw()), pitch - body.Pitch()};
            // Degrees become pixels: a turn of 15 degrees is a motion of 100 pixels.
            input_.InjectMouseMotion({}, turn / kDegreesPerPixel);
            // Judged by the turn needed before this frame's motion, so a click waits until the
            // view is already within a degree on both axes.
            const bool onTarget = std::fabs(turn.x) < 1.0f && std::fabs(turn.y) < 1.0f;
            // Press and release alternate while on target, so each shot is a fresh click; drifting
            // off target releases the button.
            input_.InjectMouseButton(MouseButton::Left, onTarget && !buttonDown_, {});
            buttonDown_ = onTarget && !buttonDown_;
        }
        fixture_.Frames(1);
    }

private:
    const SceneObject* NearestHead() const
    {
        const SceneObject* nearest = nullptr;
        for (SceneObject* head : fixture_.engine().FindObjectsWithTag("MonsterHead")) {
            // A player leaves the fallen alone.
            if (const EnemyAi* mind = head->Root().GetComponent<EnemyAi>(); mind != nullptr && mind->IsDead()) {
                continue;
            }
            if (nearest == nullptr || Vec3::Distance(head->transform().Position(), fixture_.player().playerPosition) <
                                          Vec3::Distance(nearest->transform().Position(), fixture_.player().playerPosition)) {
                nearest = head;
            }
        }
        return nearest;
    }

    LevelFixture& fixture_;
    Input& input_;
    bool buttonDown_ = false;
};

TEST(LevelByFiring, AimedShotsWinTheLevelAndPayIntoTheStore)
{
    LevelFixture fixture;
    fixture.UseGun("Gun.Warden");
    Engine& e = fixture.engine();
    fixture.level().config.enemies = {e.templates().Find("Monster.Ghoul"), e.templates().Find("Monster.Brute")};
    fixture.level().config.enemyOnNavMesh = false;
    fixture.level().spawnAreas.push_back({{0.0f, 1.0f, 14.0f}, {2.0f, 2.0f, 2.0f}});
    fixture.Start(1);

    Marksman marksman(fixture);
    int frame = 0;
    // At most 2400 frames; a loss also ends the loop, so the assertion below reports it at once.
    for (; frame < 60 * 40 && !fixture.outcome().IsWon() && !fixture.outcome().IsLost(); ++frame) {
        marksman.Frame();
    }
    EXPECT_GT(frame, 10);  // it took aimed shots, not a lucky start
    ASSERT_TRUE(fixture.outcome().IsWon()) << "kills " << fixture.outcome().EnemyCount() << " of 2, health "
                                           << fixture.player().Health();
    EXPECT_EQ(fixture.outcome().EnemyCount(), 2);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 1);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kBank)), 500);
}

} // namespace
} // namespace zv
