#include "orvik/common/agent_main.h"
#include "sample_trainer.h"

namespace {

SampleTrainer agent;

}  // namespace

int main(int argc, char** argv) {
    // An exit signal ends the program in every phase: this line, status 1.
    return orvik::runAgentMain(agent, argc, argv, "trainer", "Killed. Exiting trainer...",
                               "main_trainer.cpp", __LINE__);
}
