#include "content/GameContent.h"
#include "content/LevelFileLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateRegistry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zv {
namespace {

const std::filesystem::path kAssets = ZORVANE_TEST_ASSETS;
// How far a thing may stand from the mesh and still count as on it: a pick-up on a low tomb, a box's floor.
constexpr float kOnMeshDistance = 1.5f;
// A probe crosses the largest level many times over in this time; one that has not arrived is walled off.
constexpr float kProbeSpeed = 20.0f;
constexpr float kProbeSeconds = 20.0f;
constexpr float kArrivedDistance = 2.0f;

float FlatDistance(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

std::string Describe(const Vec3& p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

std::vector<std::string> LevelFileNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "levels")) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The shipped game as the player gets it: every template, the catalogue, the level files and their scenes.
class ShippedGame {
public:
    ShippedGame()
    {
        EngineSetup::AddStandardSystems(engine);
        engine.AddSystem(PreferenceStore::OpenInMemory());
        GameContent::RegisterTemplates(engine);
        GameContext configured;
        configured.storePagePrefix = "store://details?id=";
        context = GameContent::Load(engine, kAssets, std::move(configured));
        GameContent::RegisterScenes(engine, *context);
    }

    const LevelFile& LevelFrom(const std::string& fileName) const
    {
        for (const LevelFile& level : context->levels) {
            if (std::filesystem::path(level.path).filename() == fileName) {
                return level;
            }
        }
        throw std::runtime_error(fileName + " was not loaded");
    }

    NavigationSystem& nav() { return *engine.FindSystem<NavigationSystem>(); }

    std::vector<NavAgent*> Monsters() const
    {
        std::vector<NavAgent*> agents;
        for (SceneObject* body : engine.FindObjectsWithTag("MonsterBody")) {
            NavAgent* agent = body->GetComponentInParent<NavAgent>();
            if (agent != nullptr && std::find(agents.begin(), agents.end(), agent) == agents.end()) {
                agents.push_back(agent);
            }
        }
        return agents;
    }

    Engine engine{7};
    HeadlessDriver driver{engine};
    std::unique_ptr<GameContext> context;
};

TEST(ShippedLevels, ScenesChainFromTheFirstLevelToTheLastAndHome)
{
    ShippedGame game;
    const std::vector<LevelFile>& levels = game.context->levels;
    ASSERT_EQ(levels.size(), 3u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const LevelFile& level = levels[i];
        SCOPED_TRACE(level.path);
        EXPECT_EQ(level.scene, static_cast<int>(i) + 1);
        EXPECT_EQ(level.retryScene, level.scene);
        EXPECT_EQ(level.nextScene, i + 1 < levels.size() ? level.scene + 1 : 0);
        EXPECT_FALSE(level.config.enemies.empty());
    }
    EXPECT_FALSE(levels.front().hint.empty()) << "the first level teaches the controls";
}

class ShippedLevel : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        level_ = &game_.LevelFrom(GetParam());
        ScopedLogSink scoped(log_);
        game_.engine.LoadSceneNow(level_->scene);
        // The first frames start the spawn manager, which places the monsters and scattered pick-ups.
        game_.driver.Run(3);
    }

    bool OnMesh(const Vec3& point) const
    {
        Vec3 found;
        return game_.engine.FindSystem<NavigationSystem>()->SamplePosition(point, kOnMeshDistance,
                                                                          NavigationSystem::kAllAreas, found);
    }

    // Walks a fast stand-in for a monster from each start over the mesh to the player's start, one at a
    // time so that they do not jostle at the goal, and returns the starts from which it did not arrive.
    std::vector<Vec3> StartsThatCannotReachThePlayer(const std::vector<Vec3>& starts)
    {
        std::vector<Vec3> stuck;
        for (const Vec3& start : starts) {
            SceneObject& probe = game_.engine.CreateObject("Probe");
            probe.transform().SetPosition(start);
            auto& agent = probe.AddComponent<NavAgent>();
            agent.speed = kProbeSpeed;
            agent.acceleration = 200.0f;
            agent.radius = 0.6f;  // the broader of the two monsters
            game_.driver.Run(1);
            agent.SetDestination(level_->playerStart);
            game_.driver.RunFor(kProbeSeconds);
            if (FlatDistance(probe.transform().Position(), level_->playerStart) > kArrivedDistance) {
                stuck.push_back(start);
            }
            game_.engine.Destroy(probe);
            game_.driver.Run(1);
        }
        return stuck;
    }

    ShippedGame game_;
    const LevelFile* level_ = nullptr;
    CapturingLogSink log_;
};

TEST_P(ShippedLevel, BuildsWithoutAnErrorAndBakesItsMesh)
{
    for (const CapturingLogSink::Line& line : log_.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
    EXPECT_TRUE(game_.nav().HasMesh());
}

TEST_P(ShippedLevel, PlayerSpawnBoxesAndPlacedObjectsStandOnTheMesh)
{
    EXPECT_TRUE(OnMesh(level_->playerStart)) << "playerStart " << Describe(level_->playerStart);
    for (const LevelFile::Volume& box : level_->spawnAreas) {
        const Vec3 floor{box.position.x, box.position.y - box.size.y * 0.5f + 0.1f, box.position.z};
        EXPECT_TRUE(OnMesh(floor)) << "spawn box at " << Describe(box.position);
    }
    for (const LevelFile::Placed& placed : level_->objects) {
        EXPECT_TRUE(OnMesh(placed.position)) << placed.templateName << " at " << Describe(placed.position);
    }
    EXPECT_TRUE(OnMesh(Vec3::Zero())) << "the gun is placed at the world origin";
}

TEST_P(ShippedLevel, EveryMonsterCanReachThePlayer)
{
    const std::vector<NavAgent*> monsters = game_.Monsters();
    ASSERT_EQ(monsters.size(), level_->config.enemies.size());
    std::vector<Vec3> starts;
    for (NavAgent* monster : monsters) {
        starts.push_back(monster->transform().Position());
        // Out of the crowd, so that only the probes move and nothing stands in their way.
        monster->object().SetActive(false);
    }
    // Every spawn box, not only the ones this seed drew.
    for (const LevelFile::Volume& box : level_->spawnAreas) {
        starts.push_back({box.position.x, box.position.y - box.size.y * 0.5f + 0.1f, box.position.z});
    }
    for (const Vec3& stuck : StartsThatCannotReachThePlayer(starts)) {
        ADD_FAILURE() << "nothing walks from " << Describe(stuck) << " to the player start";
    }
}

TEST_P(ShippedLevel, MonstersBeginAwayFromThePlayer)
{
    for (NavAgent* monster : game_.Monsters()) {
        EXPECT_GT(FlatDistance(monster->transform().Position(), level_->playerStart), 20.0f)
            << "a monster at " << Describe(monster->transform().Position());
    }
}

// Level boxes are lit at their vertices, which only holds up while those lie close together: no
// edge of theirs may be longer than a grid square's diagonal.
TEST_P(ShippedLevel, BoxesAreLitAtVerticesAGridStepApart)
{
    const float longestEdge = MeshRenderer::kVertexLightSpacing * std::sqrt(2.0f) + 1e-3f;
    std::size_t vertexLit = 0;
    for (const MeshRenderer* renderer : MeshRenderer::Live()) {
        if (!renderer->vertexLit) {
            continue;
        }
        ++vertexLit;
        const Mesh& mesh = *renderer->mesh;
        const Transform& transform = renderer->transform();
        for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
            for (std::size_t corner = 0; corner < 3; ++corner) {
                const Vec3 a = transform.TransformPoint(mesh.positions[mesh.indices[i + corner]]);
                const Vec3 b = transform.TransformPoint(mesh.positions[mesh.indices[i + (corner + 1) % 3]]);
                ASSERT_LE(Vec3::Distance(a, b), longestEdge)
                    << renderer->object().name << " has an edge from " << Describe(a) << " to " << Describe(b);
            }
        }
    }
    EXPECT_GE(vertexLit, level_->geometry.size()) << "every level box draws at least one tile lit at its vertices";
}

INSTANTIATE_TEST_SUITE_P(LevelFiles, ShippedLevel, ::testing::ValuesIn(LevelFileNames()),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                             return std::filesystem::path(file.param).stem().string();
                         });

} // namespace
} // namespace zv
