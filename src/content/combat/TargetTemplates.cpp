/*
 * Registers builders for three practice targets, each assembled from primitive models under a root
 * object. In each, one unscaled child made by Face holds the tag and the box collider, and the
 * visible models for that struck part hang beneath it. The moving target nests two animated
 * objects, a sliding carriage and a tipping hinge, so both motions can run at once without writing
 * to the same transform. Their controllers are built on first use and shared by all moving
 * targets.
 */
#include "content/combat/TargetTemplates.h"

#include "content/Primitives.h"
#include "content/combat/CombatContent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"

#include <memory>
#include <string>

namespace zv {

namespace {

constexpr float kRailTile = 8.0f;

const Primitives::Look kWood{{0.42f, 0.3f, 0.18f, 1.0f}, SurfaceTexture::Planks, 3.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
const Primitives::Look kPaper{{0.85f, 0.82f, 0.72f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
const Primitives::Look kRed{{0.7f, 0.1f, 0.08f, 1.0f}, SurfaceTexture::Plain, 1.0f, {0.05f, 0.0f, 0.0f, 1.0f}};
const Primitives::Look kSteel{{0.5f, 0.52f, 0.55f, 1.0f}, SurfaceTexture::Noise, 8.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
const Primitives::Look kOrange{{0.85f, 0.4f, 0.08f, 1.0f}, SurfaceTexture::Noise, 6.0f, {0.06f, 0.02f, 0.0f, 1.0f}};
const Primitives::Look kDark{{0.12f, 0.12f, 0.13f, 1.0f}, SurfaceTexture::Noise, 8.0f, {0.0f, 0.0f, 0.0f, 1.0f}};

// The struck part carries the tag and the collider and is never scaled, so decals parented to it keep their size.
SceneObject& Face(Engine& e, const std::string& name, const char* tag, Transform& parent, const Vec3& at, const Vec3& size)
{
    SceneObject& face = e.CreateObject(name, &parent);
    face.tag = tag;
    face.transform().SetLocalPosition(at);
    // The size must match the models hung under the face, because those are scaled separately and
    // do not affect this box.
    face.AddComponent<BoxCollider>().size = size;
    return face;
}

void Posts(Engine& e, Transform& root, float height, float halfWidth)
{
    for (const float x : {-halfWidth, halfWidth}) {
        // Centring each post at half its height puts its foot at the root's ground level.
        Primitives::Model(e, "Post", Primitives::UnitBox(), kWood, {x, height * 0.5f, 0.0f}, {0.08f, height, 0.08f}, &root);
    }
}

void Rings(Engine& e, Transform& face, float diameter, float depth)
{
    // The discs are thin along their y axis, so a quarter turn about x points that axis along z
    // and lays them flat against the face.
    const Quat facing = Quat::AngleAxis(90.0f, Vec3::Right());
    for (const float side : {-1.0f, 1.0f}) {
        // Half the disc's 0.004 thickness is added so its back just touches the face: for depth
        // 0.06, z is 0.032 and the disc spans 0.030 to 0.034.
        const float z = side * (depth * 0.5f + 0.002f);
        Primitives::Model(e, "Ring", Primitives::UnitCylinder(), kRed, {0.0f, 0.0f, z}, {diameter, 0.004f, diameter}, &face, facing);
        // Each smaller disc sits further out so it is not hidden in the one behind: with z at
        // 0.032 the centres are 0.032, 0.0384 and 0.0448.
        Primitives::Model(e, "Ring", Primitives::UnitCylinder(), kPaper, {0.0f, 0.0f, z * 1.2f},
                          {diameter * 0.66f, 0.004f, diameter * 0.66f}, &face, facing);
        Primitives::Model(e, "Bull", Primitives::UnitCylinder(), kRed, {0.0f, 0.0f, z * 1.4f},
                          {diameter * 0.3f, 0.004f, diameter * 0.3f}, &face, facing);
    }
}

std::shared_ptr<const AnimatorController> SlideController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto slide = std::make_shared<AnimationClip>("slide", 6.0f, true);
        // The keys keep one pace of 1.2 units a second: 1.8 units in 1.5 s, 3.6 in 3 s, then 1.8
        // in 1.5 s. The last key equals the first, so the loop closes without a jump.
        slide->Track("")
            .PositionKey(0.0f, Vec3::Zero())
            .PositionKey(1.5f, {1.8f, 0.0f, 0.0f})
            .PositionKey(4.5f, {-1.8f, 0.0f, 0.0f})
            .PositionKey(6.0f, Vec3::Zero());
        auto c = std::make_shared<AnimatorController>("moving target carriage");
        c->AddState("Slide", slide);
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

std::shared_ptr<const AnimatorController> PlateController()
{
    static const std::shared_ptr<const AnimatorController> controller = [] {
        auto idle = std::make_shared<AnimationClip>("upright", 1.0f, true);
        idle->Track("").RotationKey(0.0f, Quat::Identity());
        auto hit = std::make_shared<AnimationClip>("knocked", 0.9f, false);
        // A fast knock to 65 degrees in 0.12 s, a slow sag to 50, then upright at 0.9 s. Ending on
        // the idle pose keeps the return to Idle smooth.
        hit->Track("")
            .RotationKey(0.0f, Quat::Identity())
            .RotationKey(0.12f, Quat::AngleAxis(-65.0f, Vec3::Right()))
            .RotationKey(0.45f, Quat::AngleAxis(-50.0f, Vec3::Right()))
            .RotationKey(0.9f, Quat::Identity());
        auto c = std::make_shared<AnimatorController>("moving target plate");
        c->AddState("Idle", idle);
        c->AddState("Hit", hit);
        // Only the way back is wired here; no transition leads into Hit, so it has to be started
        // from outside by its state name.
        c->AddTransition("Hit", "Idle", TransitionSpec::AtExit());
        return std::shared_ptr<const AnimatorController>(std::move(c));
    }();
    return controller;
}

} // namespace

void TargetTemplates::Register(Engine& engine)
{
    // The builder captures nothing and works only through the engine it is handed.
    engine.templates().Register(std::string(CombatContent::kTarget), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kTarget));
        // The posts' inner edges lie at 0.45 - 0.04 = 0.41, just outside the rings' radius of 0.4,
        // so they do not cut into the rings.
        Posts(e, root.transform(), 1.9f, 0.45f);
        SceneObject& board = Face(e, "Board", "Target", root.transform(), {0.0f, 1.35f, 0.0f}, {1.0f, 1.0f, 0.06f});
        Primitives::Model(e, "Planks", Primitives::UnitBox(), kWood, Vec3::Zero(), {1.0f, 1.0f, 0.06f}, &board.transform());
        Rings(e, board.transform(), 0.8f, 0.06f);
        return root;
    });

    engine.templates().Register(std::string(CombatContent::kTargetMetal), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kTargetMetal));
        Primitives::Model(e, "Stand", Primitives::UnitBox(), kDark, {0.0f, 0.45f, 0.0f}, {0.08f, 0.9f, 0.08f}, &root.transform());
        Primitives::Model(e, "Foot", Primitives::UnitBox(), kDark, {0.0f, 0.03f, 0.0f}, {0.6f, 0.06f, 0.4f}, &root.transform());
        // The plate's lower edge, 1.2 - 0.3 = 0.9, meets the top of the stand. The square collider
        // encloses the round disc.
        SceneObject& plate = Face(e, "Plate", "TargetMetal", root.transform(), {0.0f, 1.2f, 0.0f}, {0.6f, 0.6f, 0.03f});
        Primitives::Model(e, "Steel", Primitives::UnitCylinder(), kSteel, Vec3::Zero(), {0.6f, 0.03f, 0.6f}, &plate.transform(),
                          Quat::AngleAxis(90.0f, Vec3::Right()));
        return root;
    });

    engine.templates().Register(std::string(CombatContent::kMovingTarget), [](Engine& e) -> SceneObject& {
        SceneObject& root = e.CreateObject(std::string(CombatContent::kMovingTarget));
        // The rail reaches 2.2 units each way; the plate's edge gets to 1.8 + 0.3 = 2.1, so it
        // stays above the rail at both ends.
        Primitives::TiledBox(e, "Rail", kDark, {0.0f, 0.05f, 0.0f}, {4.4f, 0.1f, 0.2f}, kRailTile, &root.transform());
        SceneObject& carriage = e.CreateObject("Carriage", &root.transform());
        carriage.AddComponent<Animator>().controller = SlideController();
        Primitives::Model(e, "Trolley", Primitives::UnitBox(), kDark, {0.0f, 0.15f, 0.0f}, {0.5f, 0.12f, 0.3f}, &carriage.transform());
        SceneObject& hinge = e.CreateObject("Hinge", &carriage.transform());
        // The pivot sits near the plate's foot, so a hit tips the plate over rather than spinning
        // it about its middle. The plate starts 0.05 above the hinge, at 0.25, clear of the
        // trolley's top at 0.21.
        hinge.transform().SetLocalPosition({0.0f, 0.2f, 0.0f});
        hinge.AddComponent<Animator>().controller = PlateController();
        SceneObject& plate = Face(e, "Plate", "MovingTarget", hinge.transform(), {0.0f, 0.75f, 0.0f}, {0.6f, 1.4f, 0.04f});
        // Torso and head share the plate's one collider: the torso spans -0.65 to 0.35 and the
        // head 0.33 to 0.67, within the box's 0.7 each way.
        Primitives::Model(e, "Torso", Primitives::UnitBox(), kOrange, {0.0f, -0.15f, 0.0f}, {0.6f, 1.0f, 0.04f}, &plate.transform());
        Primitives::Model(e, "Head", Primitives::UnitCylinder(), kOrange, {0.0f, 0.5f, 0.0f}, {0.34f, 0.04f, 0.34f},
                          &plate.transform(), Quat::AngleAxis(90.0f, Vec3::Right()));
        return root;
    });
}

} // namespace zv
