/*
 * Builds the list of items to draw for small scenes and checks what it holds: what is culled by
 * view, fog or state, which lamps reach an item, which shading program it gets, and the drawing
 * order. Scene creates the objects, Build feeds the live renderers and lights to the draw list,
 * and the lookups then read the result of that latest Build. Lamps reach an item as slot numbers
 * packed into two words, which LampsInWord turns back into positions. The renderer and light lists
 * are static, so each test keeps one Scene alive at a time.
 */
#include "support/AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Quat.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zv {
namespace {

// A scene without a window: an eye at the origin looking along +z at 1280x720, and the meshes and
// lamps a case adds, put into a draw list the way the renderer does each frame.
class Scene {
public:
    Scene()
    {
        Camera::SetViewportSize({1280.0f, 720.0f});
        camera_ = &engine_.CreateObject("eye").AddComponent<Camera>();
    }

    MeshRenderer& AddBox(const std::string& name, const Vec3& at, float size, float alpha = 1.0f,
                         SurfaceTexture texture = SurfaceTexture::Plain)
    {
        // Each box gets a mesh of its own, so boxes made here share none; a test about grouping by
        // mesh uses AddMesh with a shared one.
        return AddMesh(name, std::make_shared<const Mesh>(Mesh::Box({size, size, size})), at, alpha, texture);
    }

    MeshRenderer& AddMesh(const std::string& name, std::shared_ptr<const Mesh> mesh, const Vec3& at,
                          float alpha = 1.0f, SurfaceTexture texture = SurfaceTexture::Plain)
    {
        SceneObject& object = engine_.CreateObject(name);
        object.transform().SetPosition(at);
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = std::move(mesh);
        // Alpha is what sends an item to the blended part of the list: even 0.99 is sorted there.
        renderer.colour.a = alpha;
        renderer.texture = texture;
        return renderer;
    }

    Light& AddLamp(LightKind kind, const Vec3& at, float range, const Vec3& facing = Vec3::Forward())
    {
        SceneObject& object = engine_.CreateObject("lamp");
        object.transform().SetPosition(at);
        object.transform().SetRotation(Quat::LookRotation(facing));
        Light& light = object.AddComponent<Light>();
        light.kind = kind;
        light.range = range;
        return light;
    }

    const DrawList& Build(float fogHidesBeyond = std::numeric_limits<float>::infinity())
    {
        // The matrix is taken from the camera at each call. An infinite fog distance hides
        // nothing. The returned list is the one member, refilled by the next Build, so items found
        // earlier must not be used after it.
        const Transform& view = camera_->transform();
        list_.Build({view.Position(), view.Forward(), camera_->ViewProjectionMatrix(), fogHidesBeyond},
                    MeshRenderer::Live(), Light::Live());
        return list_;
    }

    const DrawItem* ItemOf(const MeshRenderer& renderer) const
    {
        const auto items = list_.Items();
        // Compares addresses, so it finds this very renderer even if names repeat; null means the
        // item was left out.
        const auto found = std::find_if(items.begin(), items.end(),
                                        [&renderer](const DrawItem& item) { return item.renderer == &renderer; });
        return found != items.end() ? &*found : nullptr;
    }

    std::vector<std::string> DrawnNames() const
    {
        std::vector<std::string> names;
        for (const DrawItem& item : list_.Items()) {
            names.push_back(item.renderer->object().name);
        }
        return names;
    }

    // The positions of the lamps listed in one of an item's lamp words, in slot order.
    std::vector<Vec3> LampsInWord(const DrawItem& item, std::size_t word) const
    {
        std::vector<Vec3> lamps;
        const auto& positions = list_.Lights().LampPositions();
        // Each word holds up to eight slot numbers of four bits, lowest first, and 0 ends the
        // list, so lamps count from slot 1. 0x31 gives slots 1 and 3, whose positions begin at
        // floats 4 and 12, four floats to a slot.
        for (std::uint32_t slots = item.lamps[word]; (slots & 15u) != 0; slots >>= 4) {
            const auto at = static_cast<std::size_t>(4 * (slots & 15u));
            lamps.push_back({positions[at], positions[at + 1], positions[at + 2]});
        }
        return lamps;
    }

    const DrawList& List() const { return list_; }

private:
    Engine engine_;
    Camera* camera_ = nullptr;
    DrawList list_;
};

bool Near(const Vec3& a, const Vec3& b) { return Vec3::Distance(a, b) < 1e-4f; }

bool Holds(const std::vector<Vec3>& lamps, const Vec3& at)
{
    return std::any_of(lamps.begin(), lamps.end(), [&at](const Vec3& p) { return Near(p, at); });
}

const Vec3 kBack{0.0f, 0.0f, -1.0f};

TEST(DrawList, KeepsWhatTheCameraCanSee)
{
    // A box's extent decides, not its centre. Two boxes stand at x = -12: the one of size 1 ends
    // at -11.5, outside the view, while the one of size 6 comes in to -9. Likewise the box at
    // depth 505 begins at 499, before the far plane, and the one at 520 begins at 519.5, beyond
    // it.
    struct Case {
        const char* name;
        Vec3 at;
        float size;
        bool seen;
    };
    // At a depth of 10 the view reaches about 5.8 up and down and 10.3 to either side.
    const Case cases[] = {
        {"ahead", {0.0f, 0.0f, 10.0f}, 1.0f, true},
        {"behind", {0.0f, 0.0f, -10.0f}, 1.0f, false},
        {"round the eye", {0.0f, 0.0f, 0.0f}, 2.0f, true},
        {"past the left edge", {-12.0f, 0.0f, 10.0f}, 1.0f, false},
        {"across the left edge", {-12.0f, 0.0f, 10.0f}, 6.0f, true},
        {"above the top edge", {0.0f, 7.0f, 10.0f}, 1.0f, false},
        {"just inside the bottom edge", {0.0f, -5.6f, 10.0f}, 0.5f, true},
        {"beyond the far plane", {0.0f, 0.0f, 520.0f}, 1.0f, false},
        {"across the far plane", {0.0f, 0.0f, 505.0f}, 12.0f, true},
        {"behind the near plane", {0.0f, 0.0f, -0.5f}, 0.2f, false},
    };
    Scene scene;
    for (const Case& c : cases) {
        scene.AddBox(c.name, c.at, c.size);
    }
    scene.Build();
    const std::vector<std::string> drawn = scene.DrawnNames();
    for (const Case& c : cases) {
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), c.name) != drawn.end(), c.seen) << c.name;
    }
}

TEST(DrawList, LeavesOutWhatTheFogHidesWhollyButForWhatGlows)
{
    // What counts is the straight distance from the eye to the nearest point. The box at (14, 0,
    // 28) has it at (13.5, 0, 27.5), about 30.6 away and so hidden, though its depth alone is
    // under 30. At depth 32, size 1 starts at 31.5 and goes, size 6 starts at 29 and stays.
    struct Case {
        const char* name;
        Vec3 at;
        float size;
        bool glows;
        bool drawn;
    };
    // The fog is whole from 30 on; a box's nearest face decides, not its middle.
    const Case cases[] = {
        {"inside the fog", {0.0f, 0.0f, 25.0f}, 1.0f, false, true},
        {"past it", {0.0f, 0.0f, 32.0f}, 1.0f, false, false},
        {"reaching back into it", {0.0f, 0.0f, 32.0f}, 6.0f, false, true},
        {"past it to the side", {14.0f, 0.0f, 28.0f}, 1.0f, false, false},
        {"glowing past it", {0.0f, 0.0f, 40.0f}, 1.0f, true, true},
    };
    Scene scene;
    for (const Case& c : cases) {
        MeshRenderer& box = scene.AddBox(c.name, c.at, c.size);
        if (c.glows) {
            box.emissive = {0.8f, 0.1f, 0.1f, 1.0f};
        }
    }
    scene.Build(30.0f);
    const std::vector<std::string> drawn = scene.DrawnNames();
    for (const Case& c : cases) {
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), c.name) != drawn.end(), c.drawn) << c.name;
    }
    // Shows that the boxes missing above were hidden by the fog and not by the edge of the view.
    scene.Build();
    EXPECT_EQ(scene.DrawnNames().size(), std::size(cases)) << "without fog everything in view is drawn";
}

TEST(DrawList, SkipsRenderersWithoutTrianglesOrSwitchedOff)
{
    Scene scene;
    // All four stand in the same visible spot, so the state of each is the sole reason for it
    // being skipped.
    scene.AddBox("no mesh", {0.0f, 0.0f, 5.0f}, 1.0f).mesh.reset();
    scene.AddBox("empty mesh", {0.0f, 0.0f, 5.0f}, 1.0f).mesh = std::make_shared<const Mesh>();
    scene.AddBox("switched off", {0.0f, 0.0f, 5.0f}, 1.0f).SetEnabled(false);
    scene.AddBox("box", {0.0f, 0.0f, 5.0f}, 1.0f);
    scene.Build();
    EXPECT_EQ(scene.DrawnNames(), std::vector<std::string>{"box"});
}

TEST(DrawList, ListsTheLampsWhoseRangeAndConeReachAnItem)
{
    // The nearest face is 3 away from the lamp at depth 1, so a range of 3.5 reaches it and 2.9
    // does not. Past the corner (2, 2, 8), the lamp at (3, 3, 9) is 1.73 away, within its range of
    // 2, and the one at (3.5, 3.5, 9.5) is 2.6 away. The grazing spot points 19.3 degrees aside
    // while the box begins at 21.8, so its axis misses and the cone's width reaches.
    struct Case {
        const char* name;
        LightKind kind;
        Vec3 at;
        float range;
        Vec3 facing;
        bool reaches;
    };
    // The box spans 4..8 in depth and -2..2 across; lit per pixel, its two words are one list.
    const Case cases[] = {
        {"point within range of the nearest face", LightKind::Point, {0.0f, 0.0f, 1.0f}, 3.5f, Vec3::Forward(), true},
        {"point short of the nearest face", LightKind::Point, {0.0f, 0.0f, 1.0f}, 2.9f, Vec3::Forward(), false},
        {"point near a corner, far from the centre", LightKind::Point, {3.0f, 3.0f, 9.0f}, 2.0f, Vec3::Forward(), true},
        {"point past a corner", LightKind::Point, {3.5f, 3.5f, 9.5f}, 2.0f, Vec3::Forward(), false},
        {"point without range", LightKind::Point, {0.0f, 0.0f, 6.0f}, 0.0f, Vec3::Forward(), false},
        {"spot aimed at it", LightKind::Spot, {0.0f, 0.0f, -4.0f}, 20.0f, Vec3::Forward(), true},
        {"spot aimed away", LightKind::Spot, {0.0f, 0.0f, -3.0f}, 20.0f, kBack, false},
        {"spot aimed aside, its cone grazing it", LightKind::Spot, {-6.0f, 0.0f, -2.0f}, 20.0f,
         Vec3{0.35f, 0.0f, 1.0f}.Normalized(), true},
        {"spot aimed well aside", LightKind::Spot, {-6.0f, 0.0f, -2.0f}, 20.0f, Vec3{-0.3f, 0.0f, 1.0f}.Normalized(),
         false},
        {"spot inside it, aimed away", LightKind::Spot, {0.0f, 0.0f, 6.0f}, 5.0f, kBack, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const MeshRenderer& box = scene.AddBox("box", {0.0f, 0.0f, 6.0f}, 4.0f);
        scene.AddLamp(c.kind, c.at, c.range, c.facing);
        scene.Build();
        const DrawItem* item = scene.ItemOf(box);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->vertexLit);
        EXPECT_EQ(Holds(scene.LampsInWord(*item, 0), c.at), c.reaches);
        EXPECT_TRUE(scene.LampsInWord(*item, 1).empty());
    }
}

TEST(DrawList, KeepsTheLampsWhoseReachEndsNearestTheEyeUpToEachKindsLimit)
{
    Scene scene;
    const MeshRenderer& wall = scene.AddBox("wall", {0.0f, 0.0f, 8.0f}, 6.0f);
    // Ranking goes by distance less range, smallest first. These eight run from 5.4 - 12 = -6.6 to
    // 11.6 - 12 = -0.4.
    std::vector<Vec3> ordinary;
    for (int i = 0; i < 8; ++i) {
        ordinary.push_back({-3.5f + static_cast<float>(i), 1.0f, 4.0f + static_cast<float>(i)});
    }
    // Added far to near: the slots follow the reach, not the order lamps came alive in.
    for (auto lamp = ordinary.rbegin(); lamp != ordinary.rend(); ++lamp) {
        scene.AddLamp(LightKind::Point, *lamp, 12.0f);
    }
    const Vec3 farButLong{0.0f, 2.0f, 30.0f};
    const Vec3 nearButShort{0.0f, 0.0f, 4.5f};
    // 30.1 - 40 = -9.9 puts the distant lamp ahead of the other points, while the close one, at
    // 4.5 - 1 = 3.5, comes last. Ten point lamps thus compete for eight places, and the close one
    // and the farthest ordinary one lose.
    scene.AddLamp(LightKind::Point, farButLong, 40.0f);
    scene.AddLamp(LightKind::Point, nearButShort, 1.0f);
    const Vec3 torch{0.0f, 0.0f, 0.5f};
    const Vec3 secondSpot{1.0f, 0.0f, 1.0f};
    const Vec3 farSpot{0.0f, 4.0f, -9.0f};
    // The spots rank apart from the points: -29.5 for the torch, -28.6 for the second and about
    // -10 for the one behind, which drops out as there are two places.
    scene.AddLamp(LightKind::Spot, farSpot, 20.0f);
    scene.AddLamp(LightKind::Spot, torch, 30.0f);
    scene.AddLamp(LightKind::Spot, secondSpot, 30.0f);
    scene.Build();

    const FrameLights& lights = scene.List().Lights();
    EXPECT_EQ(lights.PointCount(), FrameLights::kMaxPointLights);
    EXPECT_EQ(lights.SpotCount(), FrameLights::kMaxSpotLights);
    EXPECT_EQ(lights.LampCount(), FrameLights::kLampSlots);
    const DrawItem* item = scene.ItemOf(wall);
    ASSERT_NE(item, nullptr);
    std::vector<Vec3> reaching = scene.LampsInWord(*item, 0);
    EXPECT_EQ(reaching.size(), static_cast<std::size_t>(LampList::kSlotsPerWord)) << "a pixel-lit item fills one word";
    const std::vector<Vec3> second = scene.LampsInWord(*item, 1);
    // Eight points and two spots reach the wall, more than one word holds, so the rest are listed
    // in the second word.
    reaching.insert(reaching.end(), second.begin(), second.end());
    EXPECT_EQ(reaching.size(), 10u);
    EXPECT_TRUE(Holds(reaching, farButLong));
    EXPECT_FALSE(Holds(reaching, nearButShort));
    EXPECT_FALSE(Holds(reaching, ordinary.back())) << "the ordinary lamp farthest from the eye makes way";
    for (std::size_t i = 0; i + 1 < ordinary.size(); ++i) {
        EXPECT_TRUE(Holds(reaching, ordinary[i])) << "ordinary lamp " << i;
    }
    EXPECT_TRUE(Holds(reaching, torch));
    EXPECT_TRUE(Holds(reaching, secondSpot));
    EXPECT_FALSE(Holds(reaching, farSpot));
}

// A small box is lit at its vertices: long point lamps are added there, and spot and short lamps
// still per pixel, which decides the one vertex shading of the frame.
TEST(DrawList, SplitsVertexAndPixelLampsAndChoosesTheFramesVertexShading)
{
    const Vec3 longPoint{0.0f, 2.0f, 5.0f};
    const Vec3 shortPoint{0.0f, -1.0f, 5.0f};
    const Vec3 torch{0.0f, 0.0f, 0.5f};
    // For an item lit at its vertices the two words mean different things: the first lists lamps
    // added at the vertices, the second those worked out per pixel. An item lit per pixel uses
    // both as one list.
    struct Case {
        const char* name;
        std::vector<std::pair<LightKind, Vec3>> lamps;
        MeshShading shading;
        std::vector<Vec3> atVertices;
        std::vector<Vec3> perPixel;
    };
    const Case cases[] = {
        {"no lamps", {}, MeshShading::VertexLit, {}, {}},
        {"a long point lamp", {{LightKind::Point, longPoint}}, MeshShading::VertexLit, {longPoint}, {}},
        {"the torch alone", {{LightKind::Spot, torch}}, MeshShading::VertexBeamLit, {}, {torch}},
        {"the torch and a long lamp", {{LightKind::Spot, torch}, {LightKind::Point, longPoint}},
         MeshShading::VertexBeamLit, {longPoint}, {torch}},
        {"a short point lamp", {{LightKind::Point, shortPoint}}, MeshShading::VertexAndPixelLit, {}, {shortPoint}},
        {"the torch and a short lamp", {{LightKind::Spot, torch}, {LightKind::Point, shortPoint}},
         MeshShading::VertexAndPixelLit, {}, {torch, shortPoint}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        const MeshRenderer& small = scene.AddBox("small", {0.0f, 0.0f, 5.0f}, 1.0f, 1.0f, SurfaceTexture::Bricks);
        MeshRenderer& gridded = scene.AddBox("gridded", {0.0f, 0.0f, 9.0f}, 6.0f, 1.0f, SurfaceTexture::Noise);
        // The flag asks for vertex lighting on a box as large as the next one, which has no flag
        // and is lit per pixel.
        gridded.vertexLit = true;
        const MeshRenderer& large = scene.AddBox("large", {0.0f, 0.0f, 9.0f}, 6.0f, 1.0f, SurfaceTexture::Planks);
        // Off to the side, out of the torch's cone and the short lamp's reach.
        const MeshRenderer& aside = scene.AddBox("aside", {-9.0f, 0.0f, 12.0f}, 1.0f, 1.0f, SurfaceTexture::Bricks);
        const MeshRenderer& propAside = scene.AddBox("prop aside", {-9.0f, 0.0f, 15.0f}, 1.0f, 1.0f, SurfaceTexture::Cloth);
        for (const auto& [kind, at] : c.lamps) {
            // Position tells the lamps apart: the short one gets a range of 3, the others 30.
            scene.AddLamp(kind, at, Near(at, shortPoint) ? 3.0f : 30.0f);
        }
        scene.Build();
        EXPECT_EQ(scene.List().VertexShading(), c.shading);
        const DrawItem* asideItem = scene.ItemOf(aside);
        ASSERT_TRUE(asideItem != nullptr);
        // The walls and floors the beam misses are lit at their vertices alone, the props it misses
        // keep the frame's program; other lamps per pixel are listed per item.
        const MeshShading asideShading =
            c.shading == MeshShading::VertexBeamLit ? MeshShading::VertexLit : c.shading;
        EXPECT_EQ(asideItem->program, MeshProgramKey(asideShading, static_cast<int>(SurfaceTexture::Bricks)));
        const DrawItem* propItem = scene.ItemOf(propAside);
        ASSERT_TRUE(propItem != nullptr);
        // The box was given Cloth yet is expected under the program key of Noise: the two textures
        // share a program.
        EXPECT_EQ(propItem->program, MeshProgramKey(c.shading, static_cast<int>(SurfaceTexture::Noise)));
        const DrawItem* smallItem = scene.ItemOf(small);
        const DrawItem* griddedItem = scene.ItemOf(gridded);
        const DrawItem* largeItem = scene.ItemOf(large);
        ASSERT_TRUE(smallItem != nullptr && griddedItem != nullptr && largeItem != nullptr);
        EXPECT_TRUE(smallItem->vertexLit);
        EXPECT_TRUE(griddedItem->vertexLit);
        EXPECT_FALSE(largeItem->vertexLit);
        EXPECT_EQ(smallItem->program, MeshProgramKey(c.shading, static_cast<int>(SurfaceTexture::Bricks)));
        EXPECT_EQ(griddedItem->program, MeshProgramKey(c.shading, static_cast<int>(SurfaceTexture::Noise)));
        // Per-pixel items keep one shading whatever the frame's vertex shading is, so this holds
        // in each case.
        EXPECT_EQ(largeItem->program, MeshProgramKey(MeshShading::PixelLit, static_cast<int>(SurfaceTexture::Planks)));
        const std::vector<Vec3> atVertices = scene.LampsInWord(*smallItem, 0);
        const std::vector<Vec3> perPixel = scene.LampsInWord(*smallItem, 1);
        // Equal counts plus each expected lamp being present means the lists match, whatever their
        // order.
        EXPECT_EQ(atVertices.size(), c.atVertices.size());
        EXPECT_EQ(perPixel.size(), c.perPixel.size());
        for (const Vec3& lamp : c.atVertices) {
            EXPECT_TRUE(Holds(atVertices, lamp));
        }
        for (const Vec3& lamp : c.perPixel) {
            EXPECT_TRUE(Holds(perPixel, lamp));
        }
    }
}

TEST(DrawList, SortsOpaqueNearToFarInBandsByProgramAndMeshThenBlendedFarToNear)
{
    Scene scene;
    // Shared meshes let the list put the items of one mesh side by side; two meshes of different
    // height make that grouping visible.
    const auto crate = std::make_shared<const Mesh>(Mesh::Box({3.0f, 3.0f, 3.0f}));
    const auto pillar = std::make_shared<const Mesh>(Mesh::Box({3.0f, 6.0f, 3.0f}));
    // Added in an order that matches none of the expected one.
    scene.AddMesh("glass near", crate, {2.0f, 0.0f, 4.0f}, 0.5f);
    scene.AddMesh("crate far band", crate, {0.0f, 0.0f, 12.0f});
    scene.AddMesh("bricks nearest", crate, {-2.0f, 0.0f, 2.0f}, 1.0f, SurfaceTexture::Bricks);
    scene.AddMesh("crate 6", crate, {3.0f, 0.0f, 6.0f});
    scene.AddMesh("pillar 5", pillar, {-3.0f, 0.0f, 5.0f});
    scene.AddMesh("glass far", crate, {0.0f, 0.0f, 20.0f}, 0.5f);
    scene.AddMesh("crate 3", crate, {1.0f, 0.0f, 3.0f});
    scene.AddMesh("pillar 7", pillar, {-2.0f, 0.0f, 7.0f});
    // Nearly opaque still counts as blended, so this comes after the opaque items though it is
    // nearer than the far crate.
    scene.AddMesh("glass beside", crate, {0.0f, 0.0f, 9.0f}, 0.99f);
    scene.Build();

    const std::vector<std::string> drawn = scene.DrawnNames();
    ASSERT_EQ(drawn.size(), 9u);
    // The first band (depth 0 to 8), plain before bricks; each mesh's items together and near to far.
    const std::vector<std::string> plainFirstBand(drawn.begin(), drawn.begin() + 4);
    // Which mesh goes first is left open, so either order passes. In both the bricks come after
    // pillar 7 although they stand at depth 2: within a band the program outranks depth.
    const std::vector<std::string> cratesFirst{"crate 3", "crate 6", "pillar 5", "pillar 7"};
    const std::vector<std::string> pillarsFirst{"pillar 5", "pillar 7", "crate 3", "crate 6"};
    EXPECT_TRUE(plainFirstBand == cratesFirst || plainFirstBand == pillarsFirst) << testing::PrintToString(drawn);
    const std::vector<std::string> rest(drawn.begin() + 4, drawn.end());
    EXPECT_EQ(rest, (std::vector<std::string>{"bricks nearest", "crate far band", "glass far", "glass beside",
                                              "glass near"}));

    // The first Build has grown the storage to fit the same nine items. The counter is armed for
    // Build alone, because collecting the names allocates.
    AllocationCounter::Arm();
    scene.Build();
    AllocationCounter::Disarm();
    EXPECT_EQ(AllocationCounter::Count(), 0u) << "the next frame reuses the list's storage";
    EXPECT_EQ(scene.DrawnNames(), drawn);
}

} // namespace
} // namespace zv
