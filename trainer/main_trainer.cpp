#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "orvik/common/basic_client.h"
#include "orvik/common/exit_signals.h"
#include "sample_trainer.h"

namespace {

SampleTrainer agent;

// Uses only async-signal-safe calls: write, the agent's flag-only finalize, _exit. Every line
// the program prints to standard output is flushed at once, so nothing buffered is lost. The
// signals are blocked before main returns, so the handler never meets a destroyed agent.
void sig_exit_handle(int) {
    static const char kMessage[] = "Killed. Exiting trainer...\n";
    const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)written;
    agent.finalize();
    ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (!orvik::installExitSignalHandler(&sig_exit_handle)) {
        const int err = errno;
        orvik::blockExitSignals();
        std::cerr << "main_trainer.cpp"
                  << ": " << __LINE__ << ": could not set signal handler: " << std::strerror(err)
                  << std::endl;
        std::exit(1);
    }

    orvik::BasicClient client;

    const bool initialised = agent.init(&client, argc, argv);
    if (initialised) {
        client.run(&agent);
    }
    // From here on a signal stays pending: the client and then the agent are destroyed.
    orvik::blockExitSignals();
    return (!initialised || agent.startFailed()) ? 1 : 0;
}
