#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include "support/Png.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace zv {
namespace {

using test::Picture;
using test::Pixel;

// A 4 m wall facing the camera at depth 6, evenly lit, so that what varies across it is the pattern.
// A case shows it in one material after another.
class SurfacePatternTest : public test::RendererFixture {
protected:
    void ShowWall(SurfaceTexture texture, float scale, const Rgba& colour = {0.7f, 0.7f, 0.7f, 1.0f})
    {
        if (wall_ == nullptr) {
            SceneObject& eye = engine_.CreateObject("eye");
            eye.tag = std::string(Camera::kMainTag);
            eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
            Light& ambient = engine_.CreateObject("ambient").AddComponent<Light>();
            ambient.kind = LightKind::Ambient;
            ambient.intensity = 1.0f;
            SceneObject& wall = engine_.CreateObject("wall");
            wall.transform().SetPosition({0.0f, 0.0f, 6.0f});
            wall.transform().SetLocalScale({4.0f, 4.0f, 0.2f});
            wall_ = &wall.AddComponent<MeshRenderer>();
            wall_->mesh = std::make_shared<const Mesh>(Mesh::Box({1.0f, 1.0f, 1.0f}));
        }
        wall_->colour = colour;
        wall_->texture = texture;
        wall_->textureScale = scale;
    }

    Picture Shot(const std::string& name) { return test::LoadPicture(Screenshot(name)); }

    MeshRenderer* wall_ = nullptr;
};

constexpr float kPixelsPerMetre = 360.0f / (5.9f * 0.57735027f);  // on the wall's face, 5.9 m away

Pixel OnWall(const Picture& shot, float x, float y)
{
    return shot.At(static_cast<int>(640.0f + x * kPixelsPerMetre), static_cast<int>(360.0f - y * kPixelsPerMetre));
}

int Brightness(Pixel p) { return p.r + p.g + p.b; }

// The mean brightness along a level line of the wall from x0 to x1, at height y.
double AlongLine(const Picture& shot, float x0, float x1, float y)
{
    double sum = 0.0;
    int count = 0;
    for (float x = x0; x <= x1; x += 0.01f, ++count) {
        sum += Brightness(OnWall(shot, x, y));
    }
    return sum / count;
}

// Where a pattern's grooves run and where its faces are, on a wall of the given scale: the groove
// must show clearly darker than the face beside it.
struct GrooveCase {
    const char* name;
    SurfaceTexture texture;
    float scale;
    float grooveY;  // a level joint between rows, in metres on the wall
    float faceY;    // the middle of the row above it
};

TEST_F(SurfacePatternTest, JointsBetweenRowsAreDarkerThanTheFacesBesideThem)
{
    const GrooveCase cases[] = {
        {"bricks", SurfaceTexture::Bricks, 1.0f, 0.5f, 0.75f},
        {"planks", SurfaceTexture::Planks, 0.5f, 0.5f, 0.75f},
        {"stone", SurfaceTexture::Stone, 1.0f, 0.5f, 0.75f},
        {"metal", SurfaceTexture::Metal, 1.0f, 0.5f, 0.75f},
        {"flagstones", SurfaceTexture::Flagstones, 1.0f, 1.0f / 1.4f, 1.5f / 1.4f},
        {"bones", SurfaceTexture::Bones, 1.0f, 0.5f, 0.625f},
    };
    for (const GrooveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShowWall(c.texture, c.scale);
        const Picture shot = Shot(std::string("groove_") + c.name + ".png");
        const double groove = AlongLine(shot, -1.5f, 1.5f, c.grooveY);
        const double face = AlongLine(shot, -1.5f, 1.5f, c.faceY);
        EXPECT_GT(face, 60.0) << "the faces should be lit";
        EXPECT_LT(groove, face * 0.75) << "groove " << groove << ", face " << face;
    }
}

// Bricks lie in half-unit rows, every other row shifted by half a brick: the upright joint of one
// row lies under the middle of a brick in the next.
TEST_F(SurfacePatternTest, BrickRowsAreBondedByHalfABrick)
{
    ShowWall(SurfaceTexture::Bricks, 1.0f);
    const Picture shot = Shot("bricks.png");
    const int lowerJoint = Brightness(OnWall(shot, 1.0f, 0.25f));
    const int lowerFace = Brightness(OnWall(shot, 0.5f, 0.25f));
    const int upperJoint = Brightness(OnWall(shot, 0.5f, 0.75f));
    const int upperFace = Brightness(OnWall(shot, 1.0f, 0.75f));
    EXPECT_LT(lowerJoint * 4, lowerFace * 3);
    EXPECT_LT(upperJoint * 4, upperFace * 3);
}

// The light reads the pattern's depth: lit from above, a brick's upper bevel is brighter than the
// lower bevel of the brick over it, on the two sides of one joint.
TEST_F(SurfacePatternTest, BevelsFacingUpCatchMoreLightThanThoseFacingDown)
{
    ShowWall(SurfaceTexture::Bricks, 0.5f);
    const Picture shot = Shot("bevels.png");
    const double upperBevelOfLowerRow = AlongLine(shot, 0.2f, 0.8f, -0.085f);
    const double lowerBevelOfUpperRow = AlongLine(shot, 0.2f, 0.8f, 0.085f);
    EXPECT_GT(upperBevelOfLowerRow, lowerBevelOfUpperRow * 1.15)
        << upperBevelOfLowerRow << " against " << lowerBevelOfUpperRow;
}

// A block's edges darken, and so does an upright face near its foot; a monster's noisy skin, not
// being a block's material, keeps its edges.
TEST_F(SurfacePatternTest, BlockEdgesAndFeetDarkenButOtherPatternsKeepTheirEdges)
{
    // So large a pattern that the wall's lower corner lies within one stone, clear of its bevels.
    ShowWall(SurfaceTexture::Stone, 0.05f);
    const Picture stone = Shot("edges.png");
    const int inside = Brightness(OnWall(stone, -1.5f, -1.45f));
    EXPECT_LT(Brightness(OnWall(stone, -1.985f, -1.45f)) * 10, inside * 8) << "at the side edge";
    EXPECT_LT(Brightness(OnWall(stone, -1.5f, -1.85f)) * 10, inside * 9) << "near the foot";

    ShowWall(SurfaceTexture::Noise, 0.05f);
    const Picture noise = Shot("noise_edges.png");
    EXPECT_NEAR(Brightness(OnWall(noise, -1.985f, -1.45f)), Brightness(OnWall(noise, -1.9f, -1.45f)), 12);
}

// Brightness at a grid of points over the wall: a pattern's fingerprint.
std::vector<int> Fingerprint(const Picture& shot)
{
    std::vector<int> samples;
    for (float y = -1.5f; y <= 1.5f; y += 0.125f) {
        for (float x = -1.5f; x <= 1.5f; x += 0.125f) {
            samples.push_back(Brightness(OnWall(shot, x, y)));
        }
    }
    return samples;
}

double MeanDifference(const std::vector<int>& a, const std::vector<int>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += std::abs(a[i] - b[i]);
    }
    return sum / static_cast<double>(a.size());
}

double Spread(const std::vector<int>& samples)
{
    double mean = 0.0;
    for (const int s : samples) {
        mean += s;
    }
    mean /= static_cast<double>(samples.size());
    double squares = 0.0;
    for (const int s : samples) {
        squares += (s - mean) * (s - mean);
    }
    return std::sqrt(squares / static_cast<double>(samples.size()));
}

// Each material draws its own pattern, not another's nor a plain face, and varies across the wall.
TEST_F(SurfacePatternTest, EachMaterialDrawsAPatternOfItsOwn)
{
    const std::array<SurfaceTexture, 11> materials{
        SurfaceTexture::Plain, SurfaceTexture::Bricks, SurfaceTexture::Planks, SurfaceTexture::Stone,
        SurfaceTexture::Metal, SurfaceTexture::Earth,  SurfaceTexture::Grass,  SurfaceTexture::Bones,
        SurfaceTexture::Flagstones, SurfaceTexture::Skin, SurfaceTexture::Cloth};
    std::vector<std::vector<int>> prints;
    for (const SurfaceTexture material : materials) {
        ShowWall(material, 1.0f);
        prints.push_back(Fingerprint(Shot("material" + std::to_string(static_cast<int>(material)) + ".png")));
    }
    EXPECT_LT(Spread(prints[0]), 2.0) << "a plain face is even";
    for (std::size_t i = 1; i < prints.size(); ++i) {
        SCOPED_TRACE(static_cast<int>(materials[i]));
        EXPECT_GT(Spread(prints[i]), 8.0) << "the pattern should vary across the wall";
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT(MeanDifference(prints[i], prints[j]), 8.0) << "against " << static_cast<int>(materials[j]);
        }
    }
}

// A pattern on the object's own axes moves with it (a walking monster's skin); one in the world stays
// where it is while the object slides under it (a wall's bricks run on into the next wall).
TEST_F(SurfacePatternTest, APatternOnTheObjectMovesWithItAndOneInTheWorldDoesNot)
{
    struct Case {
        bool onObject;
        bool followsTheWall;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.onObject ? "on the object" : "in the world");
        ShowWall(SurfaceTexture::Checker, 1.0f);
        wall_->patternOnObject = c.onObject;
        wall_->transform().SetPosition({0.0f, 0.0f, 6.0f});
        const Picture before = Shot("checker-before.png");
        // One checker cell to the right: in the world, each point of the wall now lies on a cell of
        // the other shade.
        wall_->transform().SetPosition({1.0f, 0.0f, 6.0f});
        const Picture after = Shot("checker-after.png");
        for (const float x : {-1.5f, -0.5f, 0.5f}) {
            const int was = Brightness(OnWall(before, x, 0.5f));
            const int onTheWall = Brightness(OnWall(after, x + 1.0f, 0.5f));
            EXPECT_EQ(std::abs(was - onTheWall) < 20, c.followsTheWall) << "at " << x << ": " << was << " then " << onTheWall;
        }
    }
}

// Rust shows in patches on grey metal: redder than the steel around it, over part of the plates only.
TEST_F(SurfacePatternTest, MetalRustsInPatches)
{
    ShowWall(SurfaceTexture::Metal, 1.0f, {0.6f, 0.6f, 0.6f, 1.0f});
    const Picture shot = Shot("metal.png");
    int rusty = 0;
    int total = 0;
    for (float y = -1.5f; y <= 1.5f; y += 0.05f) {
        for (float x = -1.5f; x <= 1.5f; x += 0.05f, ++total) {
            const Pixel p = OnWall(shot, x, y);
            rusty += p.r > p.b + 25 ? 1 : 0;
        }
    }
    EXPECT_GT(rusty, total / 20);
    EXPECT_LT(rusty, total / 2);
}

} // namespace
} // namespace zv
