/*
 * Defines a plain two-coordinate value with lengths, distances, direction through AngleDeg,
 * in-place scaling and rotation, and the free addition and scaling operators. A coordinate equal
 * to ERROR_VALUE marks a vector as not valid, and INVALIDATED holds that value in both
 * coordinates.
 */
#ifndef ORVIK_GEOM_VECTOR_2D_H
#define ORVIK_GEOM_VECTOR_2D_H

#include <cmath>
#include <limits>
#include <ostream>

#include "orvik/geom/angle_deg.h"

namespace orvik {

//! A point or vector of the plane.
class Vector2D {
  public:
    static constexpr double EPSILON = 1.0e-6;
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
    //! Stands for a position or velocity that has not been seen.
    static const Vector2D INVALIDATED;

    double x;
    double y;

    constexpr Vector2D(const double& xx = 0.0, const double& yy = 0.0) : x(xx), y(yy) {}

    const Vector2D& assign(const double& xx, const double& yy) {
        x = xx;
        y = yy;
        return *this;
    }

    // Exact comparison: either coordinate at ERROR_VALUE alone makes the vector not valid.
    bool valid() const { return x != ERROR_VALUE && y != ERROR_VALUE; }

    double r2() const { return x * x + y * y; }
    double r() const { return std::sqrt(r2()); }
    double absX() const { return std::fabs(x); }
    double absY() const { return std::fabs(y); }

    double dist2(const Vector2D& p) const {
        const double dx = x - p.x;
        const double dy = y - p.y;
        return dx * dx + dy * dy;
    }
    double dist(const Vector2D& p) const { return std::sqrt(dist2(p)); }

    // The zero vector gives direction 0, since atan2_deg returns 0 when both coordinates are zero.
    AngleDeg th() const { return AngleDeg(AngleDeg::atan2_deg(y, x)); }

    const Vector2D& scale(const double& s) {
        x *= s;
        y *= s;
        return *this;
    }
    const Vector2D& operator*=(const double& s) { return scale(s); }

    const Vector2D& operator+=(const Vector2D& v) {
        x += v.x;
        y += v.y;
        return *this;
    }

    //! Scales to the given length; a (nearly) zero vector is left unchanged.
    const Vector2D& setLength(const double& len) {
        // Example: (3, 4) with len 10 has mag 5 and is scaled by 2 to (6, 8).
        const double mag = r();
        if (mag < EPSILON) {
            return *this;
        }
        return scale(len / mag);
    }

    //! Turns by deg degrees, keeping the length.
    const Vector2D& rotate(const double& deg) {
        // Rebuilds from length and direction, so a zero vector stays zero and (1, 0) turned by 90
        // becomes (0, 1) up to rounding in cos and sin.
        const double radius = r();
        const double rad = (th().degree() + deg) * AngleDeg::DEG2RAD;
        x = radius * std::cos(rad);
        y = radius * std::sin(rad);
        return *this;
    }

    Vector2D rotatedVector(const AngleDeg& angle) const {
        Vector2D v(*this);
        v.rotate(angle.degree());
        return v;
    }

    // len 2 at 90 degrees gives (0, 2) up to rounding; a negative len points the opposite way.
    static Vector2D polar2vector(const double& len, const AngleDeg& angle) {
        return Vector2D(len * angle.cos(), len * angle.sin());
    }

    //! Writes "(x, y)".
    std::ostream& print(std::ostream& os) const { return os << '(' << x << ", " << y << ')'; }
};

// Constant-initialised, so objects built during static initialisation already see it.
inline constexpr Vector2D Vector2D::INVALIDATED{Vector2D::ERROR_VALUE, Vector2D::ERROR_VALUE};

inline Vector2D operator+(const Vector2D& a, const Vector2D& b) {
    return Vector2D(a.x + b.x, a.y + b.y);
}

inline Vector2D operator*(const Vector2D& v, const double& s) { return Vector2D(v.x * s, v.y * s); }

// Lets a Vector2D go to any output stream through print.
inline std::ostream& operator<<(std::ostream& os, const Vector2D& v) { return v.print(os); }

}  // namespace orvik

#endif
