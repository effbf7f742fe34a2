#ifndef ORVIK_GAME_TIME_H
#define ORVIK_GAME_TIME_H

#include <limits>
#include <ostream>

namespace orvik {

//! A server time: the cycle and the steps counted in it while the clock stood still.
class GameTime {
  private:
    long M_cycle;
    long M_stopped;

  public:
    GameTime() : M_cycle(0), M_stopped(0) {}
    GameTime(const long& cycle, const long& stopped) : M_cycle(cycle), M_stopped(stopped) {}

    const long& cycle() const { return M_cycle; }
    const long& stopped() const { return M_stopped; }

    const GameTime& assign(const long& cycle, const long& stopped) {
        M_cycle = cycle;
        M_stopped = stopped;
        return *this;
    }

    bool operator==(const GameTime& other) const {
        return M_cycle == other.M_cycle && M_stopped == other.M_stopped;
    }
    bool operator!=(const GameTime& other) const { return !(*this == other); }
};

//! Whether next is the step right after previous (previous + 1), for cycles or stopped steps
//! alike; false after the largest value, where the step would overflow.
inline bool isNextStep(const long previous, const long next) {
    return previous != std::numeric_limits<long>::max() && previous + 1 == next;
}

//! Writes "[cycle, stopped]".
std::ostream& operator<<(std::ostream& os, const GameTime& t);

}  // namespace orvik

#endif
