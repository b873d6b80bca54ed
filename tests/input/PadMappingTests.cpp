/*
 * Checks the way from raw pad input to the player's controls. The first suite calls the dead zone
 * arithmetic in PadMapping directly, without an engine. The others inject sticks, triggers and
 * buttons into an Input system, run engine frames and read the ControlState that TouchControls has
 * built from them. A change of the pad shows up in that state only after a further frame.
 */
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/PadMapping.h"
#include "platform/input/TouchControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The text in what is printed with a failed check, as the numbers alone do not tell which case it
// was.
struct DeadZoneCase {
    const char* what;
    Vec2 stick;
    Vec2 expected;
};

class PadDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(PadDeadZone, IsRadialAndRescalesFromItsRim)
{
    const DeadZoneCase& c = GetParam();
    // The length is what gets rescaled, and the direction stays. For (0.18, 0.18) the length is
    // 0.2546, so (0.2546 - 0.2) / 0.8 = 0.0682 remains, or 0.0482 on each axis. The corner (1, 1)
    // has length 1.414 and is limited to 1, giving 0.7071 on each axis.
    const Vec2 out = PadMapping::RadialDeadZone(c.stick, 0.2f);
    EXPECT_NEAR(out.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(out.y, c.expected.y, 1e-4f) << c.what;
    // The whole zone maps to zero, so zero has no single stick position to go back to. The round
    // trip is compared with out and not with the stick, because a corner beyond length 1 is not
    // restored.
    if (out != Vec2{}) {
        const Vec2 back = PadMapping::RadialDeadZone(PadMapping::StickFor(out, 0.2f), 0.2f);
        EXPECT_NEAR(back.x, out.x, 1e-4f) << c.what << ": StickFor undoes it";
        EXPECT_NEAR(back.y, out.y, 1e-4f) << c.what << ": StickFor undoes it";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PadDeadZone, ::testing::Values(
    DeadZoneCase{"at rest", {0.0f, 0.0f}, {0.0f, 0.0f}},
    DeadZoneCase{"drifting inside the zone", {0.12f, -0.12f}, {0.0f, 0.0f}},
    DeadZoneCase{"on the zone's rim", {0.2f, 0.0f}, {0.0f, 0.0f}},
    // A square dead zone would cut this diagonal's x, which alone is inside 0.2.
    DeadZoneCase{"just past it on a diagonal", {0.18f, 0.18f}, {0.0482f, 0.0482f}},
    DeadZoneCase{"halfway out", {0.0f, 0.6f}, {0.0f, 0.5f}},
    DeadZoneCase{"at the rim", {-1.0f, 0.0f}, {-1.0f, 0.0f}},
    DeadZoneCase{"a square pad's corner", {1.0f, 1.0f}, {0.7071f, 0.7071f}}));

// press injects the pad input and holds judges the state one frame later. std::function lets
// capturing and plain lambdas share one table.
struct MappingCase {
    const char* what;
    std::function<void(Input&)> press;
    std::function<bool(const ControlState&)> holds;
};

class PadControls : public ::testing::TestWithParam<MappingCase> {
protected:
    Engine engine;
    // The engine owns both systems and these are references to them. Input has to be declared
    // first, since TouchControls is constructed with it.
    Input& input = engine.AddSystem(std::make_unique<Input>());
    TouchControls& controls = engine.AddSystem(std::make_unique<TouchControls>(input));
};

TEST_P(PadControls, MapToThePlayersControls)
{
    const MappingCase& c = GetParam();
    // A frame at rest comes first, so the press is a change from a settled state. Flags for a
    // fresh press, such as fireDown, are then read in the first frame after it.
    engine.RunFrame(kFrame);
    c.press(input);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(c.holds(controls.State())) << c.what;
}

// The returned lambdas run long after these calls have ended, so they capture their arguments by
// value.
const auto kButton = [](PadButton b) { return [b](Input& in) { in.InjectPadButton(b, true); }; };
const auto kAxis = [](PadAxis a, float v) { return [a, v](Input& in) { in.InjectPadAxis(a, v); }; };

// The two right trigger cases place the firing point between a pull of 0.3 and one of 0.8. The
// turning case expects one frame's share of the rate, kLookDegreesPerSecond / 60.
INSTANTIATE_TEST_SUITE_P(Cases, PadControls, ::testing::Values(
    MappingCase{"left stick forward walks", kAxis(PadAxis::LeftY, 1.0f), [](const ControlState& s) { return s.move.y > 0.99f; }},
    MappingCase{"left stick inside the dead zone stands", kAxis(PadAxis::LeftX, 0.15f),
                [](const ControlState& s) { return s.move == Vec2{}; }},
    MappingCase{"right stick right turns right at the stick's rate", kAxis(PadAxis::RightX, 1.0f),
                [](const ControlState& s) { return std::abs(s.lookDegrees.x - PadMapping::kLookDegreesPerSecond * kFrame) < 1e-3f; }},
    MappingCase{"right stick up looks up", kAxis(PadAxis::RightY, 1.0f), [](const ControlState& s) { return s.lookDegrees.y > 0.0f; }},
    MappingCase{"right trigger fires", kAxis(PadAxis::RightTrigger, 0.8f), [](const ControlState& s) { return s.fireDown && s.fireHeld; }},
    MappingCase{"right trigger barely pulled does not", kAxis(PadAxis::RightTrigger, 0.3f),
                [](const ControlState& s) { return !s.fireHeld; }},
    MappingCase{"left trigger zooms", kAxis(PadAxis::LeftTrigger, 1.0f), [](const ControlState& s) { return s.zoomPressed; }},
    MappingCase{"X reloads", kButton(PadButton::X), [](const ControlState& s) { return s.reloadPressed; }},
    MappingCase{"Y switches the torch", kButton(PadButton::Y), [](const ControlState& s) { return s.torchPressed; }},
    MappingCase{"A takes an item", kButton(PadButton::A), [](const ControlState& s) { return s.usePressed; }},
    MappingCase{"pressing the moving left stick sprints",
                [](Input& in) { in.InjectPadAxis(PadAxis::LeftY, 1.0f); in.InjectPadButton(PadButton::LeftStick, true); },
                [](const ControlState& s) { return s.sprint; }}));

// Shares the fixture of the table above but runs once by itself, so it must not call GetParam,
// which has a value only in TEST_P.
TEST_F(PadControls, SprintLastsUntilTheStickComesToRestOrIsPressedAgain)
{
    input.InjectPadAxis(PadAxis::LeftY, 1.0f);
    input.InjectPadButton(PadButton::LeftStick, true);
    engine.RunFrame(kFrame);
    input.InjectPadButton(PadButton::LeftStick, false);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(controls.State().sprint) << "held without holding the stick down";
    input.InjectPadButton(PadButton::LeftStick, true);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(controls.State().sprint) << "a second press ends it";
    // The stick button must come up first, or the next injection would not be a new press.
    input.InjectPadButton(PadButton::LeftStick, false);
    engine.RunFrame(kFrame);
    input.InjectPadButton(PadButton::LeftStick, true);
    engine.RunFrame(kFrame);
    ASSERT_TRUE(controls.State().sprint);
    input.InjectPadAxis(PadAxis::LeftY, 0.0f);
    engine.RunFrame(kFrame);
    // The stick button is still down from the last press. Walking again must not bring the sprint
    // back, which shows that a press starts it and not the held button.
    input.InjectPadAxis(PadAxis::LeftY, 1.0f);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(controls.State().sprint) << "letting the stick go ends it";
}

} // namespace
} // namespace zv
