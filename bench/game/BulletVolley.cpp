#include "BulletVolley.h"

#include "BenchWorld.h"
#include "content/LevelFile.h"
#include "platform/core/Bounds.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace zv {

namespace {

constexpr float kInsetFromEdge = 2.0f;
constexpr float kStillInFlight = 0.9f;  // share of its speed a bullet keeps along its lane until it strikes
constexpr float kClearance = 0.2f;
constexpr float kSearchStep = 0.5f;

Bounds LevelBounds(const LevelFile& level)
{
    Bounds bounds{level.playerStart, level.playerStart};
    for (const LevelFile::Block& block : level.geometry) {
        bounds.Encapsulate(block.position - block.size * 0.5f);
        bounds.Encapsulate(block.position + block.size * 0.5f);
    }
    return bounds;
}

bool Clear(PhysicsWorld& physics, const Vec3& point, std::vector<Collider*>& scratch)
{
    physics.OverlapSphere(point, kClearance, scratch);
    return std::all_of(scratch.begin(), scratch.end(), [](const Collider* c) { return c->isTrigger; });
}

// The first point clear of walls walking in from `edge` along x towards `inward` (+1 or -1): a lane
// that started inside the level's outer wall would strike it the moment it is fired. A lane running
// inside a wall all the way across moves towards the middle of the level until it is clear.
Vec3 OpenStart(PhysicsWorld& physics, const Vec3& edge, float inward, const Bounds& level)
{
    std::vector<Collider*> scratch;
    const float towardsMiddle = edge.z < level.Center().z ? 1.0f : -1.0f;
    for (float z = edge.z; std::abs(z - edge.z) < level.Size().z * 0.5f; z += towardsMiddle * kSearchStep) {
        for (float walked = 0.0f; walked < level.Size().x - 2.0f * kInsetFromEdge; walked += kSearchStep) {
            const Vec3 point{edge.x + inward * walked, edge.y, z};
            if (Clear(physics, point, scratch)) {
                return point;
            }
        }
    }
    throw std::runtime_error("bench bullet lane at z = " + std::to_string(edge.z) + ": no open start found in the level");
}

} // namespace

BulletVolley::BulletVolley(Engine& engine, const LevelFile& level, float floorHeight) : now_(engine.clock.time)
{
    const Template* bullet = engine.templates().Find("Combat.Bullet");
    if (bullet == nullptr) {
        throw std::runtime_error("template 'Combat.Bullet' is not registered");
    }
    PhysicsWorld* physics = engine.FindSystem<PhysicsWorld>();
    if (physics == nullptr) {
        throw std::runtime_error("the bench engine has no PhysicsWorld");
    }
    const Bounds bounds = LevelBounds(level);
    const float west = bounds.min.x + kInsetFromEdge;
    const float east = bounds.max.x - kInsetFromEdge;
    const float y = floorHeight + kHeightAboveFloor;
    flightSeconds_ = (east - west) / kSpeed + 0.2f;
    for (int i = 0; i < kBullets; ++i) {
        const float share = (static_cast<float>(i) + 0.5f) / kBullets;
        const float z = bounds.min.z + kInsetFromEdge + (bounds.max.z - bounds.min.z - 2.0f * kInsetFromEdge) * share;
        const bool eastward = i % 2 == 0;
        const Vec3 start = OpenStart(*physics, {eastward ? west : east, y, z}, eastward ? 1.0f : -1.0f, bounds);
        lanes_.push_back({start, {eastward ? kSpeed : -kSpeed, 0.0f, 0.0f}});
        SceneObject& copy = engine.Instantiate(*bullet, lanes_.back().start, Quat::Identity());
        bullets_.push_back(&copy);
        bodies_.push_back(copy.GetComponent<RigidBody>());
        firedAt_.push_back(0.0f);
    }
    for (std::size_t i = 0; i < bullets_.size(); ++i) {
        Fire(i);
    }
}

void BulletVolley::Refire(float now)
{
    now_ = now;
    for (std::size_t i = 0; i < bullets_.size(); ++i) {
        if (!bullets_[i]->ActiveSelf() || Deflected(i) || now - firedAt_[i] > flightSeconds_) {
            Fire(i);
        }
    }
}

// With no game behaviour on it a bullet that strikes a wall bounces on instead of switching itself
// off; fired again at once, it stays a bullet in flight as in the game.
bool BulletVolley::Deflected(std::size_t index) const
{
    if (now_ - firedAt_[index] < BenchWorld::kStep * 1.5f) {
        return false;  // the push that launches it takes effect in the step after firing
    }
    const Vec3& lane = lanes_[index].velocity;
    return bodies_[index]->Velocity().Dot(lane) < kStillInFlight * lane.LengthSquared();
}

// As a gun fires its pooled bullets: off, placed, on, then one push that gives it its speed.
void BulletVolley::Fire(std::size_t index)
{
    SceneObject& bullet = *bullets_[index];
    RigidBody& body = *bodies_[index];
    const Lane& lane = lanes_[index];
    bullet.SetActive(false);
    body.SetVelocity(Vec3::Zero());
    body.SetAngularVelocity(Vec3::Zero());
    bullet.transform().SetPositionAndRotation(lane.start, Quat::Identity());
    bullet.SetActive(true);
    body.AddForce(lane.velocity * (body.mass / BenchWorld::kStep));
    firedAt_[index] = now_;
}

} // namespace zv
