#include <unistd.h>

#include "orvik/common/agent_main.h"
#include "sample_coach.h"

namespace {

SampleCoach agent;

// Uses only async-signal-safe calls: write, the agent's finalize (which only sends the "(bye)"
// framed in advance and clears the alive flag) and _exit. Every line the program prints to
// standard output is flushed at once, so nothing buffered is lost. The signals are blocked
// before main returns, so the handler never meets a destroyed agent.
void sig_exit_handle(int) {
    static const char kMessage[] = "Killed. Exiting...\n";
    const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)written;
    agent.finalize();
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    return orvik::runAgentMain(agent, argc, argv, &sig_exit_handle, "main_coach", __LINE__);
}
