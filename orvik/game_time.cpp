/*
 * Prints a GameTime through its public cycle and stopped accessors.
 */
#include "orvik/game_time.h"

namespace orvik {

std::ostream& operator<<(std::ostream& os, const GameTime& t) {
    return os << '[' << t.cycle() << ", " << t.stopped() << ']';
}

}  // namespace orvik
