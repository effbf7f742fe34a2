/*
 * Tests Vector2D: its invalid marker, lengths, distances and angle, in-place and copying
 * arithmetic, rotation, polar construction and printing.
 */
#include "orvik/geom/vector_2d.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using orvik::AngleDeg;
using orvik::Vector2D;

// Because INVALIDATED is a constant expression, it already holds its value when other static
// objects copy it.
static_assert(Vector2D::INVALIDATED.x == std::numeric_limits<double>::max(),
              "INVALIDATED is a constant expression");
static_assert(Vector2D::ERROR_VALUE == 1.7976931348623157e308, "largest finite double");

namespace {

// Copied during static initialisation: it must already see the constant.
struct StaticHolder {
    Vector2D pos;
    StaticHolder() : pos(Vector2D::INVALIDATED) {}
};
StaticHolder g_holder;

}  // namespace

TEST(Vector2D, InvalidatedSeenDuringStaticInit) {
    // g_holder was built before main, so this shows its copy saw the error values rather than
    // zeroes.
    EXPECT_FALSE(g_holder.pos.valid());
    EXPECT_EQ(g_holder.pos.x, Vector2D::ERROR_VALUE);
    EXPECT_EQ(g_holder.pos.y, Vector2D::ERROR_VALUE);
}

TEST(Vector2D, Validity) {
    EXPECT_FALSE(Vector2D::INVALIDATED.valid());
    EXPECT_TRUE(Vector2D(0, 0).valid());
    // A single coordinate equal to ERROR_VALUE is enough to make a vector invalid.
    EXPECT_FALSE(Vector2D(1, Vector2D::ERROR_VALUE).valid());
    EXPECT_FALSE(Vector2D(Vector2D::ERROR_VALUE, 1).valid());
}

TEST(Vector2D, Measures) {
    const Vector2D v(3, -4);
    EXPECT_DOUBLE_EQ(v.r2(), 25.0);
    EXPECT_DOUBLE_EQ(v.r(), 5.0);
    EXPECT_DOUBLE_EQ(v.absX(), 3.0);
    EXPECT_DOUBLE_EQ(v.absY(), 4.0);
    EXPECT_DOUBLE_EQ(v.dist2(Vector2D(0, 0)), 25.0);
    EXPECT_DOUBLE_EQ(v.dist(Vector2D(6, 0)), 5.0);
    // A zero vector reports angle 0 instead of failing.
    EXPECT_DOUBLE_EQ(Vector2D(0, 0).th().degree(), 0.0);
    EXPECT_DOUBLE_EQ(Vector2D(-1, 0).th().degree(), 180.0);
    EXPECT_DOUBLE_EQ(Vector2D(1, 1).th().degree(), 45.0);
}

TEST(Vector2D, ScaleAndAdd) {
    Vector2D v(1, 2);
    v.assign(2, 3);
    v *= 2;
    EXPECT_EQ(v.x, 4);
    EXPECT_EQ(v.y, 6);
    v.scale(0.5);
    v += Vector2D(1, 1);
    EXPECT_EQ(v.x, 3);
    EXPECT_EQ(v.y, 4);
    const Vector2D s = Vector2D(1, 2) + Vector2D(3, 4);
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(s.y, 6);
    const Vector2D m = Vector2D(1, -2) * 3.0;
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, -6);
}

TEST(Vector2D, SetLength) {
    Vector2D tiny(1e-7, 0);
    // A vector of length 1e-7 is treated as too short to rescale and is left as it was.
    tiny.setLength(5);
    EXPECT_EQ(tiny.x, 1e-7);
    EXPECT_EQ(tiny.y, 0);

    Vector2D v(3, 4);
    // setLength keeps the direction. (3, 4) has length 5, so asking for 10 doubles each coordinate
    // to (6, 8).
    v.setLength(5);
    EXPECT_DOUBLE_EQ(v.x, 3);
    EXPECT_DOUBLE_EQ(v.y, 4);
    v.setLength(10);
    EXPECT_DOUBLE_EQ(v.x, 6);
    EXPECT_DOUBLE_EQ(v.y, 8);
}

TEST(Vector2D, RotateAndPolar) {
    Vector2D v(1, 0);
    // rotate takes degrees, and rotating the zero vector leaves it at zero.
    v.rotate(90);
    EXPECT_NEAR(v.x, 0, 1e-12);
    EXPECT_NEAR(v.y, 1, 1e-12);

    Vector2D zero(0, 0);
    zero.rotate(45);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);

    const Vector2D base(2, 0);
    const Vector2D r = base.rotatedVector(AngleDeg(-90));
    EXPECT_NEAR(r.x, 0, 1e-12);
    EXPECT_NEAR(r.y, -2, 1e-12);
    EXPECT_EQ(base.x, 2);  // the original is unchanged

    // polar2vector(r, angle) gives (2 cos 60, 2 sin 60) = (1, sqrt 3).
    const Vector2D p = Vector2D::polar2vector(2, AngleDeg(60));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, std::sqrt(3.0), 1e-12);
}

TEST(Vector2D, Prints) {
    std::ostringstream os;
    os << Vector2D(1.5, -2) << ' ';
    Vector2D(0, 3).print(os);
    // operator<< and print both write the form (x, y).
    EXPECT_EQ(os.str(), "(1.5, -2) (0, 3)");
}
