#include <iostream>

#include "orvik/common/agent_main.h"
#include "sample_coach.h"

namespace {

SampleCoach agent;

}  // namespace

int main(int argc, char** argv) {
    // The program prints through the C++ streams alone: out of sync with stdio they keep
    // buffers of their own, which wait for room in a full non-blocking pipe (agent_main.h).
    std::ios_base::sync_with_stdio(false);
    // An exit signal ends the program in every phase: this line, one "(bye)" while a session
    // lives, status 1.
    return orvik::runAgentMain(agent, argc, argv, "coach", "Killed. Exiting...", "main_coach",
                               __LINE__);
}
