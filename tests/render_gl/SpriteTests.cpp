/*
 * Renders one UI image through the real GL renderer, reads the screenshot back and judges single
 * pixels by colour. The fixture sets up a black camera background, a canvas and an Image over a
 * fixed rectangle. A test changes fields on image_, calls Shot to draw and load the picture, then
 * samples it with In or by pixel. Fields set on image_ last until changed, so fill and tint must
 * be set before the shot they are meant for. The closing test draws nothing and checks how sprite
 * names are parsed.
 */
#include "platform/core/Engine.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/FogSettings.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/SpriteArt.h"
#include "platform/render/gl/Window.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include "support/Png.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::Picture;
using test::Pixel;

// Sums the differences of the three colour channels: {51, 153, 230} against {50, 155, 230} gives
// 3. Zero means the same colour.
int Distance(Pixel a, Pixel b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The image under test stands with its bottom-left corner here, this big.
constexpr int kLeft = 400;
constexpr int kBottom = 200;
constexpr int kWidth = 300;
constexpr int kHeight = 200;

class SpriteTest : public test::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked up here before the scene is built.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The background is black so that a pixel the image leaves undrawn passes Black.
        SceneObject& eye = engine_.CreateObject("eye");
        eye.tag = std::string(Camera::kMainTag);
        eye.AddComponent<Camera>().background = {0.0f, 0.0f, 0.0f, 1.0f};
        SceneObject& canvas = engine_.CreateObject("canvas");
        canvas.AddComponent<UiCanvas>();
        // Anchor and pivot at zero make the position the offset of the image's bottom-left corner,
        // so In can use the same numbers as screenshot pixels.
        SceneObject& holder = engine_.CreateObject("image", &canvas.transform());
        holder.AddComponent<UiRect>()
            .SetAnchor({0, 0})
            .SetPivot({0, 0})
            .SetAnchoredPosition({kLeft, kBottom})
            .SetSize({kWidth, kHeight});
        image_ = &holder.AddComponent<Image>();
        image_->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }

    // Changes only the sprite; fill, tint and other objects stay as the test left them.
    Picture Shot(const std::string& sprite)
    {
        image_->sprite = sprite;
        return test::LoadPicture(Screenshot(sprite.empty() ? "plain.png" : sprite + ".png"));
    }

    // A point of the image given as fractions of its width and height.
    static Pixel In(const Picture& picture, float fx, float fy)
    {
        // The fractions (0.25, 0.75) give pixel (400 + 75, 200 + 150) = (475, 350). Keep them
        // below 1: at 1.0 the x is 700, the first column past the image.
        return picture.AtFromBottom(kLeft + static_cast<int>(fx * kWidth), kBottom + static_cast<int>(fy * kHeight));
    }

    static bool White(Pixel p) { return p.r > 220 && p.g > 220 && p.b > 220; }
    // Blue may run higher than green, so a crimson such as (220, 20, 60) still counts as red.
    static bool Red(Pixel p) { return p.r > 170 && p.g < 60 && p.b < 90; }
    static bool Black(Pixel p) { return p.r < 12 && p.g < 12 && p.b < 12; }

    // Points at the component the holder object carries; null until SetUp gets past its skip
    // check.
    Image* image_ = nullptr;
};

TEST_F(SpriteTest, PolishFlagIsWhiteOverRedAndAHorizontalFillCutsIt)
{
    const Picture flag = Shot("flag_poland");
    for (const float x : {0.05f, 0.5f, 0.95f}) {
        EXPECT_TRUE(White(In(flag, x, 0.75f))) << x;
        EXPECT_TRUE(Red(In(flag, x, 0.25f))) << x;
    }
    // Just outside the rectangle, at x = 397 and x = 702, the background must be untouched.
    EXPECT_TRUE(Black(flag.AtFromBottom(kLeft - 3, kBottom + 50)));
    EXPECT_TRUE(Black(flag.AtFromBottom(kLeft + kWidth + 2, kBottom + 50)));

    image_->fillMethod = FillMethod::Horizontal;
    image_->fillOrigin = FillOrigin::End;
    // Filling half from the end keeps x from 550 to 700: the samples at 475 turn black, those at
    // 625 keep their colours.
    image_->SetFillAmount(0.5f);
    const Picture half = Shot("flag_poland");
    EXPECT_TRUE(Black(In(half, 0.25f, 0.75f)));
    EXPECT_TRUE(Black(In(half, 0.25f, 0.25f)));
    EXPECT_TRUE(White(In(half, 0.75f, 0.75f)));
    EXPECT_TRUE(Red(In(half, 0.75f, 0.25f)));
}

TEST_F(SpriteTest, RadialFillShowsTheArtOnlyInTheTurnItCovers)
{
    image_->fillMethod = FillMethod::Radial360;
    // A quarter turn shows only the top right. At three quarters both lower quarters are filled
    // and the top left is still empty, so the turn starts at the top and runs clockwise.
    image_->SetFillAmount(0.25f);
    const Picture quarter = Shot("flag_poland");
    EXPECT_TRUE(White(In(quarter, 0.75f, 0.75f)));
    EXPECT_TRUE(Black(In(quarter, 0.25f, 0.75f)));
    EXPECT_TRUE(Black(In(quarter, 0.75f, 0.25f)));
    image_->SetFillAmount(0.75f);
    const Picture most = Shot("flag_poland");
    EXPECT_TRUE(Red(In(most, 0.75f, 0.25f)));
    EXPECT_TRUE(Red(In(most, 0.25f, 0.25f)));
    EXPECT_TRUE(Black(In(most, 0.25f, 0.75f)));
}

TEST_F(SpriteTest, RankInsigniaDifferFromLowestToHighest)
{
    const Picture low = Shot("rank_01");
    const Picture high = Shot("rank_10");
    int differing = 0;
    // Every second pixel both ways gives 150 x 100 = 15000 samples, so more than 400 differing is
    // a little under 3% of the image.
    for (int y = kBottom; y < kBottom + kHeight; y += 2) {
        for (int x = kLeft; x < kLeft + kWidth; x += 2) {
            differing += Distance(low.AtFromBottom(x, y), high.AtFromBottom(x, y)) > 90 ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 400);
    // Fails only if both points are black, so a gap in the insignia at one of them is allowed.
    EXPECT_FALSE(Black(In(low, 0.5f, 0.5f)) && Black(In(low, 0.5f, 0.6f)));
}

TEST_F(SpriteTest, UnknownSpritesAndNoSpriteDrawTheirColour)
{
    image_->color = {0.2f, 0.6f, 0.9f, 1.0f};
    for (const std::string sprite : {"", "no_such_sprite", "rank_11", "flag_"}) {
        const Picture picture = Shot(sprite);
        // Two opposite corners and the centre show that the colour fills the rectangle. The
        // expected pixel is the colour times 255: 0.2 gives 51, 0.6 gives 153, 0.9 gives about
        // 230.
        for (const auto& [fx, fy] : {std::pair{0.02f, 0.02f}, std::pair{0.5f, 0.5f}, std::pair{0.98f, 0.98f}}) {
            const Pixel p = In(picture, fx, fy);
            EXPECT_LT(Distance(p, {51, 153, 230}), 12) << '"' << sprite << "\" at " << fx << ',' << fy;
        }
    }
}

// Each shape has its own program, so a frame's quads are drawn in runs of one shape: the runs must
// keep the order the quads were added in, or a panel would hide what lies on it.
TEST_F(SpriteTest, ShapesOverlapInTheOrderTheyWereAdded)
{
    image_->color = {1.0f, 0.0f, 0.0f, 1.0f};   // a plain red panel, first
    SceneObject& canvas = *engine_.FindObject("canvas");
    const auto addImage = [&](const char* name, Vec2 position, Vec2 size, const char* sprite, Rgba colour) {
        SceneObject& holder = engine_.CreateObject(name, &canvas.transform());
        holder.AddComponent<UiRect>().SetAnchor({0, 0}).SetPivot({0, 0}).SetAnchoredPosition(position).SetSize(size);
        Image& image = holder.AddComponent<Image>();
        image.sprite = sprite;
        image.color = colour;
    };
    // A coin (discs and a star) on the panel, then a plain blue panel over the coin's right half.
    addImage("coin", {kLeft + 50, kBottom}, {kHeight, kHeight}, "coin", {1.0f, 1.0f, 1.0f, 1.0f});
    // The coin's square spans x 450 to 650 and this panel 550 to 700, so the coin's left half
    // stays open.
    addImage("cover", {kLeft + 150, kBottom}, {150, kHeight}, "", {0.0f, 0.0f, 1.0f, 1.0f});
    const Picture picture = Shot("");

    // Pixel (490, 300) is 60 left of the coin's centre and clear of the blue panel.
    const Pixel onCoin = picture.AtFromBottom(kLeft + 150 - 60, kBottom + kHeight / 2);
    EXPECT_GT(onCoin.r, 150) << "the coin lies over the red panel";
    // The red panel has no green, so it is the green that proves the coin was drawn on top.
    EXPECT_GT(onCoin.g, 90) << "the coin lies over the red panel";
    // Pixel (455, 205) lies in the coin's square but about 134 from its centre, beyond a radius of
    // 100.
    EXPECT_TRUE(Red(picture.AtFromBottom(kLeft + 55, kBottom + 5))) << "the panel shows past the coin's rim";
    const Pixel covered = picture.AtFromBottom(kLeft + 150 + 40, kBottom + kHeight / 2);
    EXPECT_TRUE(covered.b > 220 && covered.r < 20 && covered.g < 20) << "the blue panel covers the coin";
}

TEST_F(SpriteTest, TintMultipliesTheArt)
{
    image_->color = {1.0f, 0.0f, 0.0f, 1.0f};
    const Picture tinted = Shot("flag_poland");
    // The flag's upper half is white, so multiplied by a red tint it must come out pure red.
    const Pixel top = In(tinted, 0.5f, 0.75f);
    EXPECT_GT(top.r, 220);
    EXPECT_LT(top.g + top.b, 10);
}

TEST_F(SpriteTest, OtherCountriesGetASteadyBandedFlag)
{
    const Picture first = Shot("flag_atlantis");
    const Picture again = Shot("flag_atlantis");
    std::vector<Pixel> samples;
    // Sampling along the diagonal crosses the bands whether they run level or upright.
    for (const float f : {0.1f, 0.5f, 0.9f}) {
        samples.push_back(In(first, f, f));
        EXPECT_EQ(Distance(In(first, f, f), In(again, f, f)), 0);
        EXPECT_FALSE(Black(In(first, f, f)) && Black(In(first, 1.0f - f, f)));
    }
    // Neighbouring samples are compared because a flag with equal outer bands has the same colour
    // at 0.1 and 0.9.
    const bool twoColours = Distance(samples[0], samples[1]) > 60 || Distance(samples[1], samples[2]) > 60;
    EXPECT_TRUE(twoColours);
}

TEST(SpriteArtNames, RankIndexReadsOnlyTheTenInsignia)
{
    EXPECT_EQ(SpriteArt::RankIndex("rank_01"), 1);
    EXPECT_EQ(SpriteArt::RankIndex("rank_10"), 10);
    // Zero means "not a rank": numbers outside 1 to 10, a missing or non-digit part and a third
    // digit are all refused.
    for (const char* name : {"rank_00", "rank_11", "rank_", "rank_1x", "rank_001", "coin"}) {
        EXPECT_EQ(SpriteArt::RankIndex(name), 0) << name;
    }
    for (const char* name : {"flag_norway", "flag_x", "coin", "medal", "badge", "rank_05"}) {
        EXPECT_TRUE(SpriteArt::Knows(name)) << name;
    }
    // The prefix alone is no flag; a country must follow, though one as short as "x" will do.
    EXPECT_FALSE(SpriteArt::Knows("flag_"));
    EXPECT_FALSE(SpriteArt::Knows(""));
}

} // namespace
} // namespace zv
