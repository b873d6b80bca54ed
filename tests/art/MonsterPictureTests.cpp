/*
 * Photographs each monster in each of four poses and checks that its body changes enough pixels
 * compared with the empty floor. The window is shared by the whole suite, while each test builds
 * its own engine, lit scene, camera and renderer around it. A test shoots the bare floor first,
 * then instantiates the monster, poses it and shoots again from the same eye, so the difference
 * between the two pictures is the monster. Where no window can be had, the tests skip.
 */
#include "combat/EnemyAi.h"
#include "content/Primitives.h"
#include "content/combat/CombatContent.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"
#include "platform/render/gl/Renderer.h"
#include "platform/runtime/EngineSetup.h"
#include "support/HiddenWindow.h"
#include "support/PictureFolder.h"
#include "support/Png.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zv {
namespace {

using test::Picture;

// The kind and pose go into both the picture's file name and the test's name, so they must suit
// both. The pose also picks the branch in Pose, where an unknown word ends up as a death.
struct PictureCase {
    std::string_view monster;
    const char* kind;
    const char* pose;
};

// One monster on a lit floor, seen from the front and a little to its side, in one pose: a picture a
// person looks at to judge the body, and the count of pixels it covers against the empty floor.
class MonsterPicture : public testing::TestWithParam<PictureCase> {
protected:
    static void SetUpTestSuite() { display_.Open("monster pictures"); }
    static void TearDownTestSuite() { display_.Close(); }

    void SetUp() override
    {
        window_ = display_.Get();
        // A skip leaves SetUp here with renderer_ still null, which TearDown has to allow for.
        if (window_ == nullptr) {
            GTEST_SKIP() << display_.SkipReason();
        }
        Camera::SetViewportSize(window_->DrawableSize());
        EngineSetup::AddStandardSystems(engine_);
        CombatContent::RegisterTemplates(engine_);
        engine_.FindSystem<TouchControls>()->enabled = false;
        FogSettings& fog = *engine_.FindSystem<FogSettings>();
        fog.colour = {0.05f, 0.05f, 0.06f, 1.0f};
        // The eye is about 2.9 units from the point it looks at, well short of 8, so fog reaches
        // only the distant floor and not the monster.
        fog.start = 8.0f;
        fog.end = 30.0f;
        const Primitives::Look stone{{0.32f, 0.3f, 0.28f, 1.0f}, SurfaceTexture::Bricks, 1.5f, {0.0f, 0.0f, 0.0f, 1.0f}};
        // Centred at -0.5 and one unit high, the slab has its top at y = 0, where the monster is
        // placed.
        Primitives::SolidBox(engine_, "Floor", stone, {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
        Light& ambient = engine_.CreateObject("Ambient").AddComponent<Light>();
        ambient.kind = LightKind::Ambient;
        ambient.colour = {0.16f, 0.16f, 0.18f, 1.0f};
        SceneObject& lamp = engine_.CreateObject("Lamp");
        lamp.transform().SetPosition({1.5f, 3.0f, 3.0f});
        Light& light = lamp.AddComponent<Light>();
        light.kind = LightKind::Point;
        light.colour = {1.0f, 0.92f, 0.8f, 1.0f};
        light.intensity = 2.2f;
        light.range = 12.0f;
        SceneObject& eye = engine_.CreateObject("Eye");
        eye.tag = "MainCamera";
        const Vec3 from{0.9f, 1.45f, 2.7f};
        const Vec3 at{0.0f, 1.0f, 0.0f};
        eye.transform().SetPositionAndRotation(from, Quat::LookRotation(at - from));
        camera_ = &eye.AddComponent<Camera>();
        // The same colour as the fog, so the far floor fades into the background.
        camera_->background = fog.colour;
        // The engine owns the renderer, and renderer_ only borrows it. If it isn't ready, the
        // assertion fails in SetUp and the test body doesn't run.
        renderer_ = &engine_.AddSystem(std::make_unique<Renderer>(engine_, *window_));
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }

    void TearDown() override
    {
        // This runs before the fixture's members are destroyed and before the suite closes the
        // window the renderer was built on.
        if (renderer_ != nullptr) {
            renderer_->Shutdown();
        }
    }

    // Runs one more frame so that the picture shows the scene as it now stands, which also moves
    // any animation on by a sixtieth of a second. The picture is read back from the saved file, so
    // the pixels compared are the ones a person sees.
    Picture Shot(const std::string& name)
    {
        engine_.RunFrame(1.0f / 60.0f);
        const std::filesystem::path path = pictures_.Path() / name;
        std::string error;
        EXPECT_TRUE(renderer_->SaveScreenshot(path.string(), error)) << error;
        return test::LoadPicture(path);
    }

    // Steps whole frames, so the time is rounded up: 0.18 s takes 11 frames, about 0.183 s.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            engine_.RunFrame(1.0f / 60.0f);
        }
    }

    void Pose(SceneObject& monster, std::string_view pose)
    {
        Animator& animator = *monster.transform().FindChild("Model")->object().GetComponent<Animator>();
        if (pose == "standing") {
            animator.SetEnabled(false);  // the pose it was built in
            Run(0.1f);
            return;
        }
        engine_.RunFrame(1.0f / 60.0f);  // it starts, and its mind takes charge of its parts
        if (pose == "running") {
            animator.Play("Run");
            Run(0.18f);
        } else if (pose == "striking") {
            animator.Play("Attack");
            Run(0.55f);
        } else {
            // The fallen pose is reached through the monster's own damage handling instead of by
            // playing a clip, with two seconds for it to play out.
            monster.GetComponent<EnemyAi>()->GetDamage(1000, false);
            Run(2.0f);
        }
    }

    // Counts the pixels whose red, green and blue differences add up to more than 24: 8 in each
    // channel isn't counted, 9, 8 and 8 is. The loops follow the size of a, so b must be at least
    // as large.
    static int Differing(const Picture& a, const Picture& b)
    {
        int count = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const auto p = a.At(x, y);
                const auto q = b.At(x, y);
                count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24 ? 1 : 0;
            }
        }
        return count;
    }

    static inline test::HiddenWindow display_;
    Window* window_ = nullptr;
    Engine engine_{5};
    Camera* camera_ = nullptr;
    Renderer* renderer_ = nullptr;
    test::PictureFolder pictures_{"zorvane_art_"};
};

TEST_P(MonsterPicture, TheBodyFillsItsPartOfThePicture)
{
    const PictureCase& c = GetParam();
    const Picture empty = Shot("empty-floor.png");
    // The pixels are already loaded, so the file can go, leaving only monster pictures from this
    // test.
    std::filesystem::remove(pictures_.Path() / "empty-floor.png");
    const Template* source = engine_.templates().Find(c.monster);
    ASSERT_NE(source, nullptr);
    SceneObject& monster = engine_.Instantiate(*source, Vec3::Zero(), Quat::AngleAxis(40.0f, Vec3::Up()));
    Pose(monster, c.pose);
    const Picture shot = Shot("monster-" + std::string(c.kind) + "-" + c.pose + ".png");
    // A standing monster three metres off covers a good share of a 1280 x 720 picture; a fallen one less.
    EXPECT_GT(Differing(empty, shot), std::string_view(c.pose) == "dead" ? 8000 : 20000);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, MonsterPicture,
    testing::Values(PictureCase{CombatContent::kGhoul, "ghoul", "standing"}, PictureCase{CombatContent::kGhoul, "ghoul", "running"},
                    PictureCase{CombatContent::kGhoul, "ghoul", "striking"}, PictureCase{CombatContent::kGhoul, "ghoul", "dead"},
                    PictureCase{CombatContent::kBrute, "brute", "standing"}, PictureCase{CombatContent::kBrute, "brute", "running"},
                    PictureCase{CombatContent::kBrute, "brute", "striking"}, PictureCase{CombatContent::kBrute, "brute", "dead"}),
    [](const testing::TestParamInfo<PictureCase>& param) {
        // Test names may hold only letters, digits and underscores, hence a name such as
        // ghoul_dead.
        return std::string(param.param.kind) + "_" + param.param.pose;
    });

} // namespace
} // namespace zv
