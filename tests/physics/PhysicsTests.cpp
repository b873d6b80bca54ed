/*
 * Runs small scenes through the physics world and checks what bodies, colliders, triggers, rays
 * and the character motor do after a known number of steps. The fixture creates boxes and balls in
 * an engine, a driver advances it step by step, and recorder components count the callbacks that
 * reach each object. Expected values follow from sizes, speeds and the step length, with 50 steps
 * making one second. Changes such as a new position or size are mostly followed by a step before
 * they are queried, while switching something off is checked at once. The derived fixtures add a
 * walking character and a figure made of several bodies.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

// Used both for the driver and in the expected values, so Steps(n) stands for n physics steps of
// this length.
constexpr float kStep = GameClock::kPhysicsStep;

// Counts the callbacks its object receives and keeps the details of the latest one. The collider
// pointers are not owned and serve for comparing identity.
class Recorder : public Component {
public:
    void OnTriggerEnter(Collider& other) override
    {
        ++enters;
        lastEntered = &other;
    }
    void OnTriggerExit(Collider& /*other*/) override { ++exits; }
    void OnContactBegin(const Contact& contact) override
    {
        ++contacts;
        lastOther = contact.collider;
        // Copied, so the points can be examined after the callback has returned.
        lastPoints.assign(contact.points.begin(), contact.points.end());
        lastRelativeVelocity = contact.relativeVelocity;
    }

    int enters = 0;
    int exits = 0;
    int contacts = 0;
    Collider* lastEntered = nullptr;
    Collider* lastOther = nullptr;
    std::vector<ContactPoint> lastPoints;
    Vec3 lastRelativeVelocity;
};

// Moves its object at a constant velocity each physics step, as a lift or a scripted monster does.
class Mover : public Component {
public:
    explicit Mover(Vec3 v) : velocity(v) {}
    // Sets the position directly and gives the body no velocity. At a velocity of 5 this is 0.1
    // per step.
    void OnPhysicsStep() override { transform().SetPosition(transform().Position() + velocity * kStep); }
    Vec3 velocity;
};

class PhysicsTest : public ::testing::Test {
protected:
    // `world` refers to the system held by `engine`, and the driver works on the same engine, so
    // `engine` has to stay the first of the three members.
    PhysicsTest() : world(engine.AddSystem(std::make_unique<PhysicsWorld>())), driver(engine, kStep) {}

    // `position` is the centre and `size` the full edge lengths: a box 1 high at y = -0.5 has its
    // top at y = 0. It gets no rigid body and is therefore static unless a test adds one.
    SceneObject& Box(const char* name, const Vec3& position, const Vec3& size, bool trigger = false)
    {
        SceneObject& o = engine.CreateObject(name);
        o.transform().SetPosition(position);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return o;
    }

    // Returns the body, not the object, because the tests mostly set velocities and flags; the
    // object is reached through object().
    RigidBody& Ball(const char* name, const Vec3& position, float radius, float mass = 1.0f)
    {
        SceneObject& o = engine.CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().radius = radius;
        auto& body = o.AddComponent<RigidBody>();
        body.mass = mass;
        return body;
    }

    void Steps(int n) { driver.Run(n); }

    Engine engine;
    PhysicsWorld& world;
    HeadlessDriver driver;
};

// A bullet with continuous collision and one without are fired at the same thin wall, so that the
// second proves the first would otherwise miss it.
TEST_F(PhysicsTest, FastSmallBodyWithContinuousCollisionStopsAtThinWall)
{
    world.SetGravity(Vec3::Zero());
    SceneObject& wall = Box("wall", {10.0f, 0.0f, 0.0f}, {0.1f, 10.0f, 10.0f});
    auto& wallLog = wall.AddComponent<Recorder>();

    RigidBody& bullet = Ball("bullet", {0.0f, 0.0f, 0.0f}, 0.05f, 0.01f);
    auto& bulletLog = bullet.object().AddComponent<Recorder>();
    bullet.SetContinuousCollision(true);
    // This is 8 units per step. The wall spans 9.95 to 10.05, so without a sweep the body is at 8
    // after one step and at 16 after the next and never overlaps it.
    bullet.SetVelocity({400.0f, 0.0f, 0.0f});

    RigidBody& unguarded = Ball("unguarded", {0.0f, 3.0f, 0.0f}, 0.05f, 0.01f);
    unguarded.SetVelocity({400.0f, 0.0f, 0.0f});

    Steps(10);
    EXPECT_LT(bullet.transform().Position().x, 9.95f + 0.01f);
    EXPECT_GT(bullet.transform().Position().x, 9.0f);
    // The same body without the sweep passes straight through: the wall is thinner than one step's travel.
    EXPECT_GT(unguarded.transform().Position().x, 10.05f);

    ASSERT_EQ(bulletLog.contacts, 1);
    EXPECT_EQ(bulletLog.lastOther, wall.GetComponent<BoxCollider>());
    ASSERT_FALSE(bulletLog.lastPoints.empty());
    // The normal points from the other object towards the one being told, so the bullet sees -x
    // here and the wall +x below.
    EXPECT_NEAR(bulletLog.lastPoints[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(bulletLog.lastPoints[0].point.x, 9.95f, 0.06f);
    // The speed before the impact, not what is left after it; damage by impact speed would need
    // this value.
    EXPECT_NEAR(bulletLog.lastRelativeVelocity.x, 400.0f, 1.0f);
    ASSERT_EQ(wallLog.contacts, 1);
    EXPECT_NEAR(wallLog.lastPoints[0].normal.x, 1.0f, 1e-3f);
}

// More balls resting on a floor than Bullet's pools hold contacts for: the rest come from the heap,
// and every ball lands and is heard to touch the floor once.
TEST_F(PhysicsTest, MoreContactsThanThePoolsHoldAreAllMade)
{
    constexpr int kSide = 34;
    // Keeps the test meaningful: if the pool were made larger than 1156, the build would fail
    // instead of the test quietly no longer exceeding it.
    static_assert(kSide * kSide > PhysicsWorld::kContactPoolSize);
    Box("floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    std::vector<RigidBody*> balls;
    std::vector<Recorder*> logs;
    for (int i = 0; i < kSide * kSide; ++i) {
        // The balls are 0.5 across and 0.7 apart, so they touch the floor but not each other. They
        // start 0.25 above their resting height and reach from -11.9 to 11.2, well inside the
        // floor.
        const Vec3 at{static_cast<float>(i % kSide - kSide / 2) * 0.7f, 0.5f, static_cast<float>(i / kSide - kSide / 2) * 0.7f};
        balls.push_back(&Ball("ball", at, 0.25f));
        logs.push_back(&balls.back()->object().AddComponent<Recorder>());
    }

    // The drop takes about a quarter of a second; the rest of the two seconds lets the balls
    // settle and would expose repeated contact reports.
    Steps(100);
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "ball " << i);
        EXPECT_NEAR(balls[i]->transform().Position().y, 0.25f, 0.02f);
        EXPECT_EQ(logs[i]->contacts, 1);
    }
}

// One ball lands on a floor, and both objects record it, so the two reports can be compared with
// each other.
TEST_F(PhysicsTest, ContactBegunOnceWithPointsAndNormalsForBothSides)
{
    SceneObject& floor = Box("floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
    auto& floorLog = floor.AddComponent<Recorder>();
    RigidBody& ball = Ball("ball", {0.0f, 1.0f, 0.0f}, 0.25f);
    auto& ballLog = ball.object().AddComponent<Recorder>();

    Steps(150);  // falls, lands, comes to rest
    EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.02f);
    // The ball goes on resting on the floor for many steps, yet the begin of the contact is
    // reported once and not renewed.
    ASSERT_EQ(ballLog.contacts, 1);
    ASSERT_EQ(floorLog.contacts, 1);
    EXPECT_EQ(ballLog.lastOther, floor.GetComponent<BoxCollider>());
    EXPECT_EQ(floorLog.lastOther, ball.object().GetComponent<SphereCollider>());
    ASSERT_FALSE(ballLog.lastPoints.empty());
    for (const ContactPoint& p : ballLog.lastPoints) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    }
    EXPECT_NEAR(floorLog.lastPoints[0].normal.y, -1.0f, 1e-3f);
    // A drop of 0.75 gives a speed of nearly 4, so a value taken after the bounce or at rest would
    // fail this.
    EXPECT_LT(ballLog.lastRelativeVelocity.y, -1.0f);  // it was falling
}

// A dynamic and a kinematic ball cross the same zone side by side. Their centres are 0.6 apart
// with radii of 0.25, so they never touch each other.
TEST_F(PhysicsTest, TriggerEnteredAndLeftOnceByEveryKindOfMovingSide)
{
    world.SetGravity(Vec3::Zero());
    SceneObject& zone = Box("zone", {5.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    // Plain static geometry inside a trigger is not reported.
    Box("pillar", {5.0f, 0.0f, 0.8f}, {0.2f, 0.2f, 0.2f});

    RigidBody& dynamic = Ball("dynamic", {0.0f, 0.0f, 0.0f}, 0.25f);
    dynamic.SetVelocity({5.0f, 0.0f, 0.0f});
    // Without drag the ball keeps its speed of 5, which the distances below depend on.
    dynamic.drag = 0.0f;
    auto& dynamicLog = dynamic.object().AddComponent<Recorder>();

    RigidBody& kinematic = Ball("kinematic", {0.0f, 0.6f, 0.0f}, 0.25f);
    kinematic.isKinematic = true;
    kinematic.object().AddComponent<Mover>(Vec3{5.0f, 0.0f, 0.0f});
    auto& kinematicLog = kinematic.object().AddComponent<Recorder>();

    // The zone spans x = 4 to 6. At x = 6 a ball of radius 0.25 still overlaps it, so two entries
    // and no exit are expected here.
    Steps(60);  // both travel from x = 0 to x = 6, through the zone
    EXPECT_GT(dynamic.transform().Position().x, 5.5f);  // triggers do not push
    // Two, not three: the pillar stands inside the zone but is static like the zone itself.
    EXPECT_EQ(zoneLog.enters, 2);
    EXPECT_EQ(zoneLog.exits, 0);
    EXPECT_EQ(dynamicLog.enters, 1);
    EXPECT_EQ(kinematicLog.enters, 1);

    // By now both are at x = 12, long past the zone, and each must have left exactly once without
    // entering again.
    Steps(60);
    EXPECT_EQ(zoneLog.enters, 2);
    EXPECT_EQ(zoneLog.exits, 2);
    EXPECT_EQ(dynamicLog.exits, 1);
    EXPECT_EQ(kinematicLog.exits, 1);
    EXPECT_EQ(dynamicLog.lastEntered, zone.GetComponent<BoxCollider>());
}

// Three ways out of a zone without moving: the object is switched off, its collider is switched
// off, or the object is destroyed. Each must give one exit, and coming back must give a new entry.
TEST_F(PhysicsTest, SwitchingOffOrDestroyingInsideATriggerSendsLeftOnce)
{
    world.SetGravity(Vec3::Zero());
    SceneObject& zone = Box("zone", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    RigidBody& a = Ball("a", {0.0f, 0.0f, 0.0f}, 0.25f);
    RigidBody& b = Ball("b", {1.0f, 0.0f, 0.0f}, 0.25f);

    Steps(2);
    ASSERT_EQ(zoneLog.enters, 2);

    // The exit arrives within this call, before another step. The steps after it must not send a
    // second one.
    a.object().SetActive(false);
    EXPECT_EQ(zoneLog.exits, 1);
    Steps(3);
    EXPECT_EQ(zoneLog.exits, 1);
    // Coming back is noticed by the next step, as the zone has to find the overlap again.
    a.object().SetActive(true);
    Steps(1);
    EXPECT_EQ(zoneLog.enters, 3);

    // Here the object and its body stay active, and losing the collider alone has to end the
    // overlap.
    b.object().GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_EQ(zoneLog.exits, 2);
    b.object().GetComponent<SphereCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(zoneLog.enters, 4);

    engine.Destroy(b.object());
    Steps(2);
    // One exit each from switching off the object, switching off the collider and destroying the
    // object; the entry count stays at 4.
    EXPECT_EQ(zoneLog.exits, 3);
    EXPECT_EQ(zoneLog.enters, 4);
}

// Neither object moves: the overlap begins and ends just because the trigger changes its size.
TEST_F(PhysicsTest, GrowingSphereTriggerReachesABodyOnceAndShrinkingLeavesIt)
{
    SceneObject& blast = engine.CreateObject("blast");
    auto& sphere = blast.AddComponent<SphereCollider>();
    sphere.radius = 1.0f;
    sphere.isTrigger = true;
    auto& blastLog = blast.AddComponent<Recorder>();

    RigidBody& monster = Ball("monster", {3.0f, 0.0f, 0.0f}, 0.25f);
    monster.isKinematic = true;

    Steps(3);
    EXPECT_EQ(blastLog.enters, 0);
    for (int i = 0; i < 10; ++i) {  // grows every step, as an explosion volume does
        // The ball's near side is at 2.75. Radii 2.5, 2.6 and 2.7 fall short, 2.8 reaches it, and
        // the remaining steps up to 3.4 must not report the entry again.
        sphere.SetRadius(2.5f + 0.1f * static_cast<float>(i));
        Steps(1);
    }
    EXPECT_EQ(blastLog.enters, 1);
    EXPECT_EQ(blastLog.exits, 0);
    EXPECT_EQ(blastLog.lastEntered, monster.object().GetComponent<SphereCollider>());

    // Back at 1.0 the trigger ends far short of the ball, so the next step sends the exit.
    sphere.SetRadius(1.0f);
    Steps(1);
    EXPECT_EQ(blastLog.exits, 1);
}

// Checks that an explosion's force falls off linearly to zero at its radius and acts for one step,
// so the speed gained is force times step over mass.
TEST_F(PhysicsTest, ForcesChangeVelocityByForceTimesStepOverMass)
{
    world.SetGravity(Vec3::Zero());
    constexpr float kForce = 100.0f;
    constexpr float kRadius = 5.0f;
    struct Case {
        float distance;
        float expectedSpeed;
    };
    // With a mass of 2 the speeds come to 0.9 at distance 0.5, 0.5 at 2.5 and 0.02 at 4.9. At the
    // radius itself and beyond it the force is zero.
    const Case cases[] = {
        {0.5f, kForce * (1.0f - 0.5f / kRadius) * kStep / 2.0f},
        {2.5f, kForce * 0.5f * kStep / 2.0f},
        {4.9f, kForce * (1.0f - 4.9f / kRadius) * kStep / 2.0f},
        {5.0f, 0.0f},
        {7.0f, 0.0f},
    };
    // Spread round the centre so that no two touch.
    std::vector<RigidBody*> bodies;
    std::vector<Vec3> directions;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each body gets its own direction, 40 degrees on from the last, and the expected speed is
        // later measured along that direction.
        directions.push_back(Quat::AngleAxis(40.0f * static_cast<float>(i), Vec3::Up()) * Vec3::Right());
        bodies.push_back(&Ball("b", directions.back() * cases[i].distance, 0.05f, 2.0f));
    }
    RigidBody& kinematic = Ball("k", {0.0f, 3.0f, 0.0f}, 0.05f);
    kinematic.isKinematic = true;
    RigidBody& lifted = Ball("lifted", {0.0f, -2.0f, -2.0f}, 0.05f, 2.0f);
    RigidBody& pushed = Ball("pushed", {0.0f, 0.0f, 20.0f}, 0.05f, 4.0f);
    Steps(1);

    for (RigidBody* body : bodies) {
        body->AddExplosionForce(kForce, Vec3::Zero(), kRadius);
    }
    kinematic.AddExplosionForce(kForce, Vec3::Zero(), kRadius);
    // The last argument shifts the centre from y = -2 to y = -3. The body at (0, -2, -2) is then
    // pushed along (0, 1, -2): up and away.
    lifted.AddExplosionForce(kForce, {0.0f, -2.0f, 0.0f}, kRadius, 1.0f);
    pushed.AddForce({0.0f, 8.0f, 0.0f});
    const Vec3 kinematicStart = kinematic.transform().Position();
    Steps(1);

    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Vec3 v = bodies[i]->Velocity();
        // The part of the velocity that points away from the centre; the next check demands that
        // nothing is left sideways.
        EXPECT_NEAR(v.Dot(directions[i]), cases[i].expectedSpeed, 1e-4f) << "distance " << cases[i].distance;
        EXPECT_NEAR((v - directions[i] * v.Dot(directions[i])).Length(), 0.0f, 1e-5f);
    }
    EXPECT_GT(bodies[0]->Velocity().Length(), bodies[1]->Velocity().Length());
    // A kinematic body takes no notice of forces, even with the explosion 3 units below it.
    EXPECT_EQ(kinematic.transform().Position(), kinematicStart);
    EXPECT_LT(lifted.Velocity().z, 0.0f);  // away from the centre
    EXPECT_GT(lifted.Velocity().y, 0.0f);  // and upwards, the centre being shifted down
    // 8 * 0.02 / 4 makes 0.04. The step after this must leave the speed as it is, since a force is
    // not carried over.
    EXPECT_NEAR(pushed.Velocity().y, 8.0f * kStep / 4.0f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(pushed.Velocity().y, 8.0f * kStep / 4.0f, 1e-4f);  // the force lasts one step
}

// One ball follows the world's gravity and one opts out, and then gravity is reversed while the
// first is still falling.
TEST_F(PhysicsTest, GravityIsSettableAndUseGravityOptsOut)
{
    RigidBody& falling = Ball("falling", {0.0f, 10.0f, 0.0f}, 0.1f);
    RigidBody& floating = Ball("floating", {2.0f, 10.0f, 0.0f}, 0.1f);
    floating.useGravity = false;
    floating.angularDrag = 0.0f;
    falling.angularDrag = 0.0f;
    // One second of falling gives a speed of 9.81 and a drop of about 4.9, from 10 to roughly 5.1.
    Steps(50);
    EXPECT_NEAR(falling.Velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(floating.Velocity().y, 0.0f, 1e-6f);
    EXPECT_LT(falling.transform().Position().y, 6.0f);

    world.SetGravity({0.0f, 9.81f, 0.0f});
    // The same second with gravity pointing up takes the speed back to zero. The ball is still
    // under way, so the new value has to reach bodies that already exist.
    Steps(50);
    EXPECT_NEAR(falling.Velocity().y, 0.0f, 0.05f);
}

// A hit names two things: the collider that was struck, and the transform of the body it belongs
// to, which may be a parent. Without a body the transform is the collider's own.
TEST_F(PhysicsTest, RaycastReportsTheBodyTransformForAChildCollider)
{
    world.SetGravity(Vec3::Zero());
    SceneObject& monster = engine.CreateObject("monster");
    monster.transform().SetPosition({0.0f, 0.0f, 10.0f});
    auto& body = monster.AddComponent<RigidBody>();
    body.isKinematic = true;
    // The head has a collider but no body, so it belongs to the kinematic body on its parent.
    SceneObject& head = engine.CreateObject("head", &monster.transform());
    head.transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
    auto& headBox = head.AddComponent<BoxCollider>();
    headBox.size = {0.5f, 0.5f, 0.5f};

    SceneObject& wall = Box("wall", {0.0f, 0.0f, 20.0f}, {4.0f, 4.0f, 1.0f});
    SceneObject& zone = Box("zone", {0.0f, 1.5f, 5.0f}, {1.0f, 1.0f, 1.0f}, true);

    RaycastHit hit;
    // The ray passes through the zone at z = 5 first, but triggers are left out unless asked for.
    // The head's front is at 10 - 0.25 = 9.75.
    ASSERT_TRUE(world.Raycast({0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit));
    EXPECT_EQ(hit.collider, &headBox);
    EXPECT_EQ(hit.transform, &monster.transform());
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.75f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    // The direction has length 2, yet the distance is 19.5 world units, so it does not depend on
    // the direction's length. At y = 0 the ray runs below the head and the zone.
    ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, 50.0f, hit));
    EXPECT_EQ(hit.transform, &wall.transform());
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    // The wall's front is at 19.5, just beyond a range of 19.
    EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 19.0f, hit));

    // The same ray with the final argument true now stops at the zone.
    ASSERT_TRUE(world.Raycast({0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, hit, true));
    EXPECT_EQ(hit.collider, zone.GetComponent<BoxCollider>());

    std::vector<RaycastHit> all;
    // The hits come back sorted from near to far: the zone at 4.5, the head at 9.75 and the wall
    // at 19.5.
    ASSERT_EQ(world.RaycastAll({0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, all, true), 3u);
    EXPECT_EQ(all[0].collider, zone.GetComponent<BoxCollider>());
    EXPECT_EQ(all[1].collider, &headBox);
    EXPECT_EQ(all[2].collider, wall.GetComponent<BoxCollider>());

    std::vector<Collider*> near;
    EXPECT_EQ(world.OverlapSphere({0.0f, 1.5f, 10.0f}, 1.0f, near), 1u);
    EXPECT_EQ(near[0], &headBox);
}

// Checks that an object leaves the world when it, its parent or its body is switched off, and what
// remains or returns afterwards.
TEST_F(PhysicsTest, SwitchedOffObjectIsNotHitAndReturnsWhereItNowIs)
{
    SceneObject& crate = Box("crate", {0.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f});
    SceneObject& holder = engine.CreateObject("holder");
    SceneObject& body = engine.CreateObject("body", &holder.transform());
    body.transform().SetPosition({3.0f, 0.0f, 5.0f});
    body.AddComponent<BoxCollider>();
    body.AddComponent<RigidBody>().isKinematic = true;
    // Taken as a baseline while everything is on, so the check below does not depend on how many
    // objects the setup makes.
    const int objects = world.CollisionObjectCount();
    RaycastHit hit;

    crate.SetActive(false);
    EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    EXPECT_EQ(world.CollisionObjectCount(), objects - 1);
    // Moved while it is out of the world. On its return it must stand at the new place, with its
    // front at 8 - 0.5 = 7.5, and no step is run in between.
    crate.transform().SetPosition({0.0f, 0.0f, 8.0f});
    crate.SetActive(true);
    ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    holder.SetActive(false);  // an ancestor switched off takes the body out
    EXPECT_FALSE(world.Raycast({3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    holder.SetActive(true);
    ASSERT_TRUE(world.Raycast({3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    EXPECT_EQ(hit.transform, &body.transform());

    body.GetComponent<RigidBody>()->SetEnabled(false);  // its collider stays, as static geometry
    ASSERT_TRUE(world.Raycast({3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    // The ray still hits the collider, but it no longer belongs to a body.
    EXPECT_EQ(hit.collider->AttachedRigidBody(), nullptr);

    // The step lets the destruction take place before the ray is cast along the line where the
    // crate stood.
    engine.Destroy(crate);
    Steps(1);
    ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit) == false);
}

// The box has no rigid body, and still a change to its transform has to reach the physics world
// with the next step.
TEST_F(PhysicsTest, MovedStaticColliderAndScaleAreFollowed)
{
    SceneObject& door = Box("door", {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 0.2f});
    door.transform().SetLocalScale({1.0f, 1.0f, 5.0f});  // scale applies to the shape: 1 thick
    // Thickness 0.2 times scale 5 is 1, so the near face moves from 4.9 to 4.5.
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    door.transform().SetPosition({0.0f, 5.0f, 5.0f});  // the door opens upwards
    Steps(1);
    EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 20.0f, hit));
    // The bounds include both changes: from y = 4 because of the move, and to z = 5.5 because of
    // the scale.
    const Bounds bounds = door.GetComponent<BoxCollider>()->WorldBounds();
    EXPECT_NEAR(bounds.min.y, 4.0f, 0.05f);
    EXPECT_NEAR(bounds.max.z, 5.5f, 0.05f);
}

TEST_F(PhysicsTest, MeshColliderIsSolidGround)
{
    SceneObject& ground = engine.CreateObject("ground");
    auto& mesh = ground.AddComponent<MeshCollider>();
    mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    // Both triangles are wound so that their normals point up, towards the ball that falls on
    // them.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    mesh.SetEnabled(false);
    mesh.SetEnabled(true);  // built from the data as it stands when it enters the world
    RigidBody& ball = Ball("ball", {0.0f, 2.0f, 0.0f}, 0.25f);
    // Falling from 2 takes about 0.6 seconds, which leaves more than a second to come to rest.
    Steps(100);
    EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, DynamicBodyMadeOfChildCollidersFallsAsOne)
{
    Box("floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    SceneObject& crate = engine.CreateObject("crate");
    crate.transform().SetPosition({0.0f, 3.0f, 0.0f});
    // The body exists before any collider does; the parts created below have to join it as
    // children.
    auto& body = crate.AddComponent<RigidBody>();
    auto& crateLog = crate.AddComponent<Recorder>();  // hears contacts of its child colliders
    // Two boxes side by side, centred at -0.5 and 0.5. The load is even, so the crate should land
    // flat and not move along x.
    for (float x : {-0.5f, 0.5f}) {
        SceneObject& part = engine.CreateObject("part", &crate.transform());
        part.transform().SetLocalPosition({x, 0.0f, 0.0f});
        part.AddComponent<BoxCollider>();
    }
    Steps(150);
    EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate.transform().Position().x, 0.0f, 0.01f);
    EXPECT_NEAR(body.Velocity().y, 0.0f, 0.05f);
    EXPECT_GE(crateLog.contacts, 1);

    body.isKinematic = true;  // switched at run time: it stays where it is put
    // Placed in mid-air: with the body kinematic, neither gravity nor its earlier motion may shift
    // it over 20 steps.
    crate.transform().SetPosition({0.0f, 4.0f, 0.0f});
    Steps(20);
    EXPECT_NEAR(crate.transform().Position().y, 4.0f, 1e-5f);
    body.isKinematic = false;
    // A fifth of a second of falling is about 0.2 units, from 4 to near 3.8, which shows that the
    // switch back to dynamic took hold.
    Steps(10);
    EXPECT_LT(crate.transform().Position().y, 3.9f);
}

TEST_F(PhysicsTest, SceneUnloadLeavesTheWorldEmpty)
{
    // Builds the scene with the fixture's own helpers, so the objects belong to scene 1 and go
    // when it is unloaded.
    engine.RegisterScene(1, [this](Engine& e) {
        Box("floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
        Box("zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
        Ball("ball", {0.0f, 0.3f, 0.0f}, 0.25f);
        e.CreateObject("player").AddComponent<CharacterMotor>();
    });
    engine.RegisterScene(2, [](Engine&) {});
    engine.LoadSceneNow(1);
    Steps(5);
    // One each for the floor, the zone, the ball and the character.
    EXPECT_EQ(world.CollisionObjectCount(), 4);
    engine.LoadSceneNow(2);
    EXPECT_EQ(world.CollisionObjectCount(), 0);
    // Steps the emptied world as well, which would touch anything still held from the old scene.
    Steps(2);
}

// --- character motor ----------------------------------------------------------------------------

class MotorTest : public PhysicsTest {
protected:
    // Places the player with its feet 0.02 above the floor and runs five steps to let it settle,
    // so each test begins with a standing character. Contacts from this phase are already in
    // `log`, which is why tests compare with an earlier count.
    MotorTest()
    {
        Box("floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
        player = &engine.CreateObject("player");
        player->transform().SetPosition({0.0f, 0.9f + 0.02f, 0.0f});
        motor = &player->AddComponent<CharacterMotor>();
        log = &player->AddComponent<Recorder>();
        Steps(5);
    }

    // The transform is at the middle of the capsule, so the feet are half its height lower.
    float FeetY() const { return player->transform().Position().y - motor->height * 0.5f; }

    SceneObject* player = nullptr;
    CharacterMotor* motor = nullptr;
    Recorder* log = nullptr;
};

TEST_F(MotorTest, StandsOnGroundAndFallsOffEdges)
{
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_NEAR(FeetY(), 0.0f, 0.05f);
    // Another second of standing still, to catch slow sinking or creeping upwards.
    Steps(50);
    EXPECT_NEAR(FeetY(), 0.0f, 0.05f);

    // The floor ends at x = 20. After 1.2 seconds the speed is near -11.8 and the drop about 7
    // units, which takes the player from 5 to below zero.
    motor->Teleport({30.0f, 5.0f, 0.0f});  // past the floor's edge
    Steps(60);
    EXPECT_FALSE(motor->IsGrounded());
    EXPECT_LT(player->transform().Position().y, 0.0f);
    EXPECT_LT(motor->VerticalSpeed(), -10.0f);
}

TEST_F(MotorTest, WalksIntoAWallAndSlidesAlongIt)
{
    SceneObject& wall = Box("wall", {0.0f, 1.0f, 3.0f}, {20.0f, 2.0f, 0.5f});
    const int contactsBefore = log->contacts;
    // The wall's near face is at z = 2.75. The z part of the motion is stopped there, while the x
    // part has to go on undiminished.
    motor->SetMoveVelocity({1.0f, 0.0f, 4.0f});
    Steps(100);  // 2 s: 8 units towards the wall, 2 along it
    const Vec3 p = player->transform().Position();
    // The capsule's centre may come no nearer than its radius to the face; the next check allows a
    // gap of at most 0.05.
    EXPECT_LE(p.z, 3.0f - 0.25f - motor->radius + 1e-3f);
    EXPECT_GT(p.z, 3.0f - 0.25f - motor->radius - 0.05f);
    EXPECT_NEAR(p.x, 2.0f, 0.1f);
    EXPECT_TRUE(motor->IsGrounded());
    // Sliding along the wall for more than a second is one contact, not a new one each step.
    EXPECT_EQ(log->contacts, contactsBefore + 1);
    EXPECT_EQ(log->lastOther, wall.GetComponent<BoxCollider>());
    EXPECT_NEAR(log->lastPoints[0].normal.z, -1.0f, 0.05f);
}

// The step is 0.2 high and the wall 1.0. Both start at z = 2, so the same walk has to climb one
// and stop at the other.
TEST_F(MotorTest, ClimbsASmallStepButNotAWall)
{
    Box("step", {0.0f, 0.1f, 3.0f}, {2.0f, 0.2f, 2.0f});
    Box("wall", {5.0f, 0.5f, 3.0f}, {2.0f, 1.0f, 2.0f});
    motor->SetMoveVelocity({0.0f, 0.0f, 2.0f});
    Steps(75);  // reaches z = 3, the middle of the step
    EXPECT_NEAR(player->transform().Position().z, 3.0f, 0.1f);
    EXPECT_NEAR(FeetY(), 0.2f, 0.05f);
    EXPECT_TRUE(motor->IsGrounded());

    // The move velocity set earlier still applies, so the player sets off towards the wall without
    // a new call.
    motor->Teleport({5.0f, 0.92f, 0.0f});
    Steps(75);
    EXPECT_LT(player->transform().Position().z, 2.0f - motor->radius + 1e-3f);
    EXPECT_NEAR(FeetY(), 0.0f, 0.05f);
}

// The player is a child of a kinematic lift and must go up and down with it without losing its
// footing.
TEST_F(MotorTest, RidesAMovingParent)
{
    SceneObject& lift = Box("lift", {10.0f, 0.25f, 0.0f}, {3.0f, 0.5f, 3.0f});
    lift.AddComponent<RigidBody>().isKinematic = true;
    // The top of the lift is at 0.5; on top of that come half the player's height and the same
    // small gap as in the constructor.
    motor->Teleport({10.0f, 0.5f + 0.9f + 0.02f, 0.0f});
    Steps(5);
    ASSERT_TRUE(motor->IsGrounded());
    // Parented after it has come to rest, so that its offset to the lift is that of a standing
    // player.
    player->transform().SetParent(&lift.transform());
    auto& mover = lift.AddComponent<Mover>(Vec3{0.0f, 1.0f, 0.0f});
    Steps(100);  // rises 2 units
    EXPECT_NEAR(lift.transform().Position().y, 2.25f, 0.03f);
    // The lift's top has gone from 0.5 to 2.5. Going down is the harder half, since the ground
    // moves away from the feet at each step.
    EXPECT_NEAR(FeetY(), 2.5f, 0.05f);
    EXPECT_TRUE(motor->IsGrounded());

    mover.velocity = {0.0f, -1.0f, 0.0f};
    Steps(50);
    EXPECT_NEAR(FeetY(), 1.5f, 0.05f);
    EXPECT_TRUE(motor->IsGrounded());
}

// The character has no rigid body, but it should count as a moving object for triggers, a target
// for rays and an obstacle for bodies.
TEST_F(MotorTest, IsTheMovingSideOfTriggersAndIsSeenByRaysAndBodies)
{
    SceneObject& zone = Box("zone", {0.0f, 1.0f, 3.0f}, {2.0f, 2.0f, 1.0f}, true);
    auto& zoneLog = zone.AddComponent<Recorder>();
    motor->SetMoveVelocity({0.0f, 0.0f, 3.0f});
    // Two seconds at 3 units a second lead to about z = 6, out on the far side of the zone, which
    // spans 2.5 to 3.5.
    Steps(100);
    EXPECT_GT(player->transform().Position().z, 5.0f);
    EXPECT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(zoneLog.exits, 1);
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->exits, 1);
    // The motor is itself the collider that the zone is told about.
    EXPECT_EQ(zoneLog.lastEntered, motor);

    motor->SetMoveVelocity(Vec3::Zero());
    const Vec3 at = player->transform().Position();
    RaycastHit hit;
    // Cast back from 5 units ahead of the player, so the first thing it meets is the player's
    // front.
    ASSERT_TRUE(world.Raycast(at + Vec3{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, -1.0f}, 10.0f, hit));
    EXPECT_EQ(hit.collider, motor);
    EXPECT_EQ(hit.transform, &player->transform());

    RigidBody& shot = Ball("shot", at + Vec3{0.0f, 0.0f, 3.0f}, 0.05f, 0.01f);
    shot.useGravity = false;
    shot.SetVelocity({0.0f, 0.0f, -20.0f});
    const int contactsBefore = log->contacts;
    // Unhindered, the shot would travel 8 units in this time and end up well behind the player. It
    // has to be stopped in front, and the player has to be told once.
    Steps(20);
    EXPECT_GT(shot.transform().Position().z, at.z + motor->radius);
    EXPECT_EQ(log->contacts, contactsBefore + 1);
    EXPECT_EQ(log->lastOther, shot.object().GetComponent<SphereCollider>());
}

// A character held up by slopes it cannot stand on is not grounded, yet gravity must not go on
// adding to its fall speed. Otherwise it would shoot downwards as soon as it came free.
TEST_F(MotorTest, WedgedBetweenSteepFacesItGathersNoFallSpeed)
{
    // A notch of two faces at 60 degrees, too steep to stand on, whose sides the capsule rests on.
    for (const float side : {-1.0f, 1.0f}) {
        SceneObject& face = Box("face", {side * 0.8f, 1.5f, 10.0f}, {2.0f, 0.2f, 3.0f});
        // Opposite angles on the two sides make a V that is open at the top and too narrow at the
        // bottom for the capsule.
        face.transform().SetRotation(Quat::AngleAxis(side * 60.0f, Vec3::Forward()));
    }
    motor->Teleport({0.0f, 3.0f, 10.0f});
    Steps(250);  // 5 s: free fall would be near -50 m/s by now
    EXPECT_FALSE(motor->IsGrounded());
    EXPECT_GT(player->transform().Position().y, 0.5f);  // held by the notch, not fallen through it
    EXPECT_GT(motor->VerticalSpeed(), -1.0f);
}

TEST_F(MotorTest, ACharactersOnlyTriggerIsSetOffByTheBodyAloneNotByBodies)
{
    SceneObject& zone = Box("zone", {0.0f, 1.0f, 3.0f}, {2.0f, 2.0f, 1.0f}, true);
    // Such a trigger ignores rigid bodies and answers to the character motor alone.
    zone.GetComponent<BoxCollider>()->charactersOnly = true;
    auto& zoneLog = zone.AddComponent<Recorder>();
    RigidBody& crate = Ball("crate", {3.0f, 1.0f, 3.0f}, 0.25f);
    crate.isKinematic = true;
    crate.object().AddComponent<Mover>(Vec3{-5.0f, 0.0f, 0.0f});
    motor->SetMoveVelocity({0.0f, 0.0f, 3.0f});
    // The crate moves 10 units, from x = 3 to -7, and crosses the zone between -1 and 1, while the
    // player walks through it along z.
    Steps(100);
    EXPECT_LT(crate.transform().Position().x, -3.0f);  // it went right through the zone
    EXPECT_EQ(zoneLog.enters, 1);
    EXPECT_EQ(zoneLog.lastEntered, motor);
}

} // namespace
} // namespace zv

namespace zv {
namespace {

// A figure of kinematic parts on a kinematic root: one Bullet object while all are kinematic.
class FigureTest : public PhysicsTest {
protected:
    // The figure stands 10 units along z, so that rays from z = 0 can be aimed at one part by
    // height. The root has a body but no collider of its own.
    FigureTest()
    {
        world.SetGravity({0.0f, -9.81f, 0.0f});
        Box("floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
        root.transform().SetPosition({0.0f, 0.0f, 10.0f});
        root.AddComponent<RigidBody>().isKinematic = true;
        torso = &Part("torso", {0.0f, 1.0f, 0.0f});
        head = &Part("head", {0.0f, 2.0f, 0.0f});
    }

    // Each part is a child with its own collider and kinematic body. At radius 0.3 the torso at
    // height 1 and the head at height 2 do not overlap.
    RigidBody& Part(const char* name, const Vec3& at)
    {
        SceneObject& o = engine.CreateObject(name, &root.transform());
        o.transform().SetLocalPosition(at);
        o.AddComponent<SphereCollider>().radius = 0.3f;
        auto& body = o.AddComponent<RigidBody>();
        body.isKinematic = true;
        return body;
    }

    // Casts along +z and gives the first collider met, or null if there is none within 50.
    Collider* RayHit(const Vec3& origin)
    {
        RaycastHit hit;
        return world.Raycast(origin, {0.0f, 0.0f, 1.0f}, 50.0f, hit) ? hit.collider : nullptr;
    }

    // Created by its initializer, before the constructor body adds the body and the parts to it.
    SceneObject& root = engine.CreateObject("figure");
    RigidBody* torso = nullptr;
    RigidBody* head = nullptr;
};

TEST_F(FigureTest, KinematicPartsRideInTheRootAndStillNameThemselves)
{
    // Counted with two parts in place. Adding a third must leave the number alone, since it
    // becomes a shape in the root's object.
    const int alone = world.CollisionObjectCount();
    auto& extra = Part("arm", {0.8f, 1.5f, 0.0f});
    EXPECT_EQ(world.CollisionObjectCount(), alone);
    // Although it is simulated as a piece of the root, the arm's collider still answers with its
    // own body.
    EXPECT_EQ(extra.object().GetComponent<Collider>()->AttachedRigidBody(), &extra);

    EXPECT_EQ(RayHit({0.0f, 2.0f, 0.0f}), head->object().GetComponent<Collider>());
    EXPECT_EQ(RayHit({0.0f, 1.0f, 0.0f}), torso->object().GetComponent<Collider>());

    // Moved relative to the root, as an animation moves it, the head is found where it now is.
    head->transform().SetLocalPosition({1.5f, 2.0f, 0.0f});
    // The new local position reaches the root's compound shape with this step. The ray through the
    // old place must then find nothing, since the arm is too far to the side.
    Steps(1);
    EXPECT_EQ(RayHit({0.0f, 2.0f, 0.0f}), nullptr);
    EXPECT_EQ(RayHit({1.5f, 2.0f, 0.0f}), head->object().GetComponent<Collider>());

    // A fast ball predicted into the figure is reported against the part it strikes.
    RigidBody& ball = Ball("ball", {1.5f, 2.0f, 5.0f}, 0.05f);
    ball.useGravity = false;
    ball.SetContinuousCollision(true);
    auto& recorder = ball.object().AddComponent<Recorder>();
    Steps(1);
    // The ball covers 2 units per step, and the head's front is about 4.7 away, so three steps are
    // enough to strike it.
    ball.SetVelocity({0.0f, 0.0f, 100.0f});
    Steps(3);
    ASSERT_GE(recorder.contacts, 1);
    EXPECT_EQ(recorder.lastOther, head->object().GetComponent<Collider>());
}

// Switching the root off must hand its riders and its own trigger back to the world, and switching
// it on must gather them again.
TEST_F(FigureTest, SwitchingTheRootOffAndOnHandsItsPartsAndTriggerOver)
{
    // A trigger without a body of its own, so it belongs to the root's body and has to be released
    // along with the parts.
    SceneObject& sense = engine.CreateObject("sense", &root.transform());
    auto& trigger = sense.AddComponent<SphereCollider>();
    trigger.radius = 2.0f;
    trigger.isTrigger = true;
    auto& rootBody = *root.GetComponent<RigidBody>();
    Steps(1);
    const int riding = world.CollisionObjectCount();
    ASSERT_EQ(trigger.AttachedRigidBody(), &rootBody);

    rootBody.SetEnabled(false);
    Steps(1);
    EXPECT_EQ(trigger.AttachedRigidBody(), nullptr);
    // The root's one object goes and two take its place, which makes one more in total.
    EXPECT_EQ(world.CollisionObjectCount(), riding + 1);  // head and torso alone, no root
    EXPECT_EQ(RayHit({0.0f, 2.0f, 0.0f}), head->object().GetComponent<Collider>());
    EXPECT_EQ(RayHit({0.0f, 1.0f, 0.0f}), torso->object().GetComponent<Collider>());

    // The count and the ray results must return to what they were, with the trigger attached to
    // the root again.
    rootBody.SetEnabled(true);
    Steps(1);
    EXPECT_EQ(trigger.AttachedRigidBody(), &rootBody);
    EXPECT_EQ(world.CollisionObjectCount(), riding);
    EXPECT_EQ(RayHit({0.0f, 2.0f, 0.0f}), head->object().GetComponent<Collider>());
    EXPECT_EQ(RayHit({0.0f, 1.0f, 0.0f}), torso->object().GetComponent<Collider>());
}

// All bodies turn dynamic at once, as when a figure collapses, and each part must then move by
// itself.
TEST_F(FigureTest, PartsTurnedDynamicLeaveTheRootAndFallApart)
{
    Steps(1);
    const int riding = world.CollisionObjectCount();
    torso->isKinematic = false;
    head->isKinematic = false;
    root.GetComponent<RigidBody>()->isKinematic = false;
    Steps(1);
    EXPECT_EQ(world.CollisionObjectCount(), riding + 1);  // two parts of their own, no empty root
    // About two seconds, far longer than the parts need to fall from heights 1 and 2.
    driver.Run(static_cast<int>(2.0f / kStep));
    EXPECT_LT(head->transform().Position().y, 1.0f);
    EXPECT_LT(torso->transform().Position().y, 1.0f);
    // Two spheres of radius 0.3 that touch are 0.6 apart. A little less is allowed, but parts that
    // had fallen into each other would fail this.
    EXPECT_GT(Vec3::Distance(head->transform().Position(), torso->transform().Position()), 0.55f);
    // Rays have to find the head where it came to rest, as its own object and under its own
    // collider.
    EXPECT_EQ(RayHit({head->transform().Position().x, head->transform().Position().y, 0.0f}),
              head->object().GetComponent<Collider>());
}

} // namespace
} // namespace zv
