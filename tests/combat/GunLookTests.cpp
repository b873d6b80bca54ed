/*
 * Checks the gun models first as bare geometry, then as live objects in the combat scene. The
 * parameterised suite takes a look's style, builds its parts through GunBlueprint and tests part
 * names, mesh validity, triangle budget and winding without an engine. The fixture tests spawn
 * guns and follow a shot, a reload and a turn through the objects hung below them: flash, pooled
 * cases, magazine, slide and sway. Those objects are found by name in the transform tree, so a
 * renamed part breaks the lookups. Frames and RunFor move the scene on between checks, so each
 * check depends on the time spent before it.
 */
#include "CombatScene.h"

#include "combat/PistolShooter.h"
#include "content/guns/GunBlueprint.h"
#include "content/guns/GunLooks.h"
#include "content/guns/GunSway.h"
#include "content/guns/MuzzleFlash.h"
#include "content/guns/ShellEjector.h"
#include "content/menu/MenuScene.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"

#include <map>
#include <set>
#include <vector>

namespace zv::test {
namespace {

// Holds views, not copies, so the names must outlive the test run, as string literals do.
struct LookParts {
    std::string_view look;
    std::vector<std::string_view> parts;
};

// The reload test cuts its waiting times from this value, so it has to agree with the reload time
// the gun really uses.
constexpr float kHoundReloadSeconds = 1.0f;  // guns.json

// A minimum rather than an exact list: the test looks these names up and accepts a model with
// further parts.
const std::vector<std::string_view> kPistolParts = {"Barrel", "Slide", "Frame", "Grip", "Trigger", "TriggerGuard",
                                                    "FrontSight", "RearSight", "Magazine"};
const std::vector<std::string_view> kMachineGunParts = {"Barrel", "Receiver", "Grip", "Trigger", "TriggerGuard",
                                                        "FrontSight", "RearSight", "Magazine", "Stock", "Handguard"};

class GunModelParts : public testing::TestWithParam<LookParts> {};

TEST_P(GunModelParts, EveryPartIsThereWellFormedAndTheWholeStaysModest)
{
    const GunLook* look = GunLooks::Find(GetParam().look);
    // ASSERT, not EXPECT, because the pointer is dereferenced right after; an unknown look ends
    // the test here.
    ASSERT_NE(look, nullptr);
    const std::vector<GunPart> parts = GunBlueprint::Parts(look->style);
    std::size_t triangles = 0;
    // The set stores views that may point into the parts, so `parts` has to stay alive and
    // unchanged while the set is in use.
    std::set<std::string_view> names;
    for (const GunPart& part : parts) {
        names.insert(part.name);
        EXPECT_GT(part.mesh.TriangleCount(), 0u) << part.name;
        // An empty text means a well-formed mesh; comparing the text itself prints the reason when
        // the check fails.
        EXPECT_EQ(part.mesh.Problem(), "") << part.name;
        triangles += part.mesh.TriangleCount();
    }
    for (const std::string_view wanted : GetParam().parts) {
        EXPECT_TRUE(names.contains(wanted)) << GetParam().look << " has no " << wanted;
    }
    // The budget covers all parts together and is strict: 3999 triangles pass, 4000 fail.
    EXPECT_LT(triangles, 4000u) << "a gun near the eye is still only a few thousand triangles";
}

TEST_P(GunModelParts, PartsFaceOutward)
{
    // A closed part seen from outside: every triangle's winding agrees with its vertex normals.
    const GunLook* look = GunLooks::Find(GetParam().look);
    ASSERT_NE(look, nullptr);
    for (const GunPart& part : GunBlueprint::Parts(look->style)) {
        const Mesh& m = part.mesh;
        // Writing `i + 2 < size` avoids the unsigned wrap that `size - 2` would give on an empty
        // index list, and it stops before an incomplete last triple.
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3& a = m.positions[m.indices[i]];
            // The cross product of two edges points to the side the winding faces. With corners
            // (0,0,0), (1,0,0), (0,1,0) it is (0,0,1); with three normals of (0,0,1) the dot
            // product is 3. Swapping the last two corners turns it into -3, which fails.
            const Vec3 facing = (m.positions[m.indices[i + 1]] - a).Cross(m.positions[m.indices[i + 2]] - a);
            const Vec3 normal = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
            // The squared length falls with the triangle's area, so slivers whose direction would
            // be mostly rounding noise are left out.
            if (facing.LengthSquared() > 1e-14f) {
                ASSERT_GE(facing.Dot(normal), 0.0f) << part.name << " triangle " << i / 3;
            }
        }
    }
}

// The look becomes the suffix of the test's name, so it must be unique here and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Looks, GunModelParts,
                         testing::Values(LookParts{"Warden", kPistolParts}, LookParts{"Hound", kPistolParts},
                                         LookParts{"Saw", kMachineGunParts}, LookParts{"Lance", kMachineGunParts}),
                         [](const auto& param) { return std::string(param.param.look); });

class GunLookTest : public CombatScene {
protected:
    // The base class is built first, so `engine` is ready; the templates must be registered before
    // the turntable test can spawn its "Menu." objects.
    GunLookTest() { MenuScene::RegisterTemplates(engine); }

    // Spawns another gun on every call, so a test calls it once and keeps the reference. The frame
    // lets the new object be updated before the test touches it.
    PistolShooter& Pistol()
    {
        SceneObject& gun = Spawn(CombatContent::kHound);
        Frames(1);
        return *gun.GetComponent<PistolShooter>();
    }

    // Needs a gun with a descendant named "Shells" that carries the ejector, because neither
    // lookup is checked.
    static ShellEjector& Ejector(const GunShooter& gun)
    {
        return *gun.transform().FindDescendant("Shells")->object().GetComponent<ShellEjector>();
    }

    // The model's own drawn parts, without the flash and cases the hand hangs on it.
    static std::map<std::string, const Mesh*> DrawnMeshes(const Transform& model)
    {
        std::map<std::string, const Mesh*> meshes;
        for (const Transform* part : model.Children()) {
            if (const auto* r = part->object().GetComponent<MeshRenderer>()) {
                // Keyed by object name, so two children with the same name would count once. The
                // raw pointer stands for the identity of the mesh and does not keep it alive.
                meshes[part->object().name] = r->mesh.get();
            }
        }
        return meshes;
    }
};

TEST_F(GunLookTest, TheTurntableShowsTheVeryMeshesTheHandHolds)
{
    for (const GunLook& look : GunLooks::All()) {
        SceneObject& menuModel = Spawn("Menu." + std::string(look.name));
        SceneObject& hand = Spawn("Gun." + std::string(look.name));
        const auto onTurntable = DrawnMeshes(menuModel.transform());
        // In the hand the drawn parts hang one level below "Sway", on the turntable directly below
        // the root, hence the different starting points.
        const auto inHand = DrawnMeshes(*hand.transform().FindDescendant("Sway"));
        EXPECT_GE(onTurntable.size(), 4u) << look.name;
        EXPECT_LE(onTurntable.size(), 6u) << look.name << ": parts of one finish are merged into one drawn object";
        // Compares names and mesh addresses, so an equal copy of a mesh would fail: both places
        // have to share one object.
        EXPECT_EQ(onTurntable, inHand) << look.name;
    }
}

TEST_F(GunLookTest, AShotFlashesAndThrowsOneCaseRightAndUpThatFallsAndIsPutAway)
{
    PistolShooter& pistol = Pistol();
    ShellEjector& shells = Ejector(pistol);
    const auto& flash = *pistol.muzzleEffect->GetComponent<MuzzleFlash>();
    EXPECT_FALSE(pistol.muzzleEffect->ActiveSelf());
    EXPECT_EQ(shells.InFlight(), 0);

    pistol.Fire();
    EXPECT_TRUE(pistol.muzzleEffect->ActiveSelf());
    EXPECT_EQ(flash.Shots(), 1);
    ASSERT_EQ(shells.InFlight(), 1);
    // In a pool that has not been used yet, the first shot takes slot 0.
    const SceneObject& shell = *shells.Case(0);
    const Vec3 start = shell.transform().Position();
    EXPECT_EQ(shell.transform().Parent(), nullptr) << "a case flies in the world, not with the view";

    Frames(6);
    const Vec3 rising = shell.transform().Position() - start;
    // Measured along the camera's right, not world x, so the check holds whichever way the view
    // faces.
    EXPECT_GT(rising.Dot(camera->transform().Right()), 0.05f);
    EXPECT_GT(rising.y, 0.0f);
    EXPECT_FALSE(pistol.muzzleEffect->ActiveSelf()) << "the flash lasts a few frames";

    RunFor(shells.lifetime * 0.6f);
    EXPECT_EQ(shells.InFlight(), 1);
    EXPECT_LT(shell.transform().Position().y, start.y) << "it came down again";

    // Together with the 0.6 before and the six frames, this passes the full lifetime, so the case
    // must have been switched off and given a parent again.
    RunFor(shells.lifetime * 0.4f);
    EXPECT_EQ(shells.InFlight(), 0);
    EXPECT_FALSE(shell.ActiveSelf());
    EXPECT_NE(shell.transform().Parent(), nullptr) << "back in the pool";
}

TEST_F(GunLookTest, CasesComeFromAFixedPoolThatTakesTheOldestAgain)
{
    PistolShooter& pistol = Pistol();
    ShellEjector& shells = Ejector(pistol);
    const SceneObject* first = shells.Case(0);
    // No frame runs between the shots, so no case can reach the end of its lifetime before the
    // pool is full.
    for (int shot = 0; shot < ShellEjector::kPoolSize; ++shot) {
        pistol.Fire();
    }
    EXPECT_EQ(shells.InFlight(), ShellEjector::kPoolSize);
    const Vec3 before = first->transform().Position();
    // Gives the cases time to leave the port; otherwise a case that had not been restarted could
    // also pass the distance check.
    Frames(3);
    pistol.Fire();
    EXPECT_EQ(shells.InFlight(), ShellEjector::kPoolSize);
    EXPECT_EQ(shells.Case(0), first);
    EXPECT_LT(Vec3::Distance(first->transform().Position(), pistol.transform().FindDescendant("EjectionPort")->Position()),
              1e-4f)
        << "the oldest case starts again from the port";
    EXPECT_GT(Vec3::Distance(before, first->transform().Position()), 0.0f);
}

TEST_F(GunLookTest, TheReloadDropsTheMagazineAndEndsWhereItBegan)
{
    PistolShooter& pistol = Pistol();
    Transform& model = *pistol.transform().FindChild("Model");
    Transform& magazine = *model.FindDescendant("Magazine");
    Transform& slide = *model.FindDescendant("Slide");
    // The rest pose is taken before the reload starts. Local values are used so that tipping the
    // whole gun does not count as movement of the magazine or slide.
    const Vec3 modelRest = model.LocalPosition();
    const Quat modelRestTurn = model.LocalRotation();
    const Vec3 magazineRest = magazine.LocalPosition();
    const Vec3 slideRest = slide.LocalPosition();

    pistol.Reload();
    RunFor(kHoundReloadSeconds * 0.4f);
    EXPECT_LT(magazine.LocalPosition().y, magazineRest.y - 0.1f) << "the magazine is out";
    EXPECT_GT(Quat::Angle(model.LocalRotation(), modelRestTurn), 10.0f) << "the gun is tipped to load";

    // Brings the total to 1.2 s, which is 0.2 s past the end of the reload, so the parts have time
    // to settle.
    RunFor(kHoundReloadSeconds * 0.6f + 0.2f);
    EXPECT_FALSE(pistol.IsReloading());
    EXPECT_LT(Vec3::Distance(magazine.LocalPosition(), magazineRest), 1e-4f);
    EXPECT_LT(Vec3::Distance(slide.LocalPosition(), slideRest), 1e-4f);
    EXPECT_LT(Vec3::Distance(model.LocalPosition(), modelRest), 0.005f) << "within the idle's breathing";
    EXPECT_LT(Quat::Angle(model.LocalRotation(), modelRestTurn), 0.5f);
}

TEST_F(GunLookTest, TheGunTrailsATurnAndSettlesWhileTheBulletsMuzzleStays)
{
    PistolShooter& pistol = Pistol();
    const Transform& sway = *pistol.transform().FindDescendant("Sway");
    const Vec3 muzzleInModel = pistol.muzzle->LocalPosition();
    for (int frame = 0; frame < 10; ++frame) {
        // Turns 3 degrees a frame, from 3 in the first to 30 in the tenth, so the view is still
        // moving when the lag is read.
        controller->SetYaw(3.0f * static_cast<float>(frame + 1));
        Frames(1);
    }
    const Vec3 swayForward = sway.LocalRotation() * Vec3::Forward();
    // For a unit vector, an x of -0.01 is a lag of about 0.6 degrees.
    EXPECT_LT(swayForward.x, -0.01f) << "turning right, the gun lags to the left";
    EXPECT_EQ(pistol.muzzle->LocalPosition(), muzzleInModel);
    // "Model" is a direct child of the gun, so a muzzle parented to it lies outside "Sway" and the
    // lag cannot bend the line of fire.
    EXPECT_EQ(pistol.muzzle->Parent()->object().name, "Model");

    RunFor(1.0f);
    EXPECT_LT(Quat::Angle(sway.LocalRotation(), Quat::Identity()), 0.1f);
    EXPECT_LT(sway.LocalPosition().Length(), 1e-4f) << "standing still, no bob";
}

} // namespace
} // namespace zv::test
