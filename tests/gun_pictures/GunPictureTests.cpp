/*
 * Renders guns through the engine and judges the pictures by counting pixels, so no reference
 * image is needed. The fixture shares one hidden window across the suite, while engine, camera and
 * renderer are made anew for each test. A test places lights and objects, then Shot runs a frame,
 * saves it as a PNG and loads it back for CountPixels. Coverage is measured against the camera's
 * background colour, and brightness through Luma.
 */
#include "combat/PistolShooter.h"
#include "content/GunModels.h"
#include "content/Primitives.h"
#include "content/combat/CombatContent.h"
#include "content/guns/GunLooks.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"
#include "platform/render/gl/Renderer.h"
#include "platform/runtime/EngineSetup.h"
#include "support/HiddenWindow.h"

#include <gtest/gtest.h>

#include "support/PictureFolder.h"
#include "support/Png.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zv {
namespace {

using test::Picture;
using test::Pixel;

constexpr Rgba kBackdrop{0.05f, 0.055f, 0.07f, 1.0f};

// The integer weights add up to 1000, which keeps the result within 0 to 255; pure green gives 587
// * 255 / 1000 = 149.
int Luma(Pixel p) { return (299 * p.r + 587 * p.g + 114 * p.b) / 1000; }

// The guns drawn by the real renderer: each look alone and large under a key light, and a pistol in
// the hand firing in a dark room. Pictures go to ZORVANE_SCREENSHOT_DIR when it is set.
class GunPictures : public testing::Test {
protected:
    static void SetUpTestSuite() { display_.Open("gun pictures"); }
    static void TearDownTestSuite() { display_.Close(); }

    void SetUp() override
    {
        window_ = display_.Get();
        // Without a window the skip returns from here and leaves renderer_ null, which is why
        // TearDown checks it.
        if (window_ == nullptr) {
            GTEST_SKIP() << display_.SkipReason();
        }
        Camera::SetViewportSize(window_->DrawableSize());
        EngineSetup::AddStandardSystems(engine_);
        CombatContent::RegisterTemplates(engine_);
        engine_.FindSystem<TouchControls>()->enabled = false;
        engine_.FindSystem<FogSettings>()->enabled = false;
        SceneObject& eye = engine_.CreateObject("eye");
        eye.tag = "MainCamera";
        camera_ = &eye.AddComponent<Camera>();
        camera_->background = kBackdrop;
        renderer_ = &engine_.AddSystem(std::make_unique<Renderer>(engine_, *window_));
        ASSERT_TRUE(renderer_->Ready()) << renderer_->Error();
    }

    void TearDown() override
    {
        if (renderer_ != nullptr) {
            // The renderer was built on the suite's window, so it is shut down here, before
            // TearDownTestSuite closes that window.
            renderer_->Shutdown();
        }
    }

    void AddLight(LightKind kind, const Rgba& colour, float intensity, const Vec3& at = Vec3::Zero(),
                  const Quat& facing = Quat::Identity())
    {
        Light& light = engine_.CreateObject("light").AddComponent<Light>();
        light.kind = kind;
        light.colour = colour;
        light.intensity = intensity;
        light.range = 8.0f;
        light.transform().SetPositionAndRotation(at, facing);
    }

    Picture Shot(const std::string& name)
    {
        // Shot moves the engine on by a frame of its own, so the picture shows the scene one frame
        // later than at the call.
        engine_.RunFrame(1.0f / 60.0f);
        const std::filesystem::path path = pictures_.Path() / name;
        std::string error;
        // ASSERT_TRUE does not compile in a function that returns a value, so a failed save is
        // recorded and loading is still tried.
        EXPECT_TRUE(renderer_->SaveScreenshot(path.string(), error)) << error;
        return test::LoadPicture(path);
    }

    static int CountPixels(const Picture& shot, auto&& keep)
    {
        int count = 0;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                count += keep(shot.At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

    static bool Backdrop(Pixel p)
    {
        // The float channel is rounded to 8 bits and a difference of 3 is let through: 0.05 gives
        // 13.25, cut to 13, so a red of 10 to 16 counts as backdrop.
        const auto near = [](int a, float b) { return std::abs(a - static_cast<int>(b * 255.0f + 0.5f)) <= 3; };
        return near(p.r, kBackdrop.r) && near(p.g, kBackdrop.g) && near(p.b, kBackdrop.b);
    }

    static inline test::HiddenWindow display_;
    Window* window_ = nullptr;
    Engine engine_{5};
    Camera* camera_ = nullptr;
    Renderer* renderer_ = nullptr;
    test::PictureFolder pictures_{"zorvane_guns_"};
};

TEST_F(GunPictures, EachLookFillsItsPictureSeenFromItsRightSide)
{
    AddLight(LightKind::Ambient, {0.7f, 0.72f, 0.8f, 1.0f}, 1.0f);
    AddLight(LightKind::Directional, {1.0f, 0.95f, 0.88f, 1.0f}, 1.6f, Vec3::Zero(), Quat::Euler(40.0f, 20.0f, 0.0f));
    AddLight(LightKind::Point, {0.7f, 0.8f, 1.0f, 1.0f}, 2.0f, {-0.8f, 0.6f, 0.6f});
    for (const GunLook& look : GunLooks::All()) {
        SceneObject& gun = GunModels::Build(engine_, "Gun", look);
        const bool pistol = look.style.kind == GunStyle::Kind::Pistol;
        // Pistols are enlarged almost twice as much as the other kinds, so that one pair of
        // coverage limits serves for both.
        const float scale = pistol ? 4.8f : 2.5f;
        const float middle = pistol ? 0.07f : 0.05f;
        // Muzzle to the right, seen a little from above and in front.
        const Quat turn = Quat::AngleAxis(-12.0f, Vec3::Forward()) * Quat::AngleAxis(-18.0f, Vec3::Right()) *
                          Quat::AngleAxis(90.0f - 35.0f, Vec3::Up());
        gun.transform().SetLocalScale({scale, scale, scale});
        // Brings the gun's local point (0, -0.04, middle) to (0, 0, 1.6) whatever the turn. For a
        // pistol the scaled offset is (0, -0.192, 0.336), which is turned and then taken from the
        // target.
        gun.transform().SetPositionAndRotation(Vec3{0.0f, 0.0f, 1.6f} - turn * Vec3{0.0f, -0.04f, middle} * scale, turn);

        const Picture shot = Shot("gun-" + [&] {
            std::string lower(look.name);
            for (char& c : lower) {
                // tolower is undefined for negative values, which a plain char can hold, hence the
                // cast to unsigned char.
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return lower;
        }() + ".png");
        const int covered = CountPixels(shot, [](Pixel p) { return !Backdrop(p); });
        // For a picture of 640 by 360, the gun must cover more than 14400 and fewer than 161280 of
        // the 230400 pixels.
        EXPECT_GT(covered, shot.width * shot.height / 16) << look.name << " is drawn large";
        EXPECT_LT(covered, shot.width * shot.height * 7 / 10) << look.name << " fits its picture";
        // The looks share one scene, so a gun left in it would be counted in the next look's
        // picture.
        gun.SetActive(false);
        engine_.Destroy(gun);
    }
}

TEST_F(GunPictures, AShotInTheHandLightsUpTheDark)
{
    AddLight(LightKind::Ambient, {0.1f, 0.1f, 0.13f, 1.0f}, 1.0f);
    const Primitives::Look stone{{0.35f, 0.33f, 0.3f, 1.0f}, SurfaceTexture::Bricks, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}};
    Primitives::SolidBox(engine_, "Floor", stone, {0.0f, -1.6f, 4.0f}, {8.0f, 0.2f, 12.0f});
    Primitives::SolidBox(engine_, "Wall", stone, {0.0f, 0.0f, 5.0f}, {8.0f, 4.0f, 0.2f});
    const Template* gunTemplate = engine_.templates().Find(CombatContent::kHound);
    ASSERT_NE(gunTemplate, nullptr);
    auto& pistol = *engine_.Instantiate(*gunTemplate, Vec3::Zero(), Quat::Identity()).GetComponent<PistolShooter>();
    engine_.RunFrame(1.0f / 60.0f);
    const Picture before = Shot("gun-idle.png");
    // The idle picture is already loaded into before, so its file can go and the firing one is
    // kept.
    std::filesystem::remove(pictures_.Path() / "gun-idle.png");

    pistol.Fire();
    // With the frame that Shot adds, the picture shows the second frame after Fire, so the flash
    // has to be visible about 33 ms after the shot.
    engine_.RunFrame(1.0f / 60.0f);
    const Picture firing = Shot("gun-firing.png");
    const auto bright = [](Pixel p) { return Luma(p) > 170; };
    EXPECT_GT(CountPixels(firing, bright), CountPixels(before, bright) + 400) << "the flash shows";
    // The lower limit of 40 picks up dim surfaces as well, so this count grows when the flash
    // lights the floor and wall.
    EXPECT_GT(CountPixels(firing, [](Pixel p) { return Luma(p) > 40; }),
              CountPixels(before, [](Pixel p) { return Luma(p) > 40; }))
        << "its light reaches the room";
}

} // namespace
} // namespace zv
