/*
 * Checks that Size2D stores magnitudes, that Rect2D derives its edges from a top-left corner plus
 * a size, and that containment through the Region2D interface includes the boundary.
 */
#include "orvik/geom/rect_2d.h"

#include <gtest/gtest.h>

#include <memory>

using orvik::Rect2D;
using orvik::Region2D;
using orvik::Size2D;
using orvik::Vector2D;

TEST(Size2D, KeepsAbsoluteValues) {
    const Size2D s(-3, 2);
    EXPECT_EQ(s.length(), 3);
    EXPECT_EQ(s.width(), 2);
    const Size2D t(4, -5);
    EXPECT_EQ(t.width(), 5);
}

TEST(Rect2D, Extent) {
    // top is the smaller y, so bottom is -34 + 68 = 34 and right is -52.5 + 105 = 52.5.
    const Rect2D field(Vector2D(-52.5, -34), Size2D(105, 68));
    EXPECT_EQ(field.left(), -52.5);
    EXPECT_EQ(field.top(), -34);
    EXPECT_EQ(field.right(), 52.5);
    EXPECT_EQ(field.bottom(), 34);
    EXPECT_EQ(field.size().length(), 105);
    EXPECT_EQ(field.area(), 105.0 * 68.0);
}

TEST(Rect2D, ContainsBoundsIncluded) {
    // Held through a Region2D pointer so contains is called through the base type. Edges and
    // corners count as inside, and the invalidated point does not.
    const std::unique_ptr<Region2D> field(new Rect2D(Vector2D(-52.5, -34), Size2D(105, 68)));
    struct Case {
        Vector2D p;
        bool inside;
    } cases[] = {
        {Vector2D(0, 0), true},      {Vector2D(52.5, 34), true}, {Vector2D(-52.5, -34), true},
        {Vector2D(-52.5, 34), true}, {Vector2D(52.6, 0), false}, {Vector2D(0, -34.01), false},
        {Vector2D(-60, 0), false},   {Vector2D(0, 40), false},   {Vector2D::INVALIDATED, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field->contains(c.p), c.inside) << c.p;
    }
}
