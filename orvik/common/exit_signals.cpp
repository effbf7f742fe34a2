#include "orvik/common/exit_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iostream>

#include "orvik/common/logger.h"

namespace orvik {

namespace {

volatile std::sig_atomic_t g_exit_signal = 0;
// The killed line with its line end, made at installation: the hard end writes it as is.
// A plain array, so that it outlives every destructor at the program's exit (a longer line is
// cut).
char g_killed_text[512];
std::size_t g_killed_size = 0;
bool g_recorder_installed = false;
// 0 the killed line not printed, 1 reportExitSignal has begun (the line is its to print).
volatile std::sig_atomic_t g_line_claimed = 0;

// How the watchdog is armed: a timer of its own (timer_create), or, where none can be made,
// the process's real-time interval timer (setitimer), which needs no queued signal.
enum WatchdogTimer { NO_TIMER, OWN_TIMER, INTERVAL_TIMER };
timer_t g_watchdog;
volatile std::sig_atomic_t g_watchdog_timer = NO_TIMER;

void (*volatile g_farewell)(void*) = nullptr;
void* volatile g_farewell_context = nullptr;

void exitSignalSet(sigset_t* set) {
    sigemptyset(set);
    sigaddset(set, SIGINT);
    sigaddset(set, SIGTERM);
    sigaddset(set, SIGHUP);
}

// The three and the watchdog's: what no handler of the rule may be cut by.
void heldSignalSet(sigset_t* set) {
    exitSignalSet(set);
    sigaddset(set, EXIT_WATCHDOG_SIGNAL);
}

// The hard end (see the header): async-signal-safe calls only.
[[noreturn]] void endAtOnce() {
    void (*const farewell)(void*) = g_farewell;
    if (farewell) {
        farewell(g_farewell_context);
    }
    Logger::writeHeldRecords();
    if (g_line_claimed == 0 && g_killed_size > 0) {
        g_line_claimed = 1;
        // Only when it goes out at once: a full pipe on fd 2 must not hold the end.
        struct pollfd out;
        out.fd = 2;
        out.events = POLLOUT;
        out.revents = 0;
        if (::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT)) {
            const ssize_t ignored = ::write(2, g_killed_text, g_killed_size);
            (void)ignored;
        }
    }
    ::_exit(1);
}

// Any SIGALRM comes here: only one after an exit signal is the watchdog's.
void watchdogFired(int) {
    if (g_exit_signal != 0) {
        endAtOnce();
    }
}

// Async-signal-safe: timer_settime and setitimer are plain system calls.
void armWatchdog() {
    const long sec = EXIT_WATCHDOG_MSEC / 1000;
    const long nsec = (EXIT_WATCHDOG_MSEC % 1000) * 1000000L;
    if (g_watchdog_timer == OWN_TIMER) {
        struct itimerspec when;
        std::memset(&when, 0, sizeof(when));
        when.it_value.tv_sec = sec;
        when.it_value.tv_nsec = nsec;
        ::timer_settime(g_watchdog, 0, &when, nullptr);
    } else if (g_watchdog_timer == INTERVAL_TIMER) {
        struct itimerval when;
        std::memset(&when, 0, sizeof(when));
        when.it_value.tv_sec = sec;
        when.it_value.tv_usec = nsec / 1000;
        ::setitimer(ITIMER_REAL, &when, nullptr);
    }
}

// The recorder: the first signal is stored and arms the watchdog, a later one ends the program
// at once.
void recordExitSignal(int signal) {
    if (g_exit_signal != 0) {
        endAtOnce();
    }
    const int saved_errno = errno;
    g_exit_signal = signal;
    armWatchdog();
    errno = saved_errno;
}

// Installs the recorder for each of SIGINT, SIGTERM and SIGHUP that is not ignored (a signal
// the program was started with set to be ignored stays ignored), with SA_RESTART and the three
// and the watchdog's blocked while it runs. False (errno set by sigaction) on a failure.
bool installRecorder() {
    struct sigaction sig_action;
    std::memset(&sig_action, 0, sizeof(sig_action));
    sig_action.sa_handler = &recordExitSignal;
    // Ordinary calls resume after the handler; the loop's wait still returns (never restarted).
    sig_action.sa_flags = SA_RESTART;
    heldSignalSet(&sig_action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        if (sigaction(sig, nullptr, &current) != 0) {
            return false;
        }
        if (current.sa_handler == SIG_IGN) {
            continue;
        }
        if (sigaction(sig, &sig_action, nullptr) != 0) {
            return false;
        }
    }
    return true;
}

// A write to a pipe whose reader has gone, or past the file-size limit, fails with an error
// instead of ending the program.
bool ignoreWriteSignals() {
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0 && sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}

}  // namespace

bool installExitSignalRecorder(const char* killed_line) {
    g_killed_size = 0;
    if (killed_line) {
        const std::size_t size = std::min(std::strlen(killed_line), sizeof(g_killed_text) - 1);
        std::memcpy(g_killed_text, killed_line, size);
        g_killed_text[size] = '\n';
        g_killed_size = size + 1;
    }

    if (g_watchdog_timer == NO_TIMER) {
        struct sigevent event;
        std::memset(&event, 0, sizeof(event));
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = EXIT_WATCHDOG_SIGNAL;
        // A timer reserves a queued signal; without one to spare (RLIMIT_SIGPENDING) the
        // interval timer serves, which code that uses alarm() may disarm.
        g_watchdog_timer =
            ::timer_create(CLOCK_MONOTONIC, &event, &g_watchdog) == 0 ? OWN_TIMER : INTERVAL_TIMER;
    }
    struct sigaction watchdog;
    std::memset(&watchdog, 0, sizeof(watchdog));
    watchdog.sa_handler = &watchdogFired;
    watchdog.sa_flags = SA_RESTART;
    heldSignalSet(&watchdog.sa_mask);
    if (sigaction(EXIT_WATCHDOG_SIGNAL, &watchdog, nullptr) != 0 || !installRecorder() ||
        !ignoreWriteSignals()) {
        return false;
    }
    g_recorder_installed = true;

    sigset_t set;
    heldSignalSet(&set);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    return true;
}

int recordedExitSignal() { return g_exit_signal; }

void reportExitSignal() {
    if (g_line_claimed != 0 || g_killed_size == 0) {
        return;
    }
    // The log first: a terminal stream that blocks must cost no record.
    Logger::writeHeldRecords();
    // Claimed only now: a second signal while the log was written still gave the line.
    g_line_claimed = 1;
    // One write of the line the hard end would write: it never finds half of it.
    std::cerr.write(g_killed_text, static_cast<std::streamsize>(g_killed_size)) << std::flush;
}

void setExitSignalFarewell(void (*farewell)(void*), void* context) {
    ExitSignalGuard guard;
    g_farewell = nullptr;
    g_farewell_context = context;
    g_farewell = farewell;
}

ExitSignalGuard::ExitSignalGuard() : M_ok(false) {
    sigset_t set;
    heldSignalSet(&set);
    M_ok = sigprocmask(SIG_BLOCK, &set, &M_saved) == 0;
}

ExitSignalGuard::~ExitSignalGuard() {
    if (M_ok) {
        sigprocmask(SIG_SETMASK, &M_saved, nullptr);
    }
}

ExitSignalWindow::ExitSignalWindow() : M_active(false) {
    if (!g_recorder_installed || sigprocmask(SIG_BLOCK, nullptr, &M_outside) != 0) {
        return;
    }
    M_wait = M_outside;
    sigdelset(&M_wait, SIGINT);
    sigdelset(&M_wait, SIGTERM);
    sigdelset(&M_wait, SIGHUP);
    M_active = true;
}

ExitSignalWindow::~ExitSignalWindow() { release(); }

void ExitSignalWindow::hold() {
    if (M_active) {
        sigset_t set;
        exitSignalSet(&set);
        sigprocmask(SIG_BLOCK, &set, nullptr);
    }
}

void ExitSignalWindow::release() {
    if (M_active) {
        sigprocmask(SIG_SETMASK, &M_outside, nullptr);
    }
}

}  // namespace orvik
