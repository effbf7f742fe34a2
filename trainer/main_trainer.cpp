#include <iostream>

#include "orvik/common/agent_main.h"
#include "sample_trainer.h"

namespace {

SampleTrainer agent;

}  // namespace

int main(int argc, char** argv) {
    // The program prints through the C++ streams alone: out of sync with stdio they keep
    // buffers of their own, which wait for room in a full non-blocking pipe (agent_main.h).
    std::ios_base::sync_with_stdio(false);
    // An exit signal ends the program in every phase: this line, status 1.
    return orvik::runAgentMain(agent, argc, argv, "trainer", "Killed. Exiting trainer...",
                               "main_trainer.cpp", __LINE__);
}
