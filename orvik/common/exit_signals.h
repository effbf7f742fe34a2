#ifndef ORVIK_COMMON_EXIT_SIGNALS_H
#define ORVIK_COMMON_EXIT_SIGNALS_H

// The signals that end a program (SIGINT, SIGTERM, SIGHUP) and the rule that lets them end it
// in every phase without losing what it can keep.
//
// A program installs the recorder at the start of main (installExitSignalRecorder). The three
// signals are then let in everywhere, with SA_RESTART, so that ordinary calls (stdio, file and
// pipe writes, opens) resume after the handler; select and pselect are never restarted, so a
// wait still returns. The event loop holds them back only from its check to its wait, which
// lets them in atomically (ExitSignalWindow), so none is lost between the two.
//
// The first signal is recorded and arms the watchdog: the loop sees the record at its next
// check and ends the session in the ordinary way (the killed line, the agent's farewell, the
// program's own exit, which writes out and closes what it buffered). Where that path is stuck
// in a call that does not come back in time (a name lookup, opening a FIFO, a write to a full
// pipe), the watchdog ends the program EXIT_WATCHDOG_MSEC after the signal; a second exit
// signal ends it at once. That end is async-signal-safe only: the registered farewell, the
// killed line if it was not printed yet and fd 2 can take it without blocking, then _exit(1).
// A program that ends beats one that would still write its last lines.

#include <signal.h>

namespace orvik {

// How long the orderly end may take after the first exit signal before the watchdog ends the
// program.
const long EXIT_WATCHDOG_MSEC = 500;

// The signal the watchdog's timer raises; ExitSignalGuard holds it back with the three.
const int EXIT_WATCHDOG_SIGNAL = SIGALRM;

// Installs handler for SIGINT, SIGTERM and SIGHUP with SA_RESTART, with the three signals and
// the watchdog's blocked while it runs. False (errno set by sigaction) when one of them could
// not be installed.
bool installExitSignalHandler(void (*handler)(int));

// Makes the watchdog's timer, installs recordExitSignal for the three signals and the
// watchdog's handler, then lets the four signals in (a mask inherited from the parent does not
// keep them out). killed_line (copied, cut at 511 characters) is what reportExitSignal prints.
// False (errno set by timer_create or sigaction) when the timer or a handler could not be set
// up. Once per process.
bool installExitSignalRecorder(const char* killed_line);

// The recorder's handler: the first signal is stored and arms the watchdog, a later one ends
// the program at once (see above). Async-signal-safe.
void recordExitSignal(int signal);

// The first exit signal recorded, 0 for none. Async-signal-safe.
int recordedExitSignal();

// True when one of the three signals is pending (blocked and not yet delivered).
bool exitSignalPending();

// The first call prints the killed line given to installExitSignalRecorder on a line of the
// error stream; later calls, and calls without a recorder, print nothing. The watchdog's end
// prints it only while no call here has begun, so it is never printed twice.
void reportExitSignal();

// What the watchdog's end sends before the program goes: farewell(context), which must be
// async-signal-safe (SoccerAgent::finalize is). Null removes it; the owner removes it before
// what it names is destroyed. Set and removed with the signals held back, so a handler never
// sees half of a change.
void setExitSignalFarewell(void (*farewell)(void*), void* context);

// Once the recorder is installed: *mask becomes the calling thread's mask without the three
// signals, for a wait that lets them in, and the result is true. Without a recorder false, and
// *mask is untouched.
bool exitSignalWaitMask(sigset_t* mask);

// Blocks the three signals until the mask is set again (ExitSignalWindow::release).
// Async-signal-safe.
void blockExitSignals();

// Holds the three signals and the watchdog's back for its lifetime and then restores the
// previous mask, so that a step such as "clear the alive flag and say goodbye" is never cut in
// two by a handler, nor done twice by the watchdog's end. Async-signal-safe (sigprocmask only).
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

// The event loop's side of the rule: hold() before the loop's check keeps the three signals
// out until the wait, which lets them in with waitMask(); release() after the wait lets them
// in again while the loop handles what it found. The mask the window releases to, and puts
// back when it goes, is the calling thread's at construction. Without a recorder it changes
// nothing and waitMask() is null.
class ExitSignalWindow {
  private:
    sigset_t M_outside;  // the mask while the loop handles, and after it
    sigset_t M_wait;     // the same without the three signals
    bool M_active;

    ExitSignalWindow(const ExitSignalWindow&) = delete;
    ExitSignalWindow& operator=(const ExitSignalWindow&) = delete;

  public:
    ExitSignalWindow();
    ~ExitSignalWindow();

    void hold();
    void release();
    const sigset_t* waitMask() const { return M_active ? &M_wait : nullptr; }
};

}  // namespace orvik

#endif
