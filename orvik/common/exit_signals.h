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
// (ExitSignalWindow), so none is lost between the two. One of the three that the program was
// started with set to be ignored (nohup, `trap '' HUP`, the SIGINT of a shell's background job)
// stays ignored.
//
// Every signal whose default action ends a process, and what it does to these programs:
//
// SIGINT SIGTERM SIGHUP    the orderly end below (the exit signals), unless ignored at start
// SIGALRM                  the watchdog's; after an exit signal the hard end, otherwise nothing
// SIGPIPE                  ignored: a write to a pipe whose reader has gone fails (EPIPE) and
//                          the program goes on without that stream (datagram sends never
//                          raise it)
// SIGXFSZ                  ignored: a write past the file-size limit fails (EFBIG); the program
//                          goes on without that file, and says so once (see runAgentMain and
//                          Logger)
//                          Both stay ignored in a program the program starts (system(),
//                          popen(), fork and exec), which inherits them so unless it sets them
//                          back: `system("yes | head -1")` prints "yes: standard output:
//                          Broken pipe". A child that needs the default sets it back itself.
// SIGQUIT SIGUSR1 SIGUSR2  the default: the end at once (SIGQUIT with a core). Kept: what the
// SIGKILL SIGSTKFLT        debug log has on file (every step the loop finished); lost: the
// SIGVTALRM SIGPROF        records of the step under way, what the terminal streams hold,
//                          the farewell, the killed line
// SIGIO (SIGPOLL) SIGPWR
// real-time signals
// SIGILL SIGTRAP SIGABRT   the default (a fault, abort(), a CPU-time limit): the end at once
// SIGBUS SIGFPE SIGSEGV    with a core, keeping as little as the line above
// SIGSYS SIGXCPU
//
// The first exit signal is recorded and arms the watchdog; a second one takes the hard end at
// once. The phases, what each does, and what it keeps:
//
// before the loop (the options, the name lookup, the connection, the init)
//     The call under way resumes; after a signal during the options no connection is made,
//     and after one before the init no init is sent (the start then has no session, so no
//     farewell). The check before the init and the init's send are one step with the signals
//     held back (SoccerAgent::sendInitUnlessStopped): one that comes meanwhile is let in once
//     the init has gone, and the farewell follows it; the line of a send that failed comes
//     after the hold, where a signal can end its wait. The orderly end follows. Keeps
//     everything. In this phase and the next two, a call that does not come back in time is
//     cut short by the hard end.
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
//     3. The killed line, unless the orderly end has begun writing it, and only when fd 2
//        takes it at once.
//     4. _exit(1).
//     May lose the one record being added at that instant, the killed line when fd 2 would
//     block, and what the terminal streams still hold.
//
// The hard end is for an orderly end stuck in a call that does not come back in time (a name
// lookup, opening a FIFO, a write to a full pipe, a starved process). Only the watchdog's own
// timer after an exit signal, or a second exit signal, leads to it: a SIGALRM from elsewhere
// while no exit signal is recorded changes nothing. Where the watchdog cannot have a timer of
// its own (the budget of queued signals spent), it uses the process's real-time interval timer.
// The watchdog is armed for EXIT_WATCHDOG_MSEC of the clock; the program ends when it next runs
// after that, so a process that the machine gives no time keeps no bound.
//
// The calls made from the handlers: sigprocmask, sendto, poll, write, ftruncate (a debug-log
// write cut short is cut back to a whole record), timer_settime and _exit, all on the POSIX
// list of async-signal-safe calls, and pwrite (the debug log) and setitimer
// (the interval timer), which are not. On Linux, the one system this code is built for, both
// are plain system calls that take no lock and touch no state of the C library but errno,
// which the recorder keeps and the hard end no longer needs.

#include <signal.h>

namespace orvik {

// How long the orderly end may take after the first exit signal before the watchdog ends the
// program.
const long EXIT_WATCHDOG_MSEC = 500;

// The signal the watchdog's timer raises; ExitSignalGuard holds it back with the three.
const int EXIT_WATCHDOG_SIGNAL = SIGALRM;

// Makes the watchdog's timer, installs the watchdog's handler and the recorder for each of the
// three signals that was not ignored at start (SA_RESTART, the three and the watchdog's
// blocked while it runs), sets SIGPIPE and SIGXFSZ to be ignored, then lets the four signals
// in (a mask inherited from the parent does not keep them out). killed_line (copied, cut at
// 511 characters) is what reportExitSignal prints. False (errno set by sigaction) when a
// disposition could not be set. Once per process.
bool installExitSignalRecorder(const char* killed_line);

// The first exit signal recorded, 0 for none. Async-signal-safe.
int recordedExitSignal();

// The orderly end's first step, for a recorded signal: writes out the debug log, then prints
// the killed line on a line of the error stream. Later calls, and calls without a recorder,
// print nothing. The line is claimed just before its one write: a hard end while the log is
// written still prints it, one during the write does not, so it is printed once.
void reportExitSignal();

// What the hard end sends before the program goes: farewell(context), which must be
// async-signal-safe (SoccerAgent::finalize is). Null removes it; the owner removes it before
// what it names is destroyed. Set and removed with the signals held back, so a handler never
// sees half of a change.
void setExitSignalFarewell(void (*farewell)(void*), void* context);

// Holds the three signals and the watchdog's back for its lifetime and then restores the
// previous mask, so that a step such as "clear the alive flag and say goodbye" is never cut in
// two by a handler, nor done twice by the hard end. Async-signal-safe (sigprocmask only).
//
// The rule of every hold (this guard and ExitSignalWindow's): nothing that can wait runs while
// the signals are held, since neither an exit signal nor the watchdog could end that wait. No
// write to a standard stream or a file, no lock, no system call but the one datagram's sendto,
// the socket's close and the mask's own. A step under the hold that fails keeps its reason and
// prints its line once the hold has ended.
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
// in again while the loop handles what it found. Between the two the loop only reads the clock
// (the rule of every hold, above). The mask the window releases to, and puts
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
