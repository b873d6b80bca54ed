/*
 * Pins down how angles in degrees are wrapped into two half-open ranges, 0 to 360 and -180 to 180,
 * where the upper end belongs to the next turn. Tables cover whole turns, both ends and tiny
 * negative values, and a last test covers NaN.
 */
#include "platform/core/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zv {
namespace {

struct WrapCase {
    float degrees;
    float expected;
};

// Exact comparisons: headings feed seeded replays, so a rounding change is a fault. -0 equals 0.
TEST(Angles, WrapIntoZeroTo360)
{
    // Floats just below 360 lie about 0.00003 apart, so 359.99997 is the last one that must stay
    // as it is. The entry for -1e-3f is written as a sum so that it carries the same float
    // rounding.
    const WrapCase cases[] = {
        {0.0f, 0.0f},          {10.5f, 10.5f},      {180.0f, 180.0f},
        {-180.0f, 180.0f},     {360.0f, 0.0f},      {-360.0f, 0.0f},
        {720.0f, 0.0f},        {-720.0f, 0.0f},     {370.0f, 10.0f},
        {-10.0f, 350.0f},      {1e-6f, 1e-6f},      {-1e-6f, 0.0f},  // rounds onto 360, which is 0
        {-1e-3f, 360.0f + -1e-3f},                  {359.99997f, 359.99997f},
    };
    for (const WrapCase& c : cases) {
        const float wrapped = WrapDegrees0To360(c.degrees);
        EXPECT_EQ(wrapped, c.expected) << c.degrees;
        EXPECT_GE(wrapped, 0.0f) << c.degrees;
        EXPECT_LT(wrapped, 360.0f) << c.degrees;
    }
}

TEST(Angles, WrapIntoMinus180To180)
{
    // Both 180 and -540 must give -180, since 180 itself is outside the range.
    const WrapCase cases[] = {
        {0.0f, 0.0f},           {179.0f, 179.0f},      {-179.5f, -179.5f},
        {-180.0f, -180.0f},     {180.0f, -180.0f},     {360.0f, 0.0f},
        {-360.0f, 0.0f},        {720.0f, 0.0f},        {-540.0f, -180.0f},
        {190.0f, -170.0f},      {-190.0f, 170.0f},     {-1e-6f, 0.0f},  // rounds onto -180 + 180
        {-1e-3f, (180.0f + -1e-3f) - 180.0f},
    };
    for (const WrapCase& c : cases) {
        const float wrapped = WrapDegreesMinus180To180(c.degrees);
        EXPECT_EQ(wrapped, c.expected) << c.degrees;
        EXPECT_GE(wrapped, -180.0f) << c.degrees;
        EXPECT_LT(wrapped, 180.0f) << c.degrees;
    }
}

TEST(Angles, NotANumberStaysNotANumber)
{
    // NaN never equals itself, so isnan is needed here instead of EXPECT_EQ.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(WrapDegrees0To360(nan)));
    EXPECT_TRUE(std::isnan(WrapDegreesMinus180To180(nan)));
}

} // namespace
} // namespace zv
