#ifndef ORVIK_GEOM_SIZE_2D_H
#define ORVIK_GEOM_SIZE_2D_H

#include <cmath>

namespace orvik {

//! The extent of a rectangle; both extents are kept non-negative.
class Size2D {
  private:
    double M_length;  //!< along x
    double M_width;   //!< along y

  public:
    Size2D(const double& length, const double& width)
        : M_length(std::fabs(length)), M_width(std::fabs(width)) {}

    const double& length() const { return M_length; }
    const double& width() const { return M_width; }
};

}  // namespace orvik

#endif
