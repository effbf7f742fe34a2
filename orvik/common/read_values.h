#ifndef ORVIK_COMMON_READ_VALUES_H
#define ORVIK_COMMON_READ_VALUES_H

#include <istream>

namespace orvik {
namespace detail {

// Plain stream extraction into each value in turn. A value is assigned only when its
// extraction succeeds, so a failing value and every later one keep what they held.
template <typename T>
void readValue(std::istream& is, T& value) {
    T tmp{};
    if (is >> tmp) {
        value = tmp;
    }
}

template <typename... Ts>
void readValues(std::istream& is, Ts&... values) {
    (readValue(is, values), ...);
}

}  // namespace detail
}  // namespace orvik

#endif
