/*
 * Builds the process's one engine on the first instance call, seeding it from the calendar time.
 */
#include "orvik/random.h"

#include <ctime>

namespace orvik {

RandomEngine::RandomEngine() : M_engine(static_cast<unsigned int>(std::time(nullptr))) {}

RandomEngine& RandomEngine::instance() {
    static RandomEngine s_instance;
    return s_instance;
}

}  // namespace orvik
