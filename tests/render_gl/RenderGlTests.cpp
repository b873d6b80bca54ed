#include "platform/core/Engine.h"
#include "platform/core/Quat.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/render/FogSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include "support/Png.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::Picture;
using test::Pixel;

class RenderGlTest : public test::RendererFixture {
protected:
    void AddCamera()
    {
        SceneObject& eye = engine_.CreateObject("eye");
        eye.tag = std::string(Camera::kMainTag);
        eye.AddComponent<Camera>().background = {0.02f, 0.02f, 0.03f, 1.0f};
        Light& ambient = engine_.CreateObject("ambient").AddComponent<Light>();
        ambient.kind = LightKind::Ambient;
        ambient.intensity = 0.9f;
    }

    void AddBox(const Vec3& at, Rgba colour)
    {
        auto box = std::make_shared<const Mesh>(Mesh::Box({1.0f, 1.0f, 1.0f}));
        SceneObject& object = engine_.CreateObject("box");
        object.transform().SetPosition(at);
        object.transform().SetRotation(Quat::Euler(0.0f, 20.0f, 0.0f));
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = box;
        renderer.colour = colour;
    }

    Text& AddText(std::string_view content, Vec2 centre, Vec2 size)
    {
        SceneObject& canvas = engine_.CreateObject("canvas");
        canvas.AddComponent<UiCanvas>();
        SceneObject& label = engine_.CreateObject("label", &canvas.transform());
        label.AddComponent<UiRect>().SetAnchor({0, 0}).SetAnchoredPosition(centre).SetSize(size);
        Text& text = label.AddComponent<Text>();
        text.SetText(content);
        text.fontSize = 40.0f;
        text.alignment = TextAlignment::MiddleCenter;
        return text;
    }

    Picture Shot(const std::string& name) { return test::LoadPicture(Screenshot(name)); }

    static bool Dark(Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40; }
    static bool Reddish(Pixel p) { return p.r > 120 && p.r > 2 * p.g && p.r > 2 * p.b; }

};

TEST_F(RenderGlTest, WindowHasTheContextAskedForAndDefaultSize)
{
    EXPECT_EQ(window_->DrawableSize(), (Vec2{1280.0f, 720.0f}));
    const std::string& version = window_->VersionText();
    EXPECT_EQ(window_->Gles(), test::GlesRequested());
    if (test::GlesRequested()) {
        EXPECT_TRUE(version.starts_with("OpenGL ES 3.")) << version;
    } else {
        EXPECT_NE(version.find("Core"), std::string::npos) << version;
    }
}

TEST_F(RenderGlTest, RedBoxInFrontOfCameraShowsInUprightScreenshot)
{
    AddCamera();
    AddBox({0.0f, 0.0f, 3.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    // A green box above the centre tells top from bottom in the written file.
    AddBox({0.0f, 1.1f, 3.0f}, {0.1f, 0.9f, 0.1f, 1.0f});
    const Picture shot = Shot("box.png");
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_TRUE(Reddish(shot.At(640, 360)));
    EXPECT_TRUE(Dark(shot.At(2, 2)));
    EXPECT_TRUE(Dark(shot.At(1277, 717)));
    const Pixel above = shot.At(640, 360 - 230);
    EXPECT_GT(above.g, 2 * above.r) << "the green box should be in the upper half of the image";
}

// High draws straight into the window, whose picture is gone after a swap: the screenshot must
// draw the frame again rather than read what the swap left behind.
TEST_F(RenderGlTest, ScreenshotShowsTheSceneAtEveryLevelBeforeAndAfterTheSwap)
{
    AddCamera();
    AddBox({0.0f, 0.0f, 3.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        quality_->SetLevel(level);
        for (const bool swapped : {false, true}) {
            engine_.RunFrame(1.0f / 60.0f);
            if (swapped) {
                window_->Swap();
            }
            const fs::path path = dir_ / ("level" + std::to_string(level) + (swapped ? "_swapped.png" : ".png"));
            std::string error;
            ASSERT_TRUE(renderer_->SaveScreenshot(path.string(), error)) << error;
            const Picture shot = test::LoadPicture(path);
            ASSERT_EQ(shot.width, 1280);
            EXPECT_TRUE(Reddish(shot.At(640, 360))) << "level " << level << (swapped ? " after the swap" : "");
            EXPECT_TRUE(Dark(shot.At(2, 2))) << "level " << level;
        }
    }
}

// Lamps are chosen per object on the CPU: one reaching only the left box must light it alone, and
// a lamp off to the side must still light a wide floor whose bounds its range reaches.
TEST_F(RenderGlTest, PointLampLightsOnlyTheObjectsItsRangeReaches)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    AddBox({-1.2f, 0.0f, 4.0f}, {0.9f, 0.9f, 0.9f, 1.0f});
    AddBox({1.2f, 0.0f, 4.0f}, {0.9f, 0.9f, 0.9f, 1.0f});
    auto slab = std::make_shared<const Mesh>(Mesh::Box({40.0f, 0.2f, 40.0f}));
    SceneObject& floor = engine_.CreateObject("floor");
    floor.transform().SetPosition({0.0f, -1.5f, 0.0f});
    MeshRenderer& floorRenderer = floor.AddComponent<MeshRenderer>();
    floorRenderer.mesh = slab;
    floorRenderer.colour = {0.9f, 0.9f, 0.9f, 1.0f};
    SceneObject& lamp = engine_.CreateObject("lamp");
    lamp.transform().SetPosition({-1.2f, 0.0f, 2.6f});
    Light& light = lamp.AddComponent<Light>();
    light.kind = LightKind::Point;
    light.range = 2.0f;
    light.intensity = 2.0f;

    const Picture shot = Shot("lamps.png");
    const auto brightness = [](Pixel p) { return p.r + p.g + p.b; };
    const Pixel left = shot.At(640 - 240, 360);
    const Pixel right = shot.At(640 + 240, 360);
    EXPECT_GT(brightness(left), 150) << "the lamp should light the box it reaches";
    EXPECT_LT(brightness(right), 20) << "the far box is out of the lamp's range";
    int litFloor = 0;
    for (int x = 300; x < 700; x += 10) {
        litFloor += brightness(shot.At(x, 700)) > 30 ? 1 : 0;
    }
    EXPECT_GT(litFloor, 0) << "the floor's bounds are within the lamp's range";
}

// Spot and point lamps share one list per object; the torch here comes ninth on the box's list,
// past the first word of lamp bits, and lights only what lies in its cone.
TEST_F(RenderGlTest, SpotLampLightsItsConeEvenAfterEightOtherLamps)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    AddBox({-1.2f, 0.0f, 4.0f}, {0.9f, 0.9f, 0.9f, 1.0f});
    AddBox({1.2f, 0.0f, 4.0f}, {0.9f, 0.9f, 0.9f, 1.0f});
    for (int i = 0; i < 8; ++i) {
        SceneObject& dark = engine_.CreateObject("dark lamp");
        dark.transform().SetPosition({static_cast<float>(i) - 3.5f, 2.0f, 4.0f});
        Light& light = dark.AddComponent<Light>();
        light.kind = LightKind::Point;
        light.range = 12.0f;  // reaches both boxes and comes first on their lists
        light.intensity = 0.0f;
    }
    SceneObject& torch = engine_.CreateObject("torch");
    torch.transform().SetPosition({-1.2f, 0.0f, 1.5f});
    Light& beam = torch.AddComponent<Light>();
    beam.kind = LightKind::Spot;
    beam.range = 5.0f;
    beam.intensity = 3.0f;
    beam.spotAngle = 30.0f;

    const Picture shot = Shot("torch.png");
    const auto brightness = [](Pixel p) { return p.r + p.g + p.b; };
    EXPECT_GT(brightness(shot.At(640 - 240, 360)), 150) << "the box in the cone should be lit";
    EXPECT_LT(brightness(shot.At(640 + 240, 360)), 20) << "the box outside the cone is in range but unlit";
}

// A wall 4 m wide and high facing the camera at depth 6; gridded in 2 m squares and lit at its
// vertices, or one square a face and lit per pixel.
MeshRenderer& AddWall(Engine& engine, float x, bool vertexLit)
{
    const std::array<int, 3> divisions = vertexLit ? std::array<int, 3>{2, 2, 1} : std::array<int, 3>{1, 1, 1};
    SceneObject& wall = engine.CreateObject("wall");
    wall.transform().SetPosition({x, 0.0f, 6.0f});
    wall.transform().SetLocalScale({4.0f, 4.0f, 0.2f});
    MeshRenderer& renderer = wall.AddComponent<MeshRenderer>();
    renderer.mesh = std::make_shared<const Mesh>(Mesh::UnitBoxCell({1, 1, 1}, {0, 0, 0}, divisions));
    renderer.colour = {0.9f, 0.9f, 0.9f, 1.0f};
    renderer.vertexLit = vertexLit;
    return renderer;
}

// Where a point on the walls' front face (depth 5.9) lands in a screenshot.
Pixel OnWall(const Picture& shot, float x, float y)
{
    const float perUnit = 360.0f / (5.9f * std::tan(30.0f * std::numbers::pi_v<float> / 180.0f));
    return shot.At(static_cast<int>(640.0f + x * perUnit), static_cast<int>(360.0f - y * perUnit));
}

void AddLamp(Engine& engine, LightKind kind, const Vec3& at, float range, float intensity)
{
    SceneObject& lamp = engine.CreateObject("lamp");
    lamp.transform().SetPosition(at);
    Light& light = lamp.AddComponent<Light>();
    light.kind = kind;
    light.range = range;
    light.intensity = intensity;
    light.spotAngle = 30.0f;
}

int Brightness(Pixel p) { return p.r + p.g + p.b; }

// The same lamp before each of two walls: the one lit at its vertices shows what per-pixel light
// shows, exactly where a vertex lies and near it between them.
TEST_F(RenderGlTest, SurfaceLitAtItsVerticesMatchesOneLitPerPixel)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    AddWall(engine_, -2.2f, false);
    AddWall(engine_, 2.2f, true);
    AddLamp(engine_, LightKind::Point, {-2.2f, 0.0f, 4.0f}, 8.0f, 1.5f);
    AddLamp(engine_, LightKind::Point, {2.2f, 0.0f, 4.0f}, 8.0f, 1.5f);

    const Picture shot = Shot("vertex_lit.png");
    for (const float offset : {0.0f, 0.8f}) {
        SCOPED_TRACE(testing::Message() << offset << " m from the middle");
        const int perPixel = Brightness(OnWall(shot, -2.2f + offset, offset));
        const int atVertices = Brightness(OnWall(shot, 2.2f + offset, offset));
        EXPECT_GT(perPixel, 150);
        EXPECT_NEAR(atVertices, perPixel, offset == 0.0f ? 12 : perPixel / 5);
    }
}

// Between the vertices of a surface lit at them, a narrow beam and a short lamp would light no
// vertex at all: they are lit per pixel.
TEST_F(RenderGlTest, SpotAndShortLampsLightASurfaceLitAtItsVerticesPerPixel)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    AddWall(engine_, 0.0f, true);
    // Both aimed at the middle of a grid square, a metre and more from any vertex.
    AddLamp(engine_, LightKind::Spot, {-1.0f, 1.0f, 5.0f}, 5.0f, 3.0f);
    AddLamp(engine_, LightKind::Point, {1.0f, -1.0f, 5.4f}, 1.5f, 3.0f);

    const Picture shot = Shot("vertex_lit_lamps.png");
    EXPECT_GT(Brightness(OnWall(shot, -1.0f, 1.0f)), 150) << "the beam's spot";
    EXPECT_LT(Brightness(OnWall(shot, -1.0f, 0.3f)), 20) << "outside the beam";
    EXPECT_GT(Brightness(OnWall(shot, 1.0f, -1.0f)), 150) << "under the short lamp";
    EXPECT_LT(Brightness(OnWall(shot, 0.0f, 0.0f)), 20) << "the vertex between them, out of both";
}

// A beam reaching into one end of a wide wall lights that end although the wall's middle lies
// outside the cone: what a spot lamp reaches is judged from the wall's whole extent. A wall lit at
// its vertices takes the beam its own way, and shows what per-pixel light shows.
TEST_F(RenderGlTest, SpotLampLightsTheEndOfAWideWallItsConeReaches)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<int> litEnd;
    for (const bool vertexLit : {false, true}) {
        SCOPED_TRACE(vertexLit ? "lit at its vertices" : "lit per pixel");
        MeshRenderer& wall = AddWall(engine_, 0.0f, vertexLit);
        wall.transform().SetLocalScale({16.0f, 4.0f, 0.2f});
        SceneObject& torch = engine_.CreateObject("torch");
        // From behind the eye towards x = 5 on the wall: the wall's middle is 17 degrees off the
        // beam's axis, outside its 15-degree half cone.
        torch.transform().SetPositionAndRotation({0.0f, 0.0f, -10.0f}, Quat::LookRotation({5.0f, 0.0f, 16.0f}));
        Light& beam = torch.AddComponent<Light>();
        beam.kind = LightKind::Spot;
        beam.range = 25.0f;
        beam.intensity = 3.0f;
        beam.spotAngle = 30.0f;

        const Picture shot = Shot(vertexLit ? "wide_wall_vertex.png" : "wide_wall.png");
        litEnd.push_back(Brightness(OnWall(shot, 5.0f, 0.0f)));
        EXPECT_GT(litEnd.back(), 60) << "the end in the beam";
        EXPECT_LT(Brightness(OnWall(shot, -5.0f, 0.0f)), 20) << "the other end";
        engine_.Destroy(wall.object());
        engine_.Destroy(torch);
        engine_.RunFrame(1.0f / 60.0f);
    }
    ASSERT_EQ(litEnd.size(), 2u);
    EXPECT_NEAR(litEnd[1], litEnd[0], litEnd[0] / 10);
}

// Small things are lit at their vertices without being gridded for it, long ones are not: a lamp
// over the middle of a 10 m bar lights the middle, which no vertex of the bar comes near.
TEST_F(RenderGlTest, SmallThingsAreLitAtTheirVerticesAndLongOnesPerPixel)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    AddBox({-1.5f, 1.0f, 7.0f}, {0.9f, 0.9f, 0.9f, 1.0f});
    SceneObject& bar = engine_.CreateObject("bar");
    bar.transform().SetPosition({0.0f, 0.0f, 6.0f});
    bar.transform().SetLocalScale({10.0f, 0.3f, 0.3f});
    MeshRenderer& barRenderer = bar.AddComponent<MeshRenderer>();
    barRenderer.mesh = std::make_shared<const Mesh>(Mesh::Box({1.0f, 1.0f, 1.0f}));
    barRenderer.colour = {0.9f, 0.9f, 0.9f, 1.0f};
    AddLamp(engine_, LightKind::Point, {0.0f, 0.6f, 5.4f}, 5.5f, 2.0f);

    const Picture shot = Shot("small_and_long.png");
    EXPECT_GT(Brightness(OnWall(shot, 0.0f, 0.0f)), 150) << "the bar under the lamp";
    EXPECT_LT(Brightness(OnWall(shot, 4.5f, 0.0f)), 30) << "the bar's end, at the lamp's reach";
    // The box's face is half a metre further than the bar's: its middle shows nearer the centre.
    EXPECT_GT(Brightness(OnWall(shot, -1.5f * 5.9f / 6.5f, 1.0f * 5.9f / 6.5f)), 60) << "the small box beside the lamp";
    EXPECT_EQ(renderer_->LastFrame().meshPrograms, 2) << "one program per pixel for the bar, one at vertices for the box";
}

// Switching a torch on and off changes how surfaces lit at their vertices are drawn; the programs
// for the way no longer drawn are let go rather than kept beside the new ones.
TEST_F(RenderGlTest, TogglingATorchKeepsOnlyTheVertexLitProgramsItsFramesUse)
{
    SceneObject& eye = engine_.CreateObject("eye");
    eye.tag = std::string(Camera::kMainTag);
    eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
    AddWall(engine_, 0.0f, true);
    AddLamp(engine_, LightKind::Point, {0.0f, 0.0f, 4.0f}, 8.0f, 1.0f);
    SceneObject& torch = engine_.CreateObject("torch");
    Light& beam = torch.AddComponent<Light>();
    beam.kind = LightKind::Spot;
    beam.range = 10.0f;
    beam.intensity = 3.0f;
    beam.spotAngle = 30.0f;

    std::vector<int> resident;
    for (const bool on : {false, true, false, true}) {
        torch.SetActive(on);
        engine_.RunFrame(1.0f / 60.0f);
        resident.push_back(renderer_->LastFrame().meshPrograms);
    }
    // With the torch on, the programs lit at the vertices alone stay for what its cone misses.
    EXPECT_EQ(resident, (std::vector<int>{1, 2, 1, 2}));
    const Picture lit = Shot("torch_on.png");
    torch.SetActive(false);
    const Picture unlit = Shot("torch_off.png");
    EXPECT_GT(Brightness(OnWall(lit, 0.0f, 0.0f)), Brightness(OnWall(unlit, 0.0f, 0.0f)) + 60);
}

TEST_F(RenderGlTest, TextWidgetPutsPixelsWhereItStands)
{
    Text& text = AddText("", {640.0f, 200.0f}, {600.0f, 80.0f});
    const Picture empty = Shot("empty.png");
    text.SetText("Åland, Curaçao, Côte d'Ivoire");
    const Picture written = Shot("text.png");
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < 720; y += 2) {
        for (int x = 0; x < 1280; x += 2) {
            const Pixel a = empty.At(x, y);
            const Pixel b = written.At(x, y);
            const bool changed = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            const bool inside = x >= 340 && x < 940 && y >= 720 - 240 && y < 720 - 160;
            (changed ? (inside ? changedInside : changedOutside) : x) += 1;
        }
    }
    EXPECT_GT(changedInside, 300);
    EXPECT_EQ(changedOutside, 0);
}

TEST_F(RenderGlTest, FullBloodOverlayReddensTheEdgesOnly)
{
    AddCamera();
    BloodOverlay::floorIntensity = 1.0f;
    const Picture shot = Shot("blood.png");
    for (const auto& [x, y] : {std::pair{2, 360}, std::pair{1277, 360}, std::pair{640, 2}, std::pair{640, 717},
                              std::pair{3, 3}}) {
        EXPECT_TRUE(Reddish(shot.At(x, y))) << x << "," << y;
    }
    EXPECT_TRUE(Dark(shot.At(640, 360)));
}

TEST_F(RenderGlTest, QualityLevelSwitchesResizeTheSceneBufferAtOnce)
{
    AddCamera();
    AddBox({0.0f, 0.0f, 3.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    struct Case {
        int level;
        Vec2 scene;
        bool multisampled;
    };
    // The shipped levels do not multisample; a level that asks for it gets it.
    quality_->levels[1].antiAliasingSamples = 2;
    for (const Case& c : {Case{0, {768.0f, 432.0f}, false}, Case{1, {1024.0f, 576.0f}, true},
                          Case{2, {1280.0f, 720.0f}, false}, Case{0, {768.0f, 432.0f}, false}}) {
        quality_->SetLevel(c.level);
        EXPECT_EQ(renderer_->SceneBufferSize(), c.scene) << "level " << c.level;
        EXPECT_EQ(renderer_->AntiAliasingSamples() > 1, c.multisampled) << "level " << c.level;
        const Picture shot = Shot("quality" + std::to_string(c.level) + ".png");
        EXPECT_EQ(shot.width, 1280);
        EXPECT_TRUE(Reddish(shot.At(640, 360))) << "level " << c.level;
    }
}

// The drift (quality 2) moves the density by at most 30%: a box past the fog's end (or deep in an
// exponential fog) stays mostly fog, and one near the eye stays clear, wherever the drift stands.
TEST_F(RenderGlTest, FogHidesFarBoxesAndLeavesNearOnesClearAtEveryQuality)
{
    struct Case {
        FogMode mode;
        float density;
        int nearBlueBelow;   // exponential fog thickens from the eye on
    };
    FogSettings& fog = *engine_.FindSystem<FogSettings>();
    fog.enabled = true;
    fog.colour = {0.0f, 0.0f, 1.0f, 1.0f};
    fog.start = 4.0f;
    fog.end = 10.0f;
    AddCamera();
    AddBox({-1.2f, 0.0f, 3.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    AddBox({6.0f, 0.0f, 30.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
    for (const Case& c : {Case{FogMode::Linear, 0.0f, 40}, Case{FogMode::Exponential, 0.08f, 100}}) {
        fog.mode = c.mode;
        fog.density = c.density;
        for (const int level : {0, 2}) {
            quality_->SetLevel(level);
            for (const float time : {0.0f, 40.0f}) {
                engine_.clock.time = time;
                const Picture shot = Shot("fog" + std::to_string(level) + ".png");
                const Pixel near = shot.At(640 - 250, 360);
                const Pixel far = shot.At(640 + 125, 360);
                const std::string where = "density " + std::to_string(c.density) + ", level " +
                                          std::to_string(level) + ", time " + std::to_string(time);
                EXPECT_TRUE(Reddish(near) && near.b < c.nearBlueBelow) << where << ": near blue " << near.b;
                EXPECT_GT(far.b, 150) << where;
                EXPECT_LT(far.r, 90) << where;
            }
        }
    }
}

// Bright pixels near the centre of the frame, where the effects below are put.
int BrightNearCentre(const Picture& shot)
{
    int bright = 0;
    for (int y = 260; y < 460; y += 2) {
        for (int x = 540; x < 740; x += 2) {
            const Pixel p = shot.At(x, y);
            bright += p.r + p.g + p.b > 300 ? 1 : 0;
        }
    }
    return bright;
}

TEST_F(RenderGlTest, LiveParticleEffectAndCrosshairPutPixelsOnScreen)
{
    AddCamera();
    EXPECT_EQ(BrightNearCentre(Shot("nothing.png")), 0);

    SceneObject& sparks = engine_.CreateObject("sparks");
    sparks.transform().SetPosition({0.0f, 0.0f, 3.0f});
    ParticleEffect& effect = sparks.AddComponent<ParticleEffect>();
    effect.burstCount = 40;
    effect.gravityScale = 0.0f;
    effect.speedMin = effect.speedMax = 0.0f;
    effect.lifetimeMin = effect.lifetimeMax = 5.0f;
    effect.emitRadius = 0.4f;
    effect.startSize = effect.endSize = 0.3f;
    effect.startColour = effect.endColour = {1.0f, 0.9f, 0.6f, 1.0f};
    effect.additive = true;
    effect.Play();
    const int lit = BrightNearCentre(Shot("sparks.png"));
    EXPECT_GT(lit, 100);
    EXPECT_GT(renderer_->LastFrame().effectQuads, 0);

    sparks.SetActive(false);
    EXPECT_EQ(BrightNearCentre(Shot("sparks_off.png")), 0);

    engine_.CreateObject("crosshair").AddComponent<Crosshair>();
    EXPECT_GT(BrightNearCentre(Shot("crosshair.png")), 10);
}

} // namespace
} // namespace zv
