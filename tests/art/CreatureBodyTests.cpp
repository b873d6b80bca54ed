#include "content/art/Loft.h"
#include "content/combat/CombatContent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace zv {
namespace {

// The volume a closed mesh encloses: negative when its faces are wound to face inwards.
float SignedVolume(const Mesh& mesh)
{
    float volume = 0.0f;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.positions[mesh.indices[i]];
        const Vec3& b = mesh.positions[mesh.indices[i + 1]];
        const Vec3& c = mesh.positions[mesh.indices[i + 2]];
        volume += a.Dot(b.Cross(c)) / 6.0f;
    }
    return volume;
}

TEST(Loft, ATubeIsClosedWoundOutwardAndSmoothlyNormalled)
{
    Loft tube(8);
    tube.Ring({0.0f, 0.0f, 0.0f}, 0.1f).Ring({0.0f, -0.5f, 0.1f}, 0.2f, 0.1f).Ring({0.0f, -1.0f, 0.0f}, 0.05f);
    const Mesh mesh = tube.Build();
    EXPECT_EQ(mesh.Problem(), "");
    EXPECT_EQ(mesh.VertexCount(), 3u * 8u + 2u);
    EXPECT_EQ(mesh.TriangleCount(), 2u * 2u * 8u + 2u * 8u);
    EXPECT_GT(SignedVolume(mesh), 0.0f) << "faces point out";
    // A closed surface: every edge is shared by exactly two faces.
    std::multiset<std::pair<std::uint32_t, std::uint32_t>> edges;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = mesh.indices[i + k];
            const std::uint32_t b = mesh.indices[i + (k + 1) % 3];
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    for (const auto& edge : edges) {
        EXPECT_EQ(edges.count(edge), 2u);
    }
    // Normals lean out of the tube's axis at its middle ring.
    for (std::size_t v = 8; v < 16; ++v) {
        const Vec3 out = mesh.positions[v] - Vec3{0.0f, -0.5f, 0.1f};
        EXPECT_NEAR(mesh.normals[v].Length(), 1.0f, 1e-4f);
        EXPECT_GT(mesh.normals[v].Dot(out.Normalized()), 0.8f);
    }
}

TEST(Loft, AnOvoidSwellsToItsWidestRingAndTapersToItsEnds)
{
    const Mesh egg = Loft::Ovoid({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, 0.5f, 0.3f, 12, 8, 0.3f).Build();
    EXPECT_GT(SignedVolume(egg), 0.0f);
    EXPECT_NEAR(egg.bounds.max.x, 0.5f, 0.03f);
    EXPECT_NEAR(egg.bounds.max.y, 0.3f, 0.03f);
    EXPECT_LT(egg.bounds.max.z, 1.0f);
    EXPECT_GT(egg.bounds.max.z, 0.85f);
}

// The real monster templates in an engine with no level: their drawn parts, meshes and clips.
class CreatureBody : public testing::TestWithParam<std::string_view> {
protected:
    CreatureBody()
    {
        EngineSetup::AddStandardSystems(engine);
        CombatContent::RegisterTemplates(engine);
    }

    SceneObject& Spawn(const Vec3& at = Vec3::Zero())
    {
        return engine.Instantiate(*engine.templates().Find(GetParam()), at, Quat::Identity());
    }

    static std::vector<MeshRenderer*> Drawn(const SceneObject& monster)
    {
        std::vector<MeshRenderer*> drawn;
        monster.GetComponentsInChildren(drawn, true);
        return drawn;
    }

    static Animator& AnimatorOf(SceneObject& monster)
    {
        return *monster.transform().FindChild("Model")->object().GetComponent<Animator>();
    }

    // The lowest point of the drawn body, in the world.
    static float Lowest(const SceneObject& monster)
    {
        float lowest = std::numeric_limits<float>::max();
        for (const MeshRenderer* drawn : Drawn(monster)) {
            for (const Vec3& p : drawn->mesh->positions) {
                lowest = std::min(lowest, drawn->transform().TransformPoint(p).y);
            }
        }
        return lowest;
    }

    void Frames(int count, float seconds = 1.0f / 60.0f) { HeadlessDriver(engine, seconds).Run(count); }

    Engine engine{11};
};

// No more drawn objects than the old bodies of boxes and balls had, a modest triangle count, and
// every mesh built once and shared by each copy.
TEST_P(CreatureBody, StaysInItsDrawingBudgetAndSharesItsMeshes)
{
    const SceneObject& first = Spawn({-3.0f, 0.0f, 0.0f});
    const SceneObject& second = Spawn({3.0f, 0.0f, 0.0f});
    const std::vector<MeshRenderer*> a = Drawn(first);
    const std::vector<MeshRenderer*> b = Drawn(second);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_LE(a.size(), 19u);
    std::size_t triangles = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->mesh, b[i]->mesh) << a[i]->object().name;
        EXPECT_EQ(a[i]->mesh->Problem(), "") << a[i]->object().name;
        EXPECT_GT(SignedVolume(*a[i]->mesh), 0.0f) << a[i]->object().name << " faces point out";
        triangles += a[i]->mesh->TriangleCount();
    }
    EXPECT_LE(triangles, 6000u);
    std::printf("%s: %zu drawn objects, %zu triangles\n", std::string(GetParam()).c_str(), a.size(), triangles);
}

// Its feet rest on the ground, not in it nor above it, standing and through its stride.
TEST_P(CreatureBody, FeetMeetTheFloorStandingAndWalking)
{
    SceneObject& monster = Spawn();
    AnimatorOf(monster).SetEnabled(false);
    Frames(1);
    EXPECT_NEAR(Lowest(monster), 0.0f, 0.03f) << "at rest";
    AnimatorOf(monster).SetEnabled(true);
    AnimatorOf(monster).Play("Walk");
    float lowest = std::numeric_limits<float>::max();
    float highest = -lowest;
    for (int i = 0; i < 40; ++i) {
        Frames(1, 0.03f);
        lowest = std::min(lowest, Lowest(monster));
        highest = std::max(highest, Lowest(monster));
    }
    EXPECT_GT(lowest, -0.08f) << "no foot sinks deep into the floor";
    EXPECT_LT(highest, 0.08f) << "one foot is always down";
}

// The attack's wind-up drops the jaw into a roar and raises the hands high above the shoulders.
TEST_P(CreatureBody, TheWindUpOpensTheJawAndRaisesTheClaws)
{
    SceneObject& monster = Spawn();
    Frames(1);
    Transform& model = *monster.transform().FindChild("Model");
    const Transform& jaw = *model.FindChild("Head")->FindChild("Jaw");
    const Quat closed = jaw.LocalRotation();
    AnimatorOf(monster).Play("Attack");
    Frames(30, 0.02f);
    const float opened = 2.0f * std::acos(std::min(1.0f, std::fabs((closed.Inverse() * jaw.LocalRotation()).w))) * 57.3f;
    EXPECT_GT(opened, 15.0f);
    const Transform& hand = *model.FindChild("ArmL")->FindChild("ForearmL");
    EXPECT_GT(hand.TransformPoint({0.0f, -0.3f, 0.0f}).y, model.FindChild("ArmL")->Position().y + 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Monsters, CreatureBody, testing::Values(CombatContent::kGhoul, CombatContent::kBrute),
                         [](const testing::TestParamInfo<std::string_view>& param) {
                             return std::string(param.param.substr(param.param.find('.') + 1));
                         });

} // namespace
} // namespace zv
