#ifndef ORVIK_COMMON_EXIT_SIGNALS_H
#define ORVIK_COMMON_EXIT_SIGNALS_H

// The signals that end a program (SIGINT, SIGTERM, SIGHUP) and the rule that lets them end it
// in every phase without losing what it can keep.
//
// A program installs the recorder at the start of main (installExitSignalRecorder). The three
// signals are then let in everywhere, also when the parent started the program with them
// blocked, with SA_RESTART, so that ordinary calls (stdio, file and pipe writes, opens) resume
// after the handler; the loop's wait (pselect) is never restarted, so it still returns. The
// event loop holds them back only from its check to its wait, which lets them in atomically
// (ExitSignalWindow), so none is lost between the two.
//
// The first signal is recorded and arms the watchdog; a second one takes the hard end at once.
// The phases, what each does, and what it keeps:
//
// before the loop (the options, the name lookup, the connection, the init)
//     The call under way resumes; after a signal during the options no connection is made.
//     The orderly end follows. Keeps everything. In this phase and the next two, a call that
//     does not come back in time is cut short by the hard end.
// in the loop
//     The drain stops at once; the loop's next check takes the orderly end. Keeps everything.
// the orderly end (reportExitSignal, the agent's handleExit, the program's exit)
//     1. The debug log is written out (Logger::writeHeldRecords), before any terminal stream.
//     2. The killed line, once.
//     3. The agent's farewell, once.
//     4. Status 1; the destructors write out what they still hold.
//     Keeps everything.
// the hard end (the watchdog, EXIT_WATCHDOG_MSEC after the first signal, or a second signal)
//     Async-signal-safe calls only:
//     1. The registered farewell, while the session lives and it was not said.
//     2. The debug log's held records, each at its place in the file.
//     3. The killed line, unless the orderly end has begun printing it, and only when fd 2
//        takes it at once.
//     4. _exit(1).
//     May lose the one record being added at that instant, the killed line when fd 2 would
//     block, and what stdio still holds for the terminal.
//
// The hard end is for an orderly end stuck in a call that does not come back in time (a name
// lookup, opening a FIFO, a write to a full pipe, a starved process). Only the watchdog's own
// timer after an exit signal, or a second exit signal, leads to it: a SIGALRM from elsewhere
// while no exit signal is recorded changes nothing. Where the watchdog cannot have a timer of
// its own (the budget of queued signals spent), it uses the process's real-time interval timer.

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

// Makes the watchdog's timer, installs the recorder for the three signals and the watchdog's
// handler, then lets the four signals in (a mask inherited from the parent does not keep them
// out). killed_line (copied, cut at 511 characters) is what reportExitSignal prints. False
// (errno set by sigaction) when a handler could not be installed. Once per process.
bool installExitSignalRecorder(const char* killed_line);

// The first exit signal recorded, 0 for none. Async-signal-safe.
int recordedExitSignal();

// The orderly end's first step, for a recorded signal: writes out the debug log, then prints
// the killed line on a line of the error stream. Later calls, and calls without a recorder,
// print nothing; the hard end prints the line only while no call here has begun, so it is
// never printed twice.
void reportExitSignal();

// What the hard end sends before the program goes: farewell(context), which must be
// async-signal-safe (SoccerAgent::finalize is). Null removes it; the owner removes it before
// what it names is destroyed. Set and removed with the signals held back, so a handler never
// sees half of a change.
void setExitSignalFarewell(void (*farewell)(void*), void* context);

// Holds the three signals and the watchdog's back for its lifetime and then restores the
// previous mask, so that a step such as "clear the alive flag and say goodbye" is never cut in
// two by a handler, nor done twice by the hard end. Async-signal-safe (sigprocmask only).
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
