#ifndef ORVIK_COMMON_EXIT_SIGNALS_H
#define ORVIK_COMMON_EXIT_SIGNALS_H

// The signals that end a program (SIGINT, SIGTERM, SIGHUP) and the rule that keeps their
// handler away from objects that are being destroyed.
//
// A program installs one handler for the three signals at the start of main and calls
// blockExitSignals() before main returns (or before it calls exit): from then on a signal stays
// pending and is never delivered, so the handler cannot run while static objects (the agent
// among them) are destroyed. The handler itself runs with all three signals blocked.

#include <signal.h>

namespace orvik {

// Installs handler for SIGINT, SIGTERM and SIGHUP. False (errno set by sigaction) when one of
// them could not be installed.
bool installExitSignalHandler(void (*handler)(int));

// Blocks the three signals for the rest of the process. Async-signal-safe.
void blockExitSignals();

// Holds the three signals back for its lifetime and then restores the previous mask, so that a
// step such as "clear the alive flag and say goodbye" is never cut in two by the handler.
// Async-signal-safe (sigprocmask only).
class ExitSignalGuard {
  private:
    sigset_t M_saved;  // the mask before the guard
    bool M_ok;

    ExitSignalGuard(const ExitSignalGuard&) = delete;
    ExitSignalGuard& operator=(const ExitSignalGuard&) = delete;

  public:
    ExitSignalGuard();
    ~ExitSignalGuard();
};

}  // namespace orvik

#endif
