#ifndef ORVIK_GEOM_REGION_2D_H
#define ORVIK_GEOM_REGION_2D_H

#include "orvik/geom/vector_2d.h"

namespace orvik {

//! A region of the plane.
class Region2D {
  protected:
    Region2D() {}

  public:
    virtual ~Region2D() {}

    virtual double area() const = 0;
    virtual bool contains(const Vector2D& point) const = 0;
};

}  // namespace orvik

#endif
