// Referee words, one per line, given to one GameMode in order as the calls of consecutive
// cycles (a line starting with '+' is a further step of the stopped clock in the same cycle);
// after each call the mode is queried as the agents query it.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines = orvik_fuzz::split(data, size, '\n');
    orvik::GameMode mode;
    long cycle = 0;
    long stopped = 0;
    std::ostringstream os;
    for (const std::string& line : lines) {
        std::string word = line;
        if (!word.empty() && word[0] == '+') {
            word.erase(0, 1);
            ++stopped;
        } else {
            ++cycle;
            stopped = 0;
        }
        mode.update(word, orvik::GameTime(cycle, stopped));
        (void)mode.isServerCycleStoppedMode();
        (void)mode.isGameEndMode();
        (void)mode.isPenaltyKickMode();
        (void)mode.isOurSetPlay(orvik::LEFT);
        (void)mode.isOurSetPlay(orvik::RIGHT);
        (void)mode.getServerPlayMode();
        mode.print(os);
    }
    return 0;
}
