#include "orvik/rcg/util.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvik {
namespace rcg {

namespace {

// Rounded real -> integer of type Int, clamped to Int's range (the plain cast would be
// undefined for values out of range).
template <typename Int, typename Real>
Int saturate(const Real r) {
    if (std::isnan(r)) {
        return 0;
    }
    // Both limits are powers of two (the minimum exactly, the maximum plus one), so they are
    // exact in float and double.
    const Real lowest = static_cast<Real>(std::numeric_limits<Int>::min());
    if (r >= -lowest) {
        return std::numeric_limits<Int>::max();
    }
    if (r < lowest) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(r);
}

Int32 toNet32(const Int32 h) { return static_cast<Int32>(htonl(static_cast<std::uint32_t>(h))); }

Int32 fromNet32(const Int32 n) { return static_cast<Int32>(ntohl(static_cast<std::uint32_t>(n))); }

Int16 toNet16(const Int16 h) { return static_cast<Int16>(htons(static_cast<std::uint16_t>(h))); }

Int16 fromNet16(const Int16 n) { return static_cast<Int16>(ntohs(static_cast<std::uint16_t>(n))); }

}  // namespace

Int32 hftonl(const float& v) { return toNet32(saturate<Int32>(std::rint(v * SHOWINFO_SCALE2F))); }

Int32 hdtonl(const double& v) { return toNet32(saturate<Int32>(std::rint(v * SHOWINFO_SCALE2))); }

float nltohf(const Int32& n) { return static_cast<float>(fromNet32(n)) / SHOWINFO_SCALE2F; }

double nltohd(const Int32& n) { return static_cast<double>(fromNet32(n)) / SHOWINFO_SCALE2; }

Int16 hftons(const float& v) { return toNet16(saturate<Int16>(std::rint(v * SHOWINFO_SCALEF))); }

Int16 hdtons(const double& v) { return toNet16(saturate<Int16>(std::rint(v * SHOWINFO_SCALE))); }

Int16 nltons(const Int32& n) { return hdtons(nltohd(n)); }

Int16 hbtons(const bool v) { return toNet16(v ? 1 : 0); }

Int16 hitons(const int v) {
    // The conversion to unsigned keeps the low 16 bits for every int.
    return static_cast<Int16>(htons(static_cast<std::uint16_t>(v)));
}

float nstohf(const Int16 s) { return static_cast<float>(fromNet16(s)) / SHOWINFO_SCALEF; }

double nstohd(const Int16 s) { return static_cast<double>(fromNet16(s)) / SHOWINFO_SCALE; }

Int32 nstonl(const Int16 s) { return hdtonl(nstohd(s)); }

bool nstohb(const Int16 s) { return fromNet16(s) != 0; }

int nstohi(const Int16 s) { return fromNet16(s); }

}  // namespace rcg
}  // namespace orvik
