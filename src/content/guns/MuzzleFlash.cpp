/*
 * Builds a reusable flash under the barrel's end: sparks, a point light and a glowing star mesh.
 * Build assembles it once and leaves it inactive; enabling the object is what fires it. OnEnable
 * then counts the shot and derives the star's turn and size from that count, so successive flashes
 * differ without random numbers.
 */
#include "content/guns/MuzzleFlash.h"

#include "platform/core/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace zv {

namespace {

constexpr int kPoints = 7;
constexpr float kGoldenAngle = 137.5f;

// A flat star facing the shooter with blades crossing along the barrel, seen from either side: the
// flash is looked at from behind in the hand and from any side by others.
Mesh StarMesh()
{
    Mesh mesh;
    const auto addTriangle = [&mesh](const Vec3& a, const Vec3& b, const Vec3& c) {
        const Vec3 normal = (b - a).Cross(c - a).Normalized();
        // Each triangle is stored twice, with opposite normals and reversed winding, so it shows
        // from both sides even when back faces are culled. That costs six vertices a triangle.
        for (const Vec3& n : {normal, -normal}) {
            const auto base = static_cast<std::uint32_t>(mesh.positions.size());
            for (const Vec3& p : {a, b, c}) {
                mesh.positions.push_back(p);
                mesh.normals.push_back(n);
                mesh.uvs.push_back({p.x, p.y});
            }
            if (n == normal) {
                mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
            } else {
                mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1});
            }
        }
    };
    const float step = 2.0f * std::numbers::pi_v<float> / kPoints;
    for (int i = 0; i < kPoints; ++i) {
        const float tip = step * static_cast<float>(i);
        // Long and short points alternate, but seven is odd, so the last and the first are both
        // long and the star is slightly uneven.
        const float reach = i % 2 == 0 ? 0.075f : 0.05f;
        const Vec3 point{std::cos(tip) * reach, std::sin(tip) * reach, 0.004f};
        // The notches lie half a step to either side of the tip, where neighbouring points meet,
        // so the star has no gaps.
        const Vec3 left{std::cos(tip - step * 0.5f) * 0.018f, std::sin(tip - step * 0.5f) * 0.018f, 0.0f};
        const Vec3 right{std::cos(tip + step * 0.5f) * 0.018f, std::sin(tip + step * 0.5f) * 0.018f, 0.0f};
        addTriangle(Vec3::Zero(), left, point);
        addTriangle(Vec3::Zero(), point, right);
    }
    // Two crossed blades, 0.044 wide at the star and narrowing to a tip 0.13 along z, give the
    // flash a body when seen from the side.
    for (const Vec3& across : {Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}}) {
        const Vec3 a = across * 0.022f;
        addTriangle(-a, a, {0.0f, 0.0f, 0.13f});
    }
    mesh.RecalculateBounds();
    return mesh;
}

std::shared_ptr<const Mesh> SharedStar()
{
    // One mesh serves all flashes; it is const, so size and turn are set on each star's transform
    // instead.
    static const auto star = std::make_shared<const Mesh>(StarMesh());
    return star;
}

void AddSparks(SceneObject& flash, bool pistol)
{
    auto& burst = flash.AddComponent<ParticleEffect>();
    // Must hold a whole burst, which is 10 sparks at the most.
    burst.capacity = 16;
    burst.duration = 0.02f;
    burst.burstCount = pistol ? 10 : 7;
    burst.lifetimeMin = 0.03f;
    burst.lifetimeMax = 0.05f;
    burst.speedMin = 0.5f;
    burst.speedMax = 2.0f;
    burst.spreadAngle = 22.0f;
    burst.gravityScale = 0.0f;
    burst.startSize = pistol ? 0.07f : 0.06f;
    burst.endSize = 0.015f;
    burst.startColour = {1.0f, 0.9f, 0.55f, 1.0f};
    burst.endColour = {1.0f, 0.45f, 0.1f, 0.0f};
    // Build switches the flash off just once, at the start, so ending each shot's flash is left to
    // this setting.
    burst.stopAction = StopAction::Disable;
}

} // namespace

SceneObject& MuzzleFlash::Build(Engine& engine, Transform& barrelEnd, bool pistol)
{
    SceneObject& flash = engine.CreateObject("MuzzleFlash", &barrelEnd);
    AddSparks(flash, pistol);
    auto& light = flash.AddComponent<Light>();
    light.kind = LightKind::Point;
    light.colour = {1.0f, 0.75f, 0.4f, 1.0f};
    light.intensity = 2.5f;
    light.range = 6.0f;

    SceneObject& star = engine.CreateObject("FlashStar", &flash.transform());
    auto& renderer = star.AddComponent<MeshRenderer>();
    renderer.mesh = SharedStar();
    // With a black base colour the star takes its hue from the emissive colour, not from the light
    // falling on it.
    renderer.colour = {0.0f, 0.0f, 0.0f, 0.92f};
    renderer.emissive = {1.0f, 0.88f, 0.55f, 1.0f};
    renderer.castShadows = false;
    renderer.receiveShadows = false;

    auto& self = flash.AddComponent<MuzzleFlash>();
    // The star pointer is set after the component is added; OnEnable checks for null in case it
    // runs before this.
    self.star_ = &star.transform();
    self.starSize_ = pistol ? 1.0f : 1.25f;
    flash.SetActive(false);
    return flash;
}

void MuzzleFlash::OnEnable()
{
    // Counted before the null check, so the first usable flash already has a turn: 137.5 degrees
    // for shot one, 275 for shot two.
    ++shots_;
    if (star_ == nullptr) {
        return;
    }
    const float turn = kGoldenAngle * static_cast<float>(shots_);
    // Sizes run 0.9, 1.0, 1.1, 0.8 and then repeat, while the length along the barrel cycles over
    // three shots. Together the two patterns repeat after twelve shots.
    const float size = starSize_ * (0.8f + 0.1f * static_cast<float>(shots_ % 4));
    star_->SetLocalRotation(Quat::AngleAxis(turn, Vec3::Forward()));
    star_->SetLocalScale({size, size, size * (0.7f + 0.15f * static_cast<float>(shots_ % 3))});
}

} // namespace zv
