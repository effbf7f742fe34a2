#ifndef ORVIK_COMMON_EXIT_SIGNALS_H
#define ORVIK_COMMON_EXIT_SIGNALS_H

// The signals that end a program (SIGINT, SIGTERM, SIGHUP) and the rule that lets them end it
// without losing anything.
//
// A program installs the recorder at the start of main (installExitSignalRecorder). From then
// on the three signals are blocked except inside the event loop's wait, which lets them in
// atomically (BasicClient::run, pselect with exitSignalWaitMask): the handler only records the
// signal, the wait returns, and the loop ends the session in the ordinary way (the killed line,
// the agent's farewell, the program's own exit, which writes out and closes what it buffered).
// A signal that comes while the program works stays pending until the next wait, so no other
// system call is cut short and none is lost between the loop's check and its wait.

#include <signal.h>

namespace orvik {

// Installs handler for SIGINT, SIGTERM and SIGHUP, without SA_RESTART and with the three
// signals blocked while it runs. False (errno set by sigaction) when one of them could not be
// installed.
bool installExitSignalHandler(void (*handler)(int));

// Blocks the three signals first, then installs recordExitSignal for them; killed_line (kept,
// not copied) is what reportExitSignal prints. False (errno set by sigaction) when one of them
// could not be installed.
bool installExitSignalRecorder(const char* killed_line);

// The recorder's handler: stores the signal and nothing else. Async-signal-safe.
void recordExitSignal(int signal);

// The last exit signal recorded, 0 for none. Async-signal-safe.
int recordedExitSignal();

// True when one of the three signals is pending (blocked and not yet delivered).
bool exitSignalPending();

// The first call prints the killed line given to installExitSignalRecorder on a line of the
// error stream; later calls, and calls without a recorder, print nothing.
void reportExitSignal();

// Once the recorder is installed: *mask becomes the calling thread's mask without the three
// signals, for a wait that lets them in, and the result is true. Without a recorder false, and
// *mask is untouched.
bool exitSignalWaitMask(sigset_t* mask);

// Blocks the three signals for the rest of the process. Async-signal-safe.
void blockExitSignals();

// Holds the three signals back for its lifetime and then restores the previous mask, so that a
// step such as "clear the alive flag and say goodbye" is never cut in two by a handler.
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
