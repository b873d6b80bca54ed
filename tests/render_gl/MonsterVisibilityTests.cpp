/*
 * Checks that monsters can be made out in near darkness by their eyes and rim light alone. For
 * each monster template, SetUp builds a dark scene with an eye and a renderer; a test places the
 * monster ahead, runs a frame, projects the parts it cares about to screen positions and measures
 * brightness there in a saved picture. The window is shared by the suite, while engine, renderer
 * and picture folder belong to one test.
 */
#include "content/combat/CombatContent.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/Renderer.h"
#include "platform/runtime/EngineSetup.h"
#include "support/HiddenWindow.h"

#include <gtest/gtest.h>

#include "support/Png.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace zv {
namespace {

using test::Picture;
using test::Pixel;

// Integer brightness from 0 to 255: the weights add up to 1000, so white stays 255, while pure red
// gives 299 * 255 / 1000 = 76.
int Luma(Pixel p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

// The real monster templates in a catacomb's darkness: a dim ambient, no lamp, no torch, and the
// level's near-black fog. What must show is what a player sees of a monster there.
class MonsterVisibility : public testing::TestWithParam<std::string_view> {
protected:
    static void SetUpTestSuite() { display_.Open("monster visibility"); }
    static void TearDownTestSuite() { display_.Close(); }

    void SetUp() override
    {
        window_ = display_.Get();
        if (window_ == nullptr) {
            GTEST_SKIP() << display_.SkipReason();
        }
        // The process id keeps test processes running at the same time out of each other's folder,
        // which TearDown deletes.
        dir_ = std::filesystem::temp_directory_path() / ("zorvane_monsters_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        Camera::SetViewportSize(window_->DrawableSize());
        EngineSetup::AddStandardSystems(engine_);
        CombatContent::RegisterTemplates(engine_);
        engine_.FindSystem<TouchControls>()->enabled = false;
        FogSettings& fog = *engine_.FindSystem<FogSettings>();
        fog.colour = {0.02f, 0.02f, 0.03f, 1.0f};
        fog.start = 4.0f;
        fog.end = 22.0f;
        Light& ambient = engine_.CreateObject("ambient").AddComponent<Light>();
        ambient.kind = LightKind::Ambient;
        ambient.colour = {0.03f, 0.03f, 0.04f, 1.0f};
        SceneObject& eye = engine_.CreateObject("eye");
        eye.tag = "MainCamera";
        eye.transform().SetPosition({0.0f, 1.6f, 0.0f});
        camera_ = &eye.AddComponent<Camera>();
        // Matching the fog's colour keeps a part wholly hidden by fog from standing out as a shape
        // against the background.
        camera_->background = fog.colour;
        renderer_ = &engine_.AddSystem(std::make_unique<Renderer>(engine_, *window_));
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when no renderer was made.
        if (renderer_ != nullptr) {
            renderer_->Shutdown();
        }
        // With an error_code, remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The monster `distance` ahead, facing the eye.
    SceneObject& Place(float distance)
    {
        const Template* monster = engine_.templates().Find(GetParam());
        EXPECT_NE(monster, nullptr);
        return engine_.Instantiate(*monster, {0.0f, 0.0f, distance}, Quat::AngleAxis(180.0f, Vec3::Up()));
    }

    Picture Shot(const std::string& name)
    {
        // The frame run here brings changes made since the last shot, such as a cleared rim, into
        // the picture.
        engine_.RunFrame(1.0f / 60.0f);
        const std::filesystem::path path = dir_ / name;
        std::string error;
        EXPECT_TRUE(renderer_->SaveScreenshot(path.string(), error)) << error;
        return test::LoadPicture(path);
    }

    // Where a point of the world lands on the screenshot, rows from the top.
    std::pair<int, int> OnScreen(const Vec3& world) const
    {
        const Vec3 screen = camera_->WorldToScreenPoint(world);
        // The camera counts rows from the bottom and the picture from the top, so row 0 becomes
        // 719 in the 720-row frame.
        return {static_cast<int>(screen.x), 720 - 1 - static_cast<int>(screen.y)};
    }

    // Searches a square of 2 * reach + 1 pixels a side, so a reach of 2 looks at 25 pixels and
    // forgives small rounding in the projection. It does not clip to the picture: the square must
    // lie within it.
    static int BrightestAround(const Picture& shot, std::pair<int, int> at, int reach)
    {
        int brightest = 0;
        for (int y = at.second - reach; y <= at.second + reach; ++y) {
            for (int x = at.first - reach; x <= at.first + reach; ++x) {
                brightest = std::max(brightest, Luma(shot.At(x, y)));
            }
        }
        return brightest;
    }

    static std::vector<MeshRenderer*> Meshes(const SceneObject& monster)
    {
        std::vector<MeshRenderer*> meshes;
        monster.GetComponentsInChildren(meshes, true);
        return meshes;
    }

    static inline test::HiddenWindow display_;
    Window* window_ = nullptr;
    Engine engine_{3};
    Camera* camera_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::filesystem::path dir_;
};

TEST_P(MonsterVisibility, EyesGlowInTheDarkAtFifteenUnits)
{
    const SceneObject& monster = Place(15.0f);
    engine_.RunFrame(1.0f / 60.0f);
    const Picture shot = Shot("eyes.png");
    int eyes = 0;
    for (const MeshRenderer* mesh : Meshes(monster)) {
        if (mesh->object().name == "Eye") {
            ++eyes;
            // At 15 units the eye is 11/18 of the way from the fog's start at 4 to its end at 22,
            // and must still reach 110.
            EXPECT_GE(BrightestAround(shot, OnScreen(mesh->transform().Position()), 2), 110) << "an eye shows";
        }
    }
    // Guards the loop above, which would check nothing if no part were named "Eye".
    EXPECT_EQ(eyes, 2);
}

// Along a row through the torso: the silhouette's pixels are bright, its middle is not, and the
// same monster without its rim is lost in the dark.
TEST_P(MonsterVisibility, RimOutlinesTheBodyAgainstTheDark)
{
    const SceneObject& monster = Place(6.0f);
    const SceneObject* body = nullptr;
    for (const MeshRenderer* mesh : Meshes(monster)) {
        if (mesh->object().name == "Torso") {
            body = &mesh->object();
        }
    }
    ASSERT_NE(body, nullptr);
    engine_.RunFrame(1.0f / 60.0f);
    const auto [centreX, row] = OnScreen(body->transform().Position());
    // Returns the greatest brightness in the row and its column, the leftmost one on a tie. The
    // bindings are captured by name with initialisers because C++17 does not let a lambda capture
    // structured bindings directly.
    const auto brightestAcross = [&, centreX = centreX, row = row](const Picture& shot) {
        int brightest = 0;
        int at = centreX;
        for (int x = centreX - 150; x <= centreX + 150; ++x) {
            if (const int luma = Luma(shot.At(x, row)); luma > brightest) {
                brightest = luma;
                at = x;
            }
        }
        return std::pair{brightest, at};
    };

    const Picture lit = Shot("rim.png");
    const auto [edge, edgeAt] = brightestAcross(lit);
    EXPECT_GE(edge, 90) << "the rim is bright";
    EXPECT_GE(std::abs(edgeAt - centreX), 8) << "at the silhouette, not the middle";
    // The limit follows the measured rim: with an edge of 90 the middle must stay below 45.
    EXPECT_LT(Luma(lit.At(centreX, row)), edge / 2) << "the body's middle stays dark";

    // Clears the rim on every mesh, not just the torso, since other parts may cross the sampled
    // row too.
    for (MeshRenderer* mesh : Meshes(monster)) {
        mesh->rim = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const Picture bare = Shot("bare.png");
    EXPECT_LT(brightestAcross(bare).first, 40) << "without the rim the scene is dark: the rim does the showing";
}

INSTANTIATE_TEST_SUITE_P(Monsters, MonsterVisibility,
                         testing::Values(CombatContent::kGhoul, CombatContent::kBrute),
                         [](const testing::TestParamInfo<std::string_view>& param) {
                             // Test names may not contain a dot, so only what follows the first
                             // one is kept. Without a dot, find gives npos, npos + 1 wraps to 0,
                             // and the whole name is used.
                             return std::string(param.param.substr(param.param.find('.') + 1));
                         });

} // namespace
} // namespace zv
