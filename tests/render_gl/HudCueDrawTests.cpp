/*
 * Draws the hit marker and the blow arcs through the renderer and judges the saved pictures pixel
 * by pixel. SetUp puts both components on one object; a test triggers a cue, takes a shot, samples
 * points given as bearing and radius about the centre, then runs the engine on until the cue is
 * gone. The colour checks leave gaps between them, so a half-faded pixel may count as none of the
 * three.
 */
#include "platform/core/Engine.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/HitMarker.h"
#include "support/RendererFixture.h"

#include <gtest/gtest.h>

#include "support/Png.h"

#include <cmath>
#include <numbers>
#include <string>

namespace zv {
namespace {

using test::Picture;
using test::Pixel;

constexpr float kToRadians = std::numbers::pi_v<float> / 180.0f;

// The hit marker and the blow arcs on a black 1280 x 720 frame (there is no camera), the arcs
// measured from an eye at the origin looking along +z.
class HudCueDrawTest : public test::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be looked for here before the engine is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        SceneObject& hud = engine_.CreateObject("Crosshair");
        marker_ = &hud.AddComponent<HitMarker>();
        direction_ = &hud.AddComponent<DamageDirection>();
        direction_->viewer = &engine_.CreateObject("eye").transform();
    }

    Picture Shot(const std::string& name) { return test::LoadPicture(Screenshot(name)); }

    // The pixel `radius` from the frame's centre at `bearing` degrees clockwise from straight up.
    static Pixel AtBearing(const Picture& shot, float bearing, float radius)
    {
        // Sine goes to x and cosine to y because the angle starts at straight up and y counts from
        // the bottom: bearing 90 at radius 321 gives x = 961, y = 360, right of the centre.
        const float a = bearing * kToRadians;
        const int x = static_cast<int>(std::lround(640.0f + std::sin(a) * radius));
        const int y = static_cast<int>(std::lround(360.0f + std::cos(a) * radius));
        return shot.AtFromBottom(x, y);
    }

    static bool Dark(Pixel p) { return p.r < 30 && p.g < 30 && p.b < 30; }
    static bool Red(Pixel p) { return p.r > 150 && p.g < 60 && p.b < 60; }
    static bool White(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

    HitMarker* marker_ = nullptr;
    DamageDirection* direction_ = nullptr;
};

// The arc's band, from the shorter side of 720: between 311 and 331 pixels from the centre.
constexpr float kArcMiddle = 321.0f;

struct SideCase {
    const char* name;
    Vec3 from;
    float bearing;  // where on the screen the arc must be
};

class BlowArcTest : public HudCueDrawTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(BlowArcTest, ArcStandsAtTheEdgeTowardTheBlowAndFadesOut)
{
    const SideCase& c = GetParam();
    direction_->RecordBlow(c.from);
    const Picture shot = Shot(std::string(c.name) + ".png");
    // The arc must reach at least 25 degrees to either side of its bearing and end before 40.
    for (const float along : {0.0f, -25.0f, 25.0f}) {
        EXPECT_TRUE(Red(AtBearing(shot, c.bearing + along, kArcMiddle))) << "within the arc at " << along;
    }
    for (const float beyond : {-40.0f, 40.0f, 90.0f, 180.0f}) {
        EXPECT_TRUE(Dark(AtBearing(shot, c.bearing + beyond, kArcMiddle))) << "outside the arc at " << beyond;
    }
    EXPECT_TRUE(Dark(AtBearing(shot, c.bearing, 280.0f))) << "inside the band";
    EXPECT_TRUE(Dark(AtBearing(shot, c.bearing, 345.0f))) << "outside the band";

    engine_.RunFrame(0.5f);
    const Pixel half = AtBearing(Shot(std::string(c.name) + "_half.png"), c.bearing, kArcMiddle);
    EXPECT_GT(half.r, 40);
    // Half a second on, the red must have dropped by more than 40 from the first shot and still
    // show; after another half second it must be gone.
    EXPECT_LT(half.r, AtBearing(shot, c.bearing, kArcMiddle).r - 40) << "fading";
    engine_.RunFrame(0.5f);
    EXPECT_TRUE(Dark(AtBearing(Shot(std::string(c.name) + "_gone.png"), c.bearing, kArcMiddle)));
}

// With the eye looking along +z, +x lies to its right, so a blow from {5, 0, 0} belongs at 90
// degrees. The name also goes into the test's name and its picture files.
INSTANTIATE_TEST_SUITE_P(Sides, BlowArcTest,
                         ::testing::Values(SideCase{"Ahead", {0.0f, 0.0f, 5.0f}, 0.0f},
                                           SideCase{"Right", {5.0f, 0.0f, 0.0f}, 90.0f},
                                           SideCase{"Behind", {0.0f, 0.0f, -5.0f}, 180.0f},
                                           SideCase{"Left", {-5.0f, 0.0f, 0.0f}, -90.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HudCueDrawTest, HitMarkerTicksLieDiagonallyAroundTheCentreWhiteForTheBodyRedAndLongerForTheHead)
{
    marker_->Show(HitMarker::Kind::Body);
    const Picture body = Shot("body.png");
    for (const float corner : {45.0f, 135.0f, -135.0f, -45.0f}) {
        EXPECT_TRUE(White(AtBearing(body, corner, 15.0f))) << corner;
        // Radius 24 lies past the end of a body tick but within a head tick, so this one distance
        // tells the two lengths apart.
        EXPECT_TRUE(Dark(AtBearing(body, corner, 24.0f))) << corner;
        // Adding 45 degrees moves from a diagonal to an axis: 45 becomes 90, and -45 becomes 0.
        EXPECT_TRUE(Dark(AtBearing(body, corner + 45.0f, 15.0f))) << "between the ticks";
    }
    EXPECT_TRUE(Dark(body.AtFromBottom(640, 360)));

    marker_->Show(HitMarker::Kind::Head);
    const Picture head = Shot("head.png");
    for (const float corner : {45.0f, 135.0f, -135.0f, -45.0f}) {
        EXPECT_TRUE(Red(AtBearing(head, corner, 15.0f))) << corner;
        EXPECT_TRUE(Red(AtBearing(head, corner, 24.0f))) << corner;
    }

    engine_.RunFrame(0.3f);
    const Picture gone = Shot("gone.png");
    EXPECT_TRUE(Dark(AtBearing(gone, 45.0f, 15.0f)));
}

} // namespace
} // namespace zv
