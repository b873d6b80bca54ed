/*
 * Checks that doors open, close and ignore actions while moving, and that a lift carries the
 * player and lets go of him. Each test adds a door or lift to the level description, starts the
 * level, then drives simulated time through the fixture and reads hinge angles, flags or
 * positions. The description must be filled in before the start, as the scene objects are looked
 * up right after it.
 */
#include "LevelFixture.h"

#include "level/Door.h"
#include "level/Fix_elevator_fall.h"
#include "level/InteractionController.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// A single door across the +z axis, 6 units ahead of the player's start.
class DoorScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        LevelFile::Door door;
        door.position = {0.0f, 0.0f, 6.0f};
        fixture.level().doors.push_back(door);
        fixture.Start();
        Engine& e = fixture.engine();
        leaf = e.FindObject("DoorLeaf");
        ASSERT_NE(leaf, nullptr);
        door_ = leaf->GetComponent<Door>();
        // The angle is read from the object the leaf turns about, not from the leaf itself.
        hinge = door_->UseDoors.front().RotationOrigin;
    }

    // Advances in steps of 0.1 s until the door rests. Running out of time is not a failure here,
    // so callers check door_in_use themselves.
    void WaitUntilStill(float limitSeconds = 3.0f)
    {
        for (float t = 0.0f; t < limitSeconds && door_->door_in_use; t += 0.1f) {
            fixture.Seconds(0.1f);
        }
    }

    void HoldKey(Key key, bool down) { fixture.engine().FindSystem<Input>()->InjectKey(key, down); }

    LevelFixture fixture;
    // Null until SetUp has run; these point into the fixture's scene and own nothing.
    SceneObject* leaf = nullptr;
    SceneObject* hinge = nullptr;
    Door* door_ = nullptr;
};

TEST_F(DoorScene, ABumpOpensItBumpsWhileMovingDoNothingAndItClosesToItsAngle)
{
    HoldKey(Key::W, true);  // walk into the door
    for (int i = 0; i < 300 && !door_->door_in_use; ++i) {
        fixture.Frames(1);
    }
    // Let go at once, so the player does not keep walking while the door swings.
    HoldKey(Key::W, false);
    ASSERT_TRUE(door_->door_in_use);
    ASSERT_TRUE(door_->UseDoors.front().isDoorOpen);

    door_->ActionDoor();  // while moving: ignored
    // An accepted action would have flipped this to false, as the one after the door has come to
    // rest does.
    EXPECT_TRUE(door_->UseDoors.front().isDoorOpen);
    WaitUntilStill();
    ASSERT_FALSE(door_->door_in_use);
    const float open = Door::HingeAngle(*hinge);
    EXPECT_GT(open, 88.0f);
    EXPECT_LT(open, 92.0f);

    door_->ActionDoor();
    EXPECT_FALSE(door_->UseDoors.front().isDoorOpen);
    WaitUntilStill();
    EXPECT_FALSE(door_->door_in_use);
    // Opening may stop within 2 degrees of 90, but closing must end at zero to a thousandth of a
    // degree, so repeated use does not leave the door ajar.
    EXPECT_NEAR(Door::HingeAngle(*hinge), 0.0f, 1e-3f);
}

TEST_F(DoorScene, ATapWorksTheDoorFromUnderThreeUnitsOnly)
{
    const Vec3 leafCentre = leaf->transform().Position();
    const auto tapFrom = [&](float distance) {
        // Stand straight in front of the leaf with the feet `distance` from its centre; the motor
        // settles the feet on the floor first, so measure its height before placing.
        fixture.PlacePlayer({leafCentre.x, 0.0f, 0.0f});
        fixture.Frames(3);
        const float dy = leafCentre.y - fixture.playerObject().transform().Position().y;
        // Solves for the floor distance that makes the straight line from feet to leaf centre
        // equal to the wanted one: with distance 3 and dy 1 it is sqrt(9 - 1) = 2.828. The
        // distance must exceed dy. The tiny extra keeps rounding from landing just under the
        // limit.
        const float dz = std::sqrt(distance * distance - dy * dy) + 1e-4f;
        fixture.PlacePlayer({leafCentre.x, fixture.playerObject().transform().Position().y, leafCentre.z - dz});
        fixture.Frames(3);
        const float actual = Vec3::Distance(fixture.player().playerPosition, leafCentre);
        EXPECT_GE(actual, distance);
        EXPECT_LT(actual, distance + 0.01f);
        const Vec3 onScreen = Camera::Main()->WorldToScreenPoint(leafCentre);
        fixture.Tap({onScreen.x, onScreen.y});
    };
    // Refused at 3.0 and accepted at 2.9. The refusal is tried first, while the door is still at
    // rest.
    tapFrom(3.0f);
    EXPECT_FALSE(door_->door_in_use);
    tapFrom(2.9f);
    EXPECT_TRUE(door_->door_in_use);
}

TEST(DoubleDoor, OneActionSwingsBothLeavesTheirOwnWay)
{
    LevelFixture fixture;
    LevelFile::Door door;
    door.isDouble = true;
    door.position = {0.0f, 0.0f, 10.0f};
    door.width = 2.4f;
    fixture.level().doors.push_back(door);
    fixture.Start();
    std::vector<Door*> leaves;
    for (SceneObject* object : fixture.engine().FindObjectsWithTag("door")) {
        leaves.push_back(object->GetComponent<Door>());
    }
    ASSERT_EQ(leaves.size(), 2u);
    leaves[0]->ActionDoor();
    EXPECT_TRUE(leaves[0]->door_in_use);
    EXPECT_TRUE(leaves[1]->door_in_use);
    fixture.Seconds(2.0f);
    EXPECT_FALSE(leaves[0]->door_in_use);
    EXPECT_FALSE(leaves[1]->door_in_use);
    EXPECT_NEAR(Door::HingeAngle(*leaves[0]->UseDoors.front().RotationOrigin), 88.0f, 4.0f);
    // The second leaf swings the other way: 272 is 360 - 88. The tolerance of 4 leaves room for
    // stopping near 90 or 270.
    EXPECT_NEAR(Door::HingeAngle(*leaves[1]->UseDoors.back().RotationOrigin), 272.0f, 4.0f);

    // Closing is started from the other leaf, so either one must work the pair.
    leaves[1]->ActionDoor();
    fixture.Seconds(2.0f);
    EXPECT_NEAR(Door::HingeAngle(*leaves[0]->UseDoors.front().RotationOrigin), 0.0f, 1e-3f);
    EXPECT_NEAR(Door::HingeAngle(*leaves[1]->UseDoors.back().RotationOrigin), 0.0f, 1e-3f);
}

TEST(DoorClosing, ASlowFrameThatStepsPastTheCloseAngleStillStops)
{
    LevelFixture fixture;
    LevelFile::Door door;
    door.position = {0.0f, 0.0f, 10.0f};
    fixture.level().doors.push_back(door);
    fixture.Start();
    Door& leaf = *fixture.engine().FindObject("DoorLeaf")->GetComponent<Door>();
    leaf.ActionDoor();
    fixture.Seconds(1.5f);
    ASSERT_FALSE(leaf.door_in_use);
    leaf.ActionDoor();
    // 20 frames per second: each closing step turns 4.75 degrees, more than the 2 degree window.
    HeadlessDriver slow(fixture.engine(), 0.05f);
    // 4.75 degrees in 0.05 s is 95 degrees a second. A leaf at 2.5 degrees would next be at -2.25,
    // having jumped over the window around zero, so stopping cannot depend on landing inside it.
    slow.RunFor(2.0f);
    EXPECT_FALSE(leaf.door_in_use);
    EXPECT_NEAR(Door::HingeAngle(*leaf.UseDoors.front().RotationOrigin), 0.0f, 1e-3f);
}

TEST(LiftGuard, APlayerOnAMovingLiftRidesItAndStandsFreeAfterSteppingOut)
{
    LevelFixture fixture;
    LevelFile::Lift lift;
    lift.position = {10.0f, 0.15f, 0.0f};
    lift.size = {3.0f, 0.3f, 3.0f};
    lift.travel = {0.0f, 3.0f, 0.0f};
    lift.travelSeconds = 3.0f;
    lift.pauseSeconds = 1.5f;
    fixture.level().lifts.push_back(lift);
    fixture.Start();
    // The platform is 0.3 thick and centred at 0.15, so its top is at 0.3 and the player starts
    // 0.05 above it.
    fixture.PlacePlayer({10.0f, 0.35f, 0.0f});
    fixture.Seconds(0.5f);
    auto& guard = *fixture.engine().FindObject("LiftGuard")->GetComponent<Fix_elevator_fall>();
    SceneObject& player = fixture.playerObject();
    ASSERT_TRUE(guard.inElevator);
    EXPECT_EQ(guard.Player, &player);
    // Being a child of the guard is what makes the player move along with the lift.
    EXPECT_EQ(player.transform().Parent(), &guard.transform());

    fixture.Seconds(4.0f);  // up to the top
    // The platform's top ends at 0.3 + 3.0 = 3.3, so 2.8 leaves room for the player to settle.
    EXPECT_GT(player.transform().Position().y, 2.8f);

    // The lift covers x from 8.5 to 11.5, so 20 is well clear of it.
    fixture.PlacePlayer({20.0f, 0.05f, 0.0f});
    fixture.Seconds(0.5f);
    EXPECT_FALSE(guard.inElevator);
    EXPECT_EQ(player.transform().Parent(), nullptr);
    const float y = player.transform().Position().y;
    fixture.Seconds(3.0f);  // the lift goes down; the player does not
    EXPECT_NEAR(player.transform().Position().y, y, 0.05f);
}

} // namespace
} // namespace zv
