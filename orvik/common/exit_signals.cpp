#include "orvik/common/exit_signals.h"

#include <signal.h>

#include <csignal>
#include <cstring>
#include <iostream>

namespace orvik {

namespace {

volatile std::sig_atomic_t g_exit_signal = 0;
const char* g_killed_line = nullptr;
bool g_recorder_installed = false;
bool g_reported = false;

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
    // No SA_RESTART: the loop's wait must return when a signal comes.
    sig_action.sa_flags = 0;
    exitSignalSet(&sig_action.sa_mask);
    return sigaction(SIGINT, &sig_action, nullptr) == 0 &&
           sigaction(SIGTERM, &sig_action, nullptr) == 0 &&
           sigaction(SIGHUP, &sig_action, nullptr) == 0;
}

bool installExitSignalRecorder(const char* killed_line) {
    g_killed_line = killed_line;
    // Blocked before the handler is in place: a signal from here on waits for the loop.
    blockExitSignals();
    if (!installExitSignalHandler(&recordExitSignal)) {
        return false;
    }
    g_recorder_installed = true;
    return true;
}

void recordExitSignal(int signal) { g_exit_signal = signal; }

int recordedExitSignal() { return g_exit_signal; }

bool exitSignalPending() {
    sigset_t pending;
    if (sigpending(&pending) != 0) {
        return false;
    }
    return sigismember(&pending, SIGINT) == 1 || sigismember(&pending, SIGTERM) == 1 ||
           sigismember(&pending, SIGHUP) == 1;
}

void reportExitSignal() {
    if (g_reported || !g_killed_line) {
        return;
    }
    g_reported = true;
    std::cerr << g_killed_line << std::endl;
}

bool exitSignalWaitMask(sigset_t* mask) {
    if (!g_recorder_installed || sigprocmask(SIG_BLOCK, nullptr, mask) != 0) {
        return false;
    }
    sigdelset(mask, SIGINT);
    sigdelset(mask, SIGTERM);
    sigdelset(mask, SIGHUP);
    return true;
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
