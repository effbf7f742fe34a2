#ifndef ORVIK_RCG_UTIL_H
#define ORVIK_RCG_UTIL_H

#include "orvik/rcg/types.h"

namespace orvik {
namespace rcg {

// Conversions between host values and the network-order fields of the game-log records.
// Reals are rounded to the nearest fixed-point step (halves to even). A real whose fixed-point
// form does not fit the field saturates at the field's smallest or largest value; NaN is stored
// as 0.

// Real -> 32-bit fixed point (x 65536).
Int32 hftonl(const float& v);
Int32 hdtonl(const double& v);

// 32-bit fixed point -> real.
float nltohf(const Int32& n);
double nltohd(const Int32& n);

// Real -> 16-bit fixed point (x 16).
Int16 hftons(const float& v);
Int16 hdtons(const double& v);

// 32-bit fixed point -> 16-bit fixed point.
Int16 nltons(const Int32& n);

// Bool -> 1 or 0.
Int16 hbtons(bool v);

// Int -> its low 16 bits.
Int16 hitons(int v);

// 16-bit fixed point -> real.
float nstohf(Int16 s);
double nstohd(Int16 s);

// 16-bit fixed point -> 32-bit fixed point.
Int32 nstonl(Int16 s);

// Non-zero -> true.
bool nstohb(Int16 s);

// Signed 16-bit integer -> int.
int nstohi(Int16 s);

}  // namespace rcg
}  // namespace orvik

#endif
