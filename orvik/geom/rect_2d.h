#ifndef ORVIK_GEOM_RECT_2D_H
#define ORVIK_GEOM_RECT_2D_H

#include "orvik/geom/region_2d.h"
#include "orvik/geom/size_2d.h"
#include "orvik/geom/vector_2d.h"

namespace orvik {

//! An axis-aligned rectangle given by its corner with the smallest x and y and its size.
class Rect2D : public Region2D {
  private:
    Vector2D M_top_left;
    Size2D M_size;

  public:
    Rect2D(const Vector2D& top_left, const Size2D& size) : M_top_left(top_left), M_size(size) {}

    const double& left() const { return M_top_left.x; }
    const double& top() const { return M_top_left.y; }
    double right() const { return left() + M_size.length(); }
    double bottom() const { return top() + M_size.width(); }
    const Size2D& size() const { return M_size; }

    double area() const override { return M_size.length() * M_size.width(); }

    //! Both bounds are included.
    bool contains(const Vector2D& point) const override {
        return left() <= point.x && point.x <= right() && top() <= point.y && point.y <= bottom();
    }
};

}  // namespace orvik

#endif
