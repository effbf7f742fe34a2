/*
 * Pins the behaviour of AngleDeg, a degree angle that construction, assignment and arithmetic keep
 * normalised to -180..180. Most cases are tables walked in a loop, with the inputs streamed into
 * the failure message so a failing row can be found. The tests cover wrapping, turn direction
 * (isLeftOf, isWithin), arc bisection, the bounds of cos and sin over an interval, and stream
 * output.
 */
#include "orvik/geom/angle_deg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "support/captured_output.h"

using orvik::AngleDeg;

// Both ends of the range stay as given: 180 stays 180 and -180 stays -180, and 540 and -540 land
// on them with their sign kept. 190 wraps to -170 and 3600.5 to 0.5.
TEST(AngleDeg, Normalises) {
    struct Case {
        double in;
        double out;
    } cases[] = {
        {0.0, 0.0},      {180.0, 180.0},  {-180.0, -180.0}, {540.0, 180.0}, {-540.0, -180.0},
        {-190.0, 170.0}, {190.0, -170.0}, {360.0, 0.0},     {-360.0, 0.0},  {725.0, 5.0},
        {-725.0, -5.0},  {270.0, -90.0},  {-270.0, 90.0},   {3600.5, 0.5},  {361.0, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(AngleDeg(c.in).degree(), c.out) << c.in;
        AngleDeg a;
        a = c.in;
        EXPECT_DOUBLE_EQ(a.degree(), c.out) << c.in;
    }
}

TEST(AngleDeg, Arithmetic) {
    // 170 minus -170 is 340, which wraps to -20, so the difference is the short signed turn.
    EXPECT_DOUBLE_EQ((AngleDeg(170) - AngleDeg(-170)).degree(), -20.0);
    EXPECT_DOUBLE_EQ((-AngleDeg(180)).degree(), -180.0);
    EXPECT_DOUBLE_EQ((-AngleDeg(30)).degree(), -30.0);

    AngleDeg a(170);
    // 170 + 20 = 190 wraps to -170. Then -170 - 90 = -260 wraps to 100.
    a += 20;
    EXPECT_DOUBLE_EQ(a.degree(), -170.0);
    a -= AngleDeg(90);
    EXPECT_DOUBLE_EQ(a.degree(), 100.0);

    EXPECT_NEAR(AngleDeg(60).cos(), 0.5, 1e-12);
    EXPECT_NEAR(AngleDeg(30).sin(), 0.5, 1e-12);
    EXPECT_NEAR(AngleDeg::cos_deg(180), -1.0, 1e-12);
    EXPECT_NEAR(AngleDeg::sin_deg(-90), -1.0, 1e-12);
    EXPECT_DOUBLE_EQ(AngleDeg::deg2rad(180), AngleDeg::PI);
    EXPECT_DOUBLE_EQ(AngleDeg::rad2deg(AngleDeg::PI), 180.0);
}

TEST(AngleDeg, Atan2) {
    // A zero vector gives exactly 0, hence EXPECT_EQ. The first argument is y, so (1, 0) points to
    // 90.
    EXPECT_EQ(AngleDeg::atan2_deg(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(1, 0), 90.0);
    EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(0, -1), 180.0);
    EXPECT_DOUBLE_EQ(AngleDeg::atan2_deg(-1, 1), -45.0);
}

TEST(AngleDeg, LeftOf) {
    struct Case {
        double self, other;
        bool left, left_equal;
    } cases[] = {
        {10, 20, true, true},      {20, 10, false, false},  {170, -170, true, true},
        {-170, 170, false, false}, {10, 10, false, true},   {0, 180, false, false},
        {0, 179, true, true},      {180, -180, true, true}, {-90, 89, true, true},
    };
    // The table implies that other is left of self when it lies counterclockwise by less than 180,
    // as with 10 to 20 or 170 to -170 across the seam. Exactly 180 apart is not left, equal angles
    // are only left-equal, and 180 against -180 counts as left.
    for (const Case& c : cases) {
        EXPECT_EQ(AngleDeg(c.self).isLeftOf(AngleDeg(c.other)), c.left) << c.self << " " << c.other;
        EXPECT_EQ(AngleDeg(c.self).isLeftEqualOf(AngleDeg(c.other)), c.left_equal)
            << c.self << " " << c.other;
    }
}

TEST(AngleDeg, Within) {
    struct Case {
        double self, left, right;
        bool within;
    } cases[] = {
        {0, -10, 10, true},      {180, 170, -170, true}, {0, 170, -170, false},
        {-10, -10, 10, true},    {10, -10, 10, true},    {11, -10, 10, false},
        {-175, 170, -170, true}, {175, 170, -170, true}, {-165, 170, -170, false},
        {90, 0, 179, true},      {-90, 0, 179, false},
    };
    // The arc runs counterclockwise from left to right and includes both ends. So 170 to -170 is
    // the 20-degree arc through 180 and excludes 0, while 0 to 179 holds 90 but not -90.
    for (const Case& c : cases) {
        EXPECT_EQ(AngleDeg(c.self).isWithin(AngleDeg(c.left), AngleDeg(c.right)), c.within)
            << c.self << " in [" << c.left << ", " << c.right << "]";
    }
}

TEST(AngleDeg, Bisect) {
    // The arc goes counterclockwise from the first angle to the second. Swapping -10 and 10
    // therefore picks the 340-degree arc, whose middle is 180.
    EXPECT_DOUBLE_EQ(AngleDeg::bisect(AngleDeg(170), AngleDeg(-170)).degree(), 180.0);
    EXPECT_DOUBLE_EQ(AngleDeg::bisect(AngleDeg(-10), AngleDeg(10)).degree(), 0.0);
    EXPECT_DOUBLE_EQ(AngleDeg::bisect(AngleDeg(10), AngleDeg(-10)).degree(), 180.0);
    EXPECT_DOUBLE_EQ(AngleDeg::bisect(AngleDeg(0), AngleDeg(90)).degree(), 45.0);
}

TEST(AngleDeg, CosMinMax) {
    double mn = 0, mx = 0;
    // The interval 150 to 190 contains 180, so the minimum is -1, and the maximum is at the end
    // nearer 0, cos 150.
    AngleDeg(170).cosMinMax(20, &mn, &mx);
    EXPECT_DOUBLE_EQ(mn, -1.0);
    EXPECT_DOUBLE_EQ(mx, std::cos(150.0 * AngleDeg::DEG2RAD));

    AngleDeg(0).cosMinMax(30, &mn, &mx);
    EXPECT_DOUBLE_EQ(mx, 1.0);
    EXPECT_NEAR(mn, std::cos(30.0 * AngleDeg::DEG2RAD), 1e-12);

    AngleDeg(90).cosMinMax(10, &mn, &mx);
    EXPECT_NEAR(mn, std::cos(100.0 * AngleDeg::DEG2RAD), 1e-12);
    EXPECT_NEAR(mx, std::cos(80.0 * AngleDeg::DEG2RAD), 1e-12);

    AngleDeg(-170).cosMinMax(20, &mn, &mx);
    EXPECT_DOUBLE_EQ(mn, -1.0);
}

TEST(AngleDeg, SinMinMax) {
    double mn = 0, mx = 0;
    AngleDeg(90).sinMinMax(10, &mn, &mx);
    EXPECT_DOUBLE_EQ(mx, 1.0);
    EXPECT_NEAR(mn, std::sin(80.0 * AngleDeg::DEG2RAD), 1e-12);

    AngleDeg(-90).sinMinMax(10, &mn, &mx);
    EXPECT_DOUBLE_EQ(mn, -1.0);

    AngleDeg(180).sinMinMax(100, &mn, &mx);  // 80 to 280: both extremes inside
    EXPECT_DOUBLE_EQ(mn, -1.0);
    EXPECT_DOUBLE_EQ(mx, 1.0);

    AngleDeg(-180).sinMinMax(100, &mn, &mx);  // -280 to -80
    EXPECT_DOUBLE_EQ(mn, -1.0);
    EXPECT_DOUBLE_EQ(mx, 1.0);

    AngleDeg(0).sinMinMax(30, &mn, &mx);
    EXPECT_NEAR(mn, -0.5, 1e-12);
    EXPECT_NEAR(mx, 0.5, 1e-12);
}

TEST(AngleDeg, MinMaxRefusesBadRange) {
    double mn = 0, mx = 0;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // A range of 200 and a negative range of -1 are both rejected with a message on standard
    // error, and the outputs fall back to the full -1 to 1.
    AngleDeg(170).cosMinMax(200, &mn, &mx);
    EXPECT_EQ(captured.err(), "AngleDeg::cosMinMax() invalid error range. 200\n");
    EXPECT_EQ(mn, -1.0);
    EXPECT_EQ(mx, 1.0);

    mn = mx = 0;
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    AngleDeg(0).sinMinMax(-1, &mn, &mx);
    EXPECT_EQ(captured2.err(), "AngleDeg::sinMinMax() invalid error range. -1\n");
    EXPECT_EQ(mn, -1.0);
    EXPECT_EQ(mx, 1.0);
}

TEST(AngleDeg, Prints) {
    std::ostringstream os;
    os << AngleDeg(45.5) << ' ';
    // print writes the normalised value, so -190 appears as 170, and operator<< gives the same
    // plain number.
    AngleDeg(-190).print(os);
    EXPECT_EQ(os.str(), "45.5 170");
}
