/*
 * Carries out the angle operations declared with AngleDeg: wrapping degrees into -180 to 180,
 * testing directions around the circle, bounding cosine and sine over a cone, and bisecting an
 * arc; isWithin and bisect build on the left-of tests.
 */
#include "orvik/geom/angle_deg.h"

#include <algorithm>
#include <cassert>
#include <iostream>

namespace orvik {

// fmod keeps the sign: 540 becomes 180, -190 becomes 170, and both ends -180 and 180 stay as they
// are.
const AngleDeg& AngleDeg::normalize() {
    if (M_degree < -360.0 || M_degree > 360.0) {
        M_degree = std::fmod(M_degree, 360.0);
    }
    if (M_degree < -180.0) {
        M_degree += 360.0;
    }
    if (M_degree > 180.0) {
        M_degree -= 360.0;
    }
    return *this;
}

bool AngleDeg::isLeftOf(const AngleDeg& angle) const {
    const double diff = angle.degree() - degree();
    // Differences below -180 wrap: this 170 and angle -170 give -340, so angle counts as left.
    return (0.0 < diff && diff < 180.0) || diff < -180.0;
}

bool AngleDeg::isLeftEqualOf(const AngleDeg& angle) const {
    const double diff = angle.degree() - degree();
    return (0.0 <= diff && diff < 180.0) || diff < -180.0;
}

bool AngleDeg::isWithin(const AngleDeg& left, const AngleDeg& right) const {
    if (left.isLeftEqualOf(right)) {
        return left.isLeftEqualOf(*this) && this->isLeftEqualOf(right);
    }
    // The arc crosses the end of the range.
    return this->isLeftEqualOf(right) || left.isLeftEqualOf(*this);
}

void AngleDeg::cosMinMax(const double& range, double* min_cos, double* max_cos) const {
    assert(min_cos != nullptr && max_cos != nullptr);
    if (range < 0.0 || range > 180.0) {
        std::cerr << "AngleDeg::cosMinMax() invalid error range. " << range << std::endl;
        *min_cos = -1.0;
        *max_cos = 1.0;
        return;
    }

    const double lo = degree() - range;
    const double hi = degree() + range;
    double mn = std::min(cos_deg(lo), cos_deg(hi));
    double mx = std::max(cos_deg(lo), cos_deg(hi));
    // lo and hi may leave -180 to 180; the end cosines bound the range unless it passes -180 or
    // 180 (minimum -1) or 0 (maximum 1).
    if ((lo < -180.0 && -180.0 < hi) || (lo < 180.0 && 180.0 < hi)) {
        mn = -1.0;
    }
    if (lo < 0.0 && 0.0 < hi) {
        mx = 1.0;
    }
    *min_cos = mn;
    *max_cos = mx;
}

void AngleDeg::sinMinMax(const double& range, double* min_sin, double* max_sin) const {
    assert(min_sin != nullptr && max_sin != nullptr);
    if (range < 0.0 || range > 180.0) {
        std::cerr << "AngleDeg::sinMinMax() invalid error range. " << range << std::endl;
        *min_sin = -1.0;
        *max_sin = 1.0;
        return;
    }

    const double lo = degree() - range;
    const double hi = degree() + range;
    double mn = std::min(sin_deg(lo), sin_deg(hi));
    double mx = std::max(sin_deg(lo), sin_deg(hi));
    if ((lo < -90.0 && -90.0 < hi) || (lo < 270.0 && 270.0 < hi)) {
        mn = -1.0;
    }
    if ((lo < 90.0 && 90.0 < hi) || (lo < -270.0 && -270.0 < hi)) {
        mx = 1.0;
    }
    *min_sin = mn;
    *max_sin = mx;
}

AngleDeg AngleDeg::bisect(const AngleDeg& left, const AngleDeg& right) {
    AngleDeg result(left);
    result += (right - left).degree() * 0.5;
    if (left.isLeftOf(right)) {
        return result;
    }
    // Otherwise the half difference points the wrong way: left 50, right 10 gives 30, and adding
    // 180 yields -150, the middle of the wide arc.
    result += 180.0;
    return result;
}

}  // namespace orvik
