#include "orvik/common/agent_main.h"
#include "sample_coach.h"

namespace {

SampleCoach agent;

}  // namespace

int main(int argc, char** argv) {
    // An exit signal ends the program in every phase: this line, one "(bye)" while a session
    // lives, status 1.
    return orvik::runAgentMain(agent, argc, argv, "coach", "Killed. Exiting...", "main_coach",
                               __LINE__);
}
