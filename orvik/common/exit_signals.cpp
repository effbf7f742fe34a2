#include "orvik/common/exit_signals.h"

#include <signal.h>

#include <cstring>

namespace orvik {

namespace {

void exitSignalSet(sigset_t* set) {
    sigemptyset(set);
    sigaddset(set, SIGINT);
    sigaddset(set, SIGTERM);
    sigaddset(set, SIGHUP);
}

}  // namespace

bool installExitSignalHandler(void (*handler)(int)) {
    struct sigaction sig_action;
    std::memset(&sig_action, 0, sizeof(sig_action));
    sig_action.sa_handler = handler;
    sig_action.sa_flags = 0;
    // A second signal waits until the first one has ended the process.
    exitSignalSet(&sig_action.sa_mask);
    return sigaction(SIGINT, &sig_action, nullptr) == 0 &&
           sigaction(SIGTERM, &sig_action, nullptr) == 0 &&
           sigaction(SIGHUP, &sig_action, nullptr) == 0;
}

void blockExitSignals() {
    sigset_t set;
    exitSignalSet(&set);
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

ExitSignalGuard::ExitSignalGuard() : M_ok(false) {
    sigset_t set;
    exitSignalSet(&set);
    M_ok = sigprocmask(SIG_BLOCK, &set, &M_saved) == 0;
}

ExitSignalGuard::~ExitSignalGuard() {
    if (M_ok) {
        sigprocmask(SIG_SETMASK, &M_saved, nullptr);
    }
}

}  // namespace orvik
