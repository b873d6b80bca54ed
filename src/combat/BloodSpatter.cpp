#include "combat/BloodSpatter.h"

#include "combat/BulletImpactPool.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Decal.h"

#include <cmath>

namespace zv {

namespace {

constexpr std::size_t kHitsPerRay = 16;
constexpr float kGoldenFraction = 0.618034f;

SceneObject& Next(std::vector<SceneObject*>& list, std::size_t& next)
{
    SceneObject& chosen = *list[next];
    next = (next + 1) % list.size();
    return chosen;
}

} // namespace

void BloodSpatter::OnStart()
{
    if (Instance == nullptr) {
        Instance = this;
    }
    physics_ = engine().FindSystem<PhysicsWorld>();
    hits_.reserve(kHitsPerRay);
    if (spray != nullptr) {
        sprays_.reserve(kSprayCount);
        for (int i = 0; i < kSprayCount; ++i) {
            SceneObject& copy = engine().Instantiate(*spray, Vec3::Zero(), Quat::Identity());
            copy.SetActive(false);
            sprays_.push_back(&copy);
        }
    }
    stains_.reserve(kStainCount);
    for (int i = 0; i < kStainCount; ++i) {
        SceneObject& stain = engine().CreateObject("BloodStain");
        auto& decal = stain.AddComponent<Decal>();
        decal.kind = DecalKind::Blood;
        decal.colour = stainColour;
        stain.SetActive(false);
        stains_.push_back(&stain);
    }
}

void BloodSpatter::OnDestroy()
{
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BloodSpatter::Spill(const Vec3& point, const Vec3& direction)
{
    const Vec3 along = direction.Normalized();
    if (along.LengthSquared() == 0.0f) {
        return;
    }
    Spray(point, along);
    RaycastHit landed;
    // Thrown on and falling as it goes: it lands on the floor behind, or a wall nearer than that.
    if (Lands(point, (along + Vec3{0.0f, -kThrowDrop, 0.0f}).Normalized(), kThrow, landed)) {
        Stain(landed);
    }
    if (Lands(point, -Vec3::Up(), kFall, landed)) {
        Stain(landed);
    }
}

void BloodSpatter::Spray(const Vec3& point, const Vec3& direction)
{
    if (sprays_.empty()) {
        return;
    }
    SceneObject& jet = Next(sprays_, nextSpray_);
    // Switched off and on again so that a spray still in the air starts afresh at the new wound.
    jet.SetActive(false);
    jet.transform().SetPositionAndRotation(point, Quat::LookRotation(-direction));
    jet.SetActive(true);
}

bool BloodSpatter::Lands(const Vec3& from, const Vec3& direction, float reach, RaycastHit& landed)
{
    if (physics_ == nullptr) {
        return false;
    }
    physics_->RaycastAll(from, direction, reach, hits_);
    for (const RaycastHit& hit : hits_) {
        // Monsters, bullets, barrels and lifts have bodies of their own: a stain would float when they moved.
        if (hit.collider->AttachedRigidBody() == nullptr && hit.collider->object().tag != "Player") {
            landed = hit;
            return true;
        }
    }
    return false;
}

void BloodSpatter::Stain(const RaycastHit& landed)
{
    if (stains_.empty()) {
        return;
    }
    // Each slot has its own size and turn, so stains differ without drawing on the shared random
    // generator, whose sequence the monsters' choices rely on.
    const float variety = std::fmod(static_cast<float>(nextStain_) * kGoldenFraction, 1.0f);
    SceneObject& stain = Next(stains_, nextStain_);
    const float size = stainSizeMin + (stainSizeMax - stainSizeMin) * variety;
    const Quat spin = Quat::AngleAxis(360.0f * variety, Vec3::Up());
    stain.GetComponent<Decal>()->size = {size, size};
    stain.transform().SetPositionAndRotation(landed.point, BulletImpactPool::UpTo(landed.normal) * spin);
    stain.SetActive(true);
}

} // namespace zv
