#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "orvik/common/basic_client.h"
#include "sample_trainer.h"

namespace {

SampleTrainer agent;

// Uses only async-signal-safe calls: write, the agent's flag-only finalize, _exit. Every line
// the program prints to standard output is flushed at once, so nothing buffered is lost.
void sig_exit_handle(int) {
    static const char kMessage[] = "Killed. Exiting trainer...\n";
    const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof(kMessage) - 1);
    (void)written;
    agent.finalize();
    ::_exit(1);
}

bool installHandler(int signum) {
    struct sigaction sig_action;
    std::memset(&sig_action, 0, sizeof(sig_action));
    sig_action.sa_handler = &sig_exit_handle;
    sig_action.sa_flags = 0;
    // A second signal waits until the first one has ended the process.
    sigemptyset(&sig_action.sa_mask);
    sigaddset(&sig_action.sa_mask, SIGINT);
    sigaddset(&sig_action.sa_mask, SIGTERM);
    sigaddset(&sig_action.sa_mask, SIGHUP);
    return sigaction(signum, &sig_action, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!installHandler(SIGINT) || !installHandler(SIGTERM) || !installHandler(SIGHUP)) {
        std::cerr << "main_trainer.cpp"
                  << ": " << __LINE__ << ": could not set signal handler: " << std::strerror(errno)
                  << std::endl;
        std::exit(1);
    }

    orvik::BasicClient client;

    if (!agent.init(&client, argc, argv)) {
        return 1;
    }

    client.run(&agent);
    return 0;
}
