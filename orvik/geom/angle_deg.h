#ifndef ORVIK_GEOM_ANGLE_DEG_H
#define ORVIK_GEOM_ANGLE_DEG_H

#include <cmath>
#include <ostream>

namespace orvik {

//! A direction in degrees, always kept within -180 to 180.
class AngleDeg {
  public:
    static constexpr double EPSILON = 1.0e-5;
    static constexpr double PI = 3.141592653589793;
    static constexpr double TWO_PI = 6.283185307179586;
    static constexpr double DEG2RAD = 0.017453292519943295;
    static constexpr double RAD2DEG = 57.29577951308232;

  private:
    double M_degree;

    const AngleDeg& normalize();

  public:
    AngleDeg() : M_degree(0.0) {}
    AngleDeg(const double& deg) : M_degree(deg) { normalize(); }

    const AngleDeg& operator=(const double& deg) {
        M_degree = deg;
        return normalize();
    }

    const double& degree() const { return M_degree; }

    AngleDeg operator-() const { return AngleDeg(-M_degree); }

    const AngleDeg& operator+=(const double& deg) {
        M_degree += deg;
        return normalize();
    }

    const AngleDeg& operator-=(const AngleDeg& angle) {
        M_degree -= angle.degree();
        return normalize();
    }

    double cos() const { return std::cos(M_degree * DEG2RAD); }
    double sin() const { return std::sin(M_degree * DEG2RAD); }

    //! True when angle lies less than half a turn away in the direction of growing angles.
    bool isLeftOf(const AngleDeg& angle) const;
    //! As isLeftOf, and also true for an equal angle.
    bool isLeftEqualOf(const AngleDeg& angle) const;
    //! True when this angle lies on the arc from left, growing, to right (ends included).
    bool isWithin(const AngleDeg& left, const AngleDeg& right) const;

    //! Smallest and largest cosine over degree() +- range (0 to 180).
    void cosMinMax(const double& range, double* min_cos, double* max_cos) const;
    //! Smallest and largest sine over degree() +- range (0 to 180).
    void sinMinMax(const double& range, double* min_sin, double* max_sin) const;

    static AngleDeg bisect(const AngleDeg& left, const AngleDeg& right);

    static double deg2rad(const double& deg) { return deg * DEG2RAD; }
    static double rad2deg(const double& rad) { return rad * RAD2DEG; }
    static double cos_deg(const double& deg) { return std::cos(deg2rad(deg)); }
    static double sin_deg(const double& deg) { return std::sin(deg2rad(deg)); }
    static double atan2_deg(const double& y, const double& x) {
        return (x == 0.0 && y == 0.0) ? 0.0 : rad2deg(std::atan2(y, x));
    }

    std::ostream& print(std::ostream& os) const { return os << M_degree; }
};

inline AngleDeg operator-(const AngleDeg& lhs, const AngleDeg& rhs) { return AngleDeg(lhs) -= rhs; }

inline std::ostream& operator<<(std::ostream& os, const AngleDeg& a) { return a.print(os); }

}  // namespace orvik

#endif
