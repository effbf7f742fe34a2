#ifndef ORVIK_COMMON_READ_VALUES_H
#define ORVIK_COMMON_READ_VALUES_H

#include <cstddef>
#include <istream>
#include <sstream>
#include <string>

namespace orvik {
namespace detail {

// Plain stream extraction into one value. The value is assigned only when its extraction
// succeeds, so a failing value and every later one (the stream has failed) keep what they held.
template <typename T>
void readValue(std::istream& is, T& value) {
    T tmp{};
    if (is >> tmp) {
        value = tmp;
    }
}

// Positional (protocol-7) parameter messages. A parameter table gives each member the position
// of its value in the message, 0 for a member the message does not hold; the positions number
// the values from 1 to their count, each once.
template <std::size_t N>
constexpr int positionCount(const int (&positions)[N]) {
    int count = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (positions[i] > 0) {
            ++count;
        }
    }
    return count;
}

template <std::size_t N>
constexpr bool positionsAreComplete(const int (&positions)[N]) {
    const int count = positionCount(positions);
    for (std::size_t i = 0; i < N; ++i) {
        if (positions[i] < 0 || positions[i] > count) {
            return false;
        }
    }
    for (int position = 1; position <= count; ++position) {
        int seen = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (positions[i] == position) {
                ++seen;
            }
        }
        if (seen != 1) {
            return false;
        }
    }
    return true;
}

// Reads one positional value into its member of the object.
template <typename Object>
using PositionalReader = void (*)(Object&, std::istream&);

// Reads the values after the message's first word into the object, readers[1] to
// readers[count] in turn, each as readValue reads it; true when the stream is still good after
// the last value (so a message that ends right after it gives false).
template <typename Object>
bool readPositional(const char* msg, Object& object, const PositionalReader<Object>* readers,
                    int count) {
    std::istringstream is(msg);
    std::string message_name;
    is >> message_name;
    for (int position = 1; position <= count; ++position) {
        readers[position](object, is);
    }
    return is.good();
}

}  // namespace detail
}  // namespace orvik

#endif
