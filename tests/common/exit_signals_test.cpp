#include "orvik/common/exit_signals.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>
#include <thread>

#include "orvik/common/agent_main.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/logger.h"
#include "orvik/common/soccer_agent.h"
#include "orvik/common/system_error.h"
#include "orvik/game_time.h"
#include "support/blocked_writes.h"
#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/guards.h"
#include "support/process.h"

namespace {

// Armed, the next pwrite of this program (the debug log's) first raises the signal, once, as a
// signal that comes while the log is written.
std::atomic<int> g_signal_in_pwrite{0};

// The tests install the recorder as a program does, and it leaves an exit signal that was
// ignored at start ignored: they begin with no signal ignored, however this test program was
// started (in the background, under nohup).
const bool kDefaultSignalActions = (orvik_test::resetSignalActions(), true);

}  // namespace

// Takes the place of the C library's pwrite in this program (the logger calls it).
extern "C" ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    static const Pwrite system_pwrite = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
    const int sig = g_signal_in_pwrite.exchange(0);
    if (sig != 0) raise(sig);
    return system_pwrite(fd, buf, count, offset);
}

namespace {

// The recorder is installed once per process and its watchdog ends the process, so the tests
// that install it run in a child process of their own (a death test: fork, the statement, then
// the child's status and standard error). What the child found is printed on its standard error.
const char* const kKilledLine = "Killed. Exiting test...";
const char* const kKilledText = "Killed. Exiting test...\n";

const int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, orvik::EXIT_WATCHDOG_SIGNAL};
const int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A wait for an event in a child: long enough that only a child that truly hangs outlasts it.
const auto kEventWait = std::chrono::milliseconds(orvik_test::kEventWait);

using ::testing::Eq;
using ::testing::ExitedWithCode;

// Installs the recorder in a child and holds the watchdog's signal back, so that a recorded
// signal leaves the child all the time it needs (the watchdog's time is for stuck programs).
void installRecorderWithoutWatchdog() {
    if (!orvik::installExitSignalRecorder(kKilledLine)) std::_Exit(3);
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, orvik::EXIT_WATCHDOG_SIGNAL);
    sigprocmask(SIG_BLOCK, &alarm, nullptr);
}

// The guard holds the three and the watchdog's back, nested guards included; when it goes they
// come in: the first is recorded, the second takes the hard end.
TEST(ExitSignalRecorderTest, TheGuardHoldsTheSignalsAndTheWatchdogsBackUntilItEnds) {
    const auto child = [] {
        if (!orvik::installExitSignalRecorder(kKilledLine)) std::_Exit(3);
        {
            orvik::ExitSignalGuard guard;
            for (int sig : kHeldSignals) raise(sig);
            { orvik::ExitSignalGuard inner; }
            sigset_t pending;
            sigpending(&pending);
            std::cerr << "pending";
            for (int sig : kHeldSignals) std::cerr << " " << sigismember(&pending, sig);
            std::cerr << " recorded " << orvik::recordedExitSignal() << "\n";
        }
        std::cerr << "not ended\n";
        std::_Exit(2);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1),
                Eq(std::string("pending 1 1 1 1 recorded 0\n") + kKilledText));
}

// The recorder resumes an ordinary call: a read that waits on a pipe takes the signal and goes
// on waiting for its byte. Each of the three is installed so, with the four held while it runs.
TEST(ExitSignalRecorderTest, TheRecorderResumesAnInterruptedCall) {
    const auto child = [] {
        installRecorderWithoutWatchdog();
        for (int sig : kExitSignals) {
            struct sigaction current;
            sigaction(sig, nullptr, &current);
            std::cerr << ((current.sa_flags & SA_RESTART) != 0);
            for (int held : kHeldSignals) std::cerr << sigismember(&current.sa_mask, held);
            std::cerr << " ";
        }
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(4);
        const pthread_t reader = pthread_self();
        const long reader_tid = syscall(SYS_gettid);
        std::thread other([&] {
            // Once the reader waits in its read, the signal; once recorded, the byte.
            if (!orvik_test::waitUntilThreadIn(reader_tid, SYS_read)) std::_Exit(5);
            pthread_kill(reader, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now() + kEventWait;
            while (orvik::recordedExitSignal() == 0) {
                if (std::chrono::steady_clock::now() >= deadline) std::_Exit(6);
                std::this_thread::yield();
            }
            if (write(fds[1], "x", 1) != 1) std::_Exit(7);
        });
        char byte = 0;
        const ssize_t n = read(fds[0], &byte, 1);
        const int read_errno = n < 0 ? errno : 0;
        other.join();
        std::cerr << "read " << n << " " << byte << " errno " << read_errno << " recorded "
                  << orvik::recordedExitSignal() << "\n";
        std::_Exit(0);
    };
    EXPECT_EXIT(
        child(), ExitedWithCode(0),
        Eq("11111 11111 11111 read 1 x errno 0 recorded " + std::to_string(SIGTERM) + "\n"));
}

// How the recorder leaves the dispositions it finds: one of the three that was ignored stays
// ignored (and raising it records nothing), the others are the recorder's; SIGPIPE and SIGXFSZ
// end ignored, whatever they were.
TEST(ExitSignalRecorderTest, AnExitSignalIgnoredAtStartStaysIgnored) {
    const struct {
        int ignored;     // one of the three, ignored before the recorder; 0 for none
        bool write_set;  // SIGPIPE and SIGXFSZ ignored before it too
    } cases[] = {{0, false}, {SIGINT, false}, {SIGTERM, true}, {SIGHUP, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ignored);
        const auto child = [&] {
            if (c.ignored != 0) signal(c.ignored, SIG_IGN);
            if (c.write_set) {
                signal(SIGPIPE, SIG_IGN);
                signal(SIGXFSZ, SIG_IGN);
            }
            installRecorderWithoutWatchdog();
            std::string ignored;
            for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) {
                struct sigaction current;
                sigaction(sig, nullptr, &current);
                ignored += current.sa_handler == SIG_IGN ? "1" : "0";
            }
            if (c.ignored != 0) raise(c.ignored);
            std::cerr << ignored << " recorded " << orvik::recordedExitSignal() << "\n";
            std::_Exit(0);
        };
        std::string expected = "00011";
        if (c.ignored == SIGINT) expected[0] = '1';
        if (c.ignored == SIGTERM) expected[1] = '1';
        if (c.ignored == SIGHUP) expected[2] = '1';
        EXPECT_EXIT(child(), ExitedWithCode(0), Eq(expected + " recorded 0\n"));
    }
}

void countingHandler(int) {}

// The tests' start puts back only what an ignored signal would pass on to a started program: a
// handler stays (a sanitizer's for a crash, which reports it).
TEST(ExitSignalRecorderTest, TheTestsStartResetsOnlyTheIgnoredSignals) {
    const auto child = [] {
        signal(SIGUSR1, &countingHandler);
        signal(SIGUSR2, SIG_IGN);
        orvik_test::resetSignalActions();
        struct sigaction usr1;
        struct sigaction usr2;
        sigaction(SIGUSR1, nullptr, &usr1);
        sigaction(SIGUSR2, nullptr, &usr2);
        std::cerr << "handler kept " << (usr1.sa_handler == &countingHandler) << " ignored reset "
                  << (usr2.sa_handler == SIG_DFL) << "\n";
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ExitedWithCode(0), Eq("handler kept 1 ignored reset 1\n"));
}

#if defined(__SANITIZE_ADDRESS__)
// This program's start left the sanitizer's handler of a crash in place.
TEST(ExitSignalRecorderTest, TheSanitizersCrashHandlersStay) {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE}) {
        struct sigaction current;
        ASSERT_EQ(0, sigaction(sig, nullptr, &current));
        EXPECT_NE(SIG_DFL, current.sa_handler) << sig;
    }
}
#endif

// The watchdog is armed for its half second of the monotonic clock: 0.6 s after a recorded
// signal, its signal (held back here) is pending, however slow the machine.
TEST(ExitSignalRecorderTest, TheWatchdogIsArmedForHalfASecond) {
    const auto child = [] {
        installRecorderWithoutWatchdog();
        raise(SIGTERM);
        // The recorder has run: the watchdog was armed by now.
        const auto armed = std::chrono::steady_clock::now();
        const auto due = armed + std::chrono::milliseconds(600);
        while (std::chrono::steady_clock::now() < due) {
            std::this_thread::sleep_until(due);
        }
        sigset_t pending;
        sigpending(&pending);
        std::cerr << "recorded " << orvik::recordedExitSignal() << " pending "
                  << sigismember(&pending, orvik::EXIT_WATCHDOG_SIGNAL) << "\n";
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ExitedWithCode(0),
                Eq("recorded " + std::to_string(SIGTERM) + " pending 1\n"));
}

// A datagram socket on 127.0.0.1 that plays the server inside the child: it is made before the
// fork, so the test can still read what the child sent after the child has gone.
class LoopbackPeer {
  public:
    LoopbackPeer() {
        M_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(addr);
        if (M_fd < 0 || bind(M_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
            getsockname(M_fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
            ADD_FAILURE() << "no loopback socket";
            return;
        }
        M_port = ntohs(addr.sin_port);
    }
    ~LoopbackPeer() {
        if (M_fd >= 0) close(M_fd);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return M_port; }

    // The next datagram's text within timeout_ms (the client's address kept for replies); ""
    // when none came.
    std::string receive(int timeout_ms) {
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(M_fd, &fds);
        timeval timeout = {timeout_ms / 1000, (timeout_ms % 1000) * 1000};
        if (select(M_fd + 1, &fds, nullptr, nullptr, &timeout) != 1) return "";
        char buf[512];
        socklen_t size = sizeof(M_client);
        const ssize_t n =
            recvfrom(M_fd, buf, sizeof(buf), 0, reinterpret_cast<sockaddr*>(&M_client), &size);
        return n > 0 ? std::string(buf, strnlen(buf, static_cast<std::size_t>(n))) : "";
    }
    // Sends the text and its NUL to the client last heard.
    bool reply(const std::string& text) {
        return sendto(M_fd, text.c_str(), text.size() + 1, 0,
                      reinterpret_cast<const sockaddr*>(&M_client), sizeof(M_client)) > 0;
    }

  private:
    int M_fd = -1;
    int M_port = 0;
    sockaddr_in M_client{};
};

// Where the agent of a child raises the exit signal (and what it does then).
enum class Moment {
    Options,            // while its options are read
    LastHandler,        // in the handler that ends the session, after the loop's last wait
    Exit,               // in handleExit
    StuckAlive,         // in a call that never comes back, the session alive
    StuckAfterBye,      // the same after the agent said goodbye itself
    TwiceInTheOptions,  // two signals while its options are read
    StuckInExit,        // in a handler of the loop, then stuck in handleExit (line printed)
    AlarmFromOutside    // no exit signal: a SIGALRM in a handler, then the game's end
};

const int kLogLevel = 0x4;
const int kLogRecords = 100;

// The records the agent logs before its moment, as the log file shows them.
std::string loggedRecords() {
    std::string text;
    for (int i = 0; i < kLogRecords; ++i) text += "0 4 T record " + std::to_string(i) + "\n";
    return text;
}

// An agent that greets a LoopbackPeer (or nobody) and raises SIGTERM at its moment; it prints
// "start" when it starts and "back" when a stuck call came back. Given a log path, it first
// writes loggedRecords() into a debug log there (all of them held in memory).
class SignalledAgent : public orvik::SoccerAgent {
  public:
    SignalledAgent(Moment moment, int port, const std::string& log_path)
        : M_moment(moment), M_port(port), M_log_path(log_path) {}

  protected:
    bool initImpl(orvik::CmdLineParser&) override {
        if (!M_log_path.empty()) {
            static const orvik::GameTime time(0, 0);
            orvik::dlog.open(M_log_path);
            orvik::dlog.setLogFlag(&time, kLogLevel, true);
            for (int i = 0; i < kLogRecords; ++i) orvik::dlog.addText(kLogLevel, "record %d", i);
        }
        if (M_moment == Moment::Options || M_moment == Moment::TwiceInTheOptions) raise(SIGTERM);
        if (M_moment == Moment::TwiceInTheOptions) {
            raise(SIGINT);
            std::cerr << "back\n";
        }
        return true;
    }
    bool handleStart() override {
        std::cerr << "start\n";
        M_client->setFarewellMessage("(bye)");
        return M_client->connectTo("127.0.0.1", M_port, 10);
    }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {
        switch (M_moment) {
            case Moment::LastHandler:
                finalize();
                raise(SIGTERM);
                return;
            case Moment::StuckAfterBye:
                finalize();
                stuck(true);
                return;
            case Moment::StuckAlive:
                stuck(true);
                return;
            case Moment::StuckInExit:
                raise(SIGTERM);
                return;
            case Moment::AlarmFromOutside:
                raise(SIGALRM);
                finalize();
                return;
            default:
                // The game's end: the agent says goodbye, which ends the loop.
                finalize();
                return;
        }
    }
    void handleExit() override {
        if (M_moment == Moment::Exit) raise(SIGTERM);
        if (M_moment == Moment::StuckInExit) stuck(false);
        sendByeCommand();
    }

  private:
    // A call that would come back only long after the watchdog's time (after a signal).
    void stuck(bool signal) {
        if (signal) raise(SIGTERM);
        std::this_thread::sleep_for(std::chrono::seconds(20));
        std::cerr << "back\n";
        std::_Exit(2);
    }

    const Moment M_moment;
    const int M_port;
    const std::string M_log_path;
};

// The child's body: the program's main with the agent.
[[noreturn]] void runProgram(Moment moment, int port, const std::string& log_path = "") {
    SignalledAgent agent(moment, port, log_path);
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::_Exit(orvik::runAgentMain(agent, 1, argv, "test", kKilledLine, "test", 1));
}

TEST(ExitSignalRecorderTest, ASignalDuringTheOptionsIsNotFollowedByAConnection) {
    EXPECT_EXIT(runProgram(Moment::Options, 9), ExitedWithCode(1), Eq(kKilledText));
}

// A signal that comes once the session is over, before the program returns, still gives
// status 1 and the killed line, once; the goodbye is said once.
TEST(ExitSignalRecorderTest, ASignalAtTheSessionsEndStillEndsWithStatusOne) {
    for (Moment moment : {Moment::LastHandler, Moment::Exit}) {
        SCOPED_TRACE(static_cast<int>(moment));
        LoopbackPeer peer;
        EXPECT_EXIT(runProgram(moment, peer.port()), ExitedWithCode(1),
                    Eq(std::string("start\n") + kKilledText));
        EXPECT_EQ("(bye)", peer.receive(orvik_test::kEventWait));
        EXPECT_EQ("", peer.receive(100));
    }
}

// Stuck in a call that does not come back, the program ends from the watchdog: the goodbye if
// the session is alive and it was not said yet, the killed line, status 1.
TEST(ExitSignalRecorderTest, TheWatchdogEndsAProgramStuckAfterASignal) {
    for (Moment moment : {Moment::StuckAlive, Moment::StuckAfterBye}) {
        SCOPED_TRACE(static_cast<int>(moment));
        LoopbackPeer peer;
        EXPECT_EXIT(runProgram(moment, peer.port()), ExitedWithCode(1),
                    Eq(std::string("start\n") + kKilledText));
        EXPECT_EQ("(bye)", peer.receive(orvik_test::kEventWait));
        EXPECT_EQ("", peer.receive(100));
    }
}

TEST(ExitSignalRecorderTest, ASecondSignalEndsTheProgramAtOnce) {
    EXPECT_EXIT(runProgram(Moment::TwiceInTheOptions, 9), ExitedWithCode(1), Eq(kKilledText));
}

// Without a queued signal to spare (ulimit -i 0) no timer of its own can be made: the program
// still starts, and its watchdog still ends it when it is stuck.
TEST(ExitSignalRecorderTest, TheWatchdogNeedsNoQueuedSignal) {
    LoopbackPeer peer;
    const auto child = [&] {
        const struct rlimit none = {0, 0};
        if (setrlimit(RLIMIT_SIGPENDING, &none) != 0) std::_Exit(3);
        timer_t timer;
        if (timer_create(CLOCK_MONOTONIC, nullptr, &timer) == 0) std::_Exit(4);
        runProgram(Moment::StuckAlive, peer.port());
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq(std::string("start\n") + kKilledText));
    EXPECT_EQ("(bye)", peer.receive(orvik_test::kEventWait));
}

// The watchdog's signal from anyone else, with no exit signal recorded, leaves the program
// running: the session ends in the ordinary way, with status 0.
TEST(ExitSignalRecorderTest, ASigalrmFromElsewhereLeavesTheProgramRunning) {
    LoopbackPeer peer;
    EXPECT_EXIT(runProgram(Moment::AlarmFromOutside, peer.port()), ExitedWithCode(0),
                Eq("start\n"));
    EXPECT_EQ("(bye)", peer.receive(orvik_test::kEventWait));
    EXPECT_EQ("", peer.receive(100));
}

// The hard end prints the killed line only when the orderly end has not: a program stuck in
// its farewell after the line ends with it once.
TEST(ExitSignalRecorderTest, TheWatchdogPrintsNoSecondKilledLine) {
    LoopbackPeer peer;
    EXPECT_EXIT(runProgram(Moment::StuckInExit, peer.port()), ExitedWithCode(1),
                Eq(std::string("start\n") + kKilledText));
    EXPECT_EQ("(bye)", peer.receive(orvik_test::kEventWait));
    EXPECT_EQ("", peer.receive(100));
}

// However a signal ends the program (the orderly end, the watchdog, a second signal), every
// record it logged is in the log file, once and in order.
TEST(ExitSignalRecorderTest, EveryEndKeepsTheDebugLog) {
    const struct {
        Moment moment;
        const char* err;
    } cases[] = {
        {Moment::LastHandler, "start\n"},
        {Moment::StuckAlive, "start\n"},
        {Moment::StuckInExit, "start\n"},
        {Moment::TwiceInTheOptions, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.moment));
        const orvik_test::TemporaryFolder folder("orvik_exit_log_");
        ASSERT_FALSE(folder.path().empty());
        const std::string log = folder.file("agent.log");
        LoopbackPeer peer;
        EXPECT_EXIT(runProgram(c.moment, peer.port(), log), ExitedWithCode(1),
                    Eq(std::string(c.err) + kKilledText));
        EXPECT_EQ(loggedRecords(), orvik_test::readFile(log));
    }
}

// An agent that starts at once and counts what the loop calls.
class CountingAgent : public orvik::SoccerAgent {
  public:
    int messages = 0;
    int timeouts = 0;
    int exits = 0;

  protected:
    bool initImpl(orvik::CmdLineParser&) override { return true; }
    bool handleStart() override { return true; }
    void handleMessage() override {
        ++messages;
        while (M_client->recvMessage() > 0) {
        }
    }
    void handleTimeout(const int, const int) override { ++timeouts; }
    void handleExit() override { ++exits; }
};

// A recorded signal ends the loop at its next check, before any wait or handler: the killed
// line, then handleExit. The signal is let in at once, not held back.
TEST(ExitSignalRecorderTest, ARecordedSignalEndsTheLoopAtItsNextCheck) {
    LoopbackPeer peer;
    const auto child = [&] {
        if (!orvik::installExitSignalRecorder(kKilledLine)) std::_Exit(3);
        raise(SIGHUP);
        std::cerr << "recorded " << orvik::recordedExitSignal() << "\n";
        orvik::BasicClient client;
        CountingAgent agent;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        agent.init(&client, 1, argv);
        client.connectTo("127.0.0.1", peer.port(), 10000);
        client.run(&agent);
        // The alive flag is the agent's: the loop leaves it alone.
        std::cerr << "messages " << agent.messages << " timeouts " << agent.timeouts << " exits "
                  << agent.exits << " alive " << client.isServerAlive() << "\n";
        // The line is printed once.
        orvik::reportExitSignal();
        std::_Exit(1);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1),
                Eq("recorded " + std::to_string(SIGHUP) +
                   "\nKilled. Exiting test...\nmessages 0 timeouts 0 exits 1 alive 1\n"));
}

// The loop's handlers run with the exit signals let in; the loop leaves the mask as it found it.
TEST(ExitSignalRecorderTest, TheLoopsHandlersRunWithTheSignalsLetIn) {
    LoopbackPeer peer;
    const auto child = [&] {
        if (!orvik::installExitSignalRecorder(kKilledLine)) std::_Exit(3);
        struct Agent : CountingAgent {
            void handleTimeout(const int, const int) override {
                sigset_t mask;
                sigprocmask(SIG_BLOCK, nullptr, &mask);
                std::cerr << "held " << sigismember(&mask, SIGINT) << sigismember(&mask, SIGTERM)
                          << sigismember(&mask, SIGHUP) << "\n";
                M_client->setServerAlive(false);
            }
        } agent;
        orvik::BasicClient client;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        agent.init(&client, 1, argv);
        client.connectTo("127.0.0.1", peer.port(), 10);
        client.run(&agent);
        sigset_t mask;
        sigprocmask(SIG_BLOCK, nullptr, &mask);
        std::cerr << "after " << sigismember(&mask, SIGINT) << sigismember(&mask, SIGTERM)
                  << sigismember(&mask, SIGHUP) << "\n";
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ExitedWithCode(0), Eq("held 000\nafter 000\n"));
}

// Once an exit signal is recorded, a drain gets nothing more: the datagrams still waiting are
// left for nobody, and the loop's check comes at once.
TEST(ExitSignalRecorderTest, ARecordedSignalEndsTheDrain) {
    LoopbackPeer peer;
    const auto child = [&] {
        if (!orvik::installExitSignalRecorder(kKilledLine)) std::_Exit(3);
        orvik::BasicClient client;
        client.connectTo("127.0.0.1", peer.port(), 10);
        client.sendMessage("(init)");
        if (peer.receive(orvik_test::kEventWait) != "(init)") std::_Exit(4);
        for (int i = 0; i < 10; ++i) peer.reply("(think)");
        int before = 0;
        while (before < 3 && client.recvMessage() > 0) ++before;
        raise(SIGTERM);
        int after = 0;
        while (client.recvMessage() > 0) ++after;
        std::cerr << before << " then " << after << "\n";
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ExitedWithCode(0), Eq("3 then 0\n"));
}

// Each of the three ends the loop's wait at once: the wait, a minute long, returns on the
// signal, and the loop ends without a timeout. So also when the loop is run with the three
// blocked in its thread (as a team's program may run it): the wait lets them in all the same.
TEST(ExitSignalRecorderTest, EachExitSignalEndsTheLoopsWaitAtOnce) {
    for (const bool blocked : {false, true}) {
        for (int sig : kExitSignals) {
            SCOPED_TRACE(std::to_string(sig) + (blocked ? " blocked" : ""));
            LoopbackPeer peer;
            const auto child = [&] {
                installRecorderWithoutWatchdog();
                if (blocked) {
                    sigset_t three;
                    sigemptyset(&three);
                    for (int exit_signal : kExitSignals) sigaddset(&three, exit_signal);
                    pthread_sigmask(SIG_BLOCK, &three, nullptr);
                }
                orvik::BasicClient client;
                // A wait that ran out ends the loop: its timeout is then counted, not waited again.
                struct Agent : CountingAgent {
                    void handleTimeout(const int, const int) override {
                        ++timeouts;
                        M_client->setServerAlive(false);
                    }
                } agent;
                char name[] = "test";
                char* argv[] = {name, nullptr};
                agent.init(&client, 1, argv);
                client.connectTo("127.0.0.1", peer.port(), 60 * 1000);
                const pthread_t loop = pthread_self();
                const long loop_tid = syscall(SYS_gettid);
                std::thread other([&] {
                    if (!orvik_test::waitUntilThreadIn(loop_tid, SYS_pselect6)) std::_Exit(5);
                    pthread_kill(loop, sig);
                });
                client.run(&agent);
                other.join();
                std::cerr << "recorded " << orvik::recordedExitSignal() << " timeouts "
                          << agent.timeouts << " exits " << agent.exits << "\n";
                std::_Exit(0);
            };
            EXPECT_EXIT(child(), ExitedWithCode(0),
                        Eq(std::string(kKilledText) + "recorded " + std::to_string(sig) +
                           " timeouts 0 exits 1\n"));
        }
    }
}

// A program started with the watchdog's signal blocked (alone or with the three) lets it in:
// stuck after a signal, it is still ended by its watchdog.
TEST(ExitSignalRecorderTest, TheWatchdogEndsAProgramStartedWithItsSignalBlocked) {
    for (bool with_the_three : {false, true}) {
        SCOPED_TRACE(with_the_three);
        LoopbackPeer peer;
        const auto child = [&] {
            sigset_t blocked;
            sigemptyset(&blocked);
            sigaddset(&blocked, orvik::EXIT_WATCHDOG_SIGNAL);
            if (with_the_three) {
                for (int sig : kExitSignals) sigaddset(&blocked, sig);
            }
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            runProgram(Moment::StuckAlive, peer.port());
        };
        EXPECT_EXIT(child(), ExitedWithCode(1), Eq(std::string("start\n") + kKilledText));
        EXPECT_EQ("(bye)", peer.receive(orvik_test::kEventWait));
    }
}

// Standard error that, at its first write, tells whether the debug log already holds every
// record; what is written then goes on to standard error.
class LogCheckedAtTheFirstError : public std::streambuf {
  public:
    explicit LogCheckedAtTheFirstError(const std::string& log) : M_log(log) {
        M_target = std::cerr.rdbuf(this);
    }

  protected:
    int_type overflow(int_type c) override {
        check();
        return M_target->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        check();
        return M_target->sputn(data, size);
    }

  private:
    void check() {
        if (M_checked) return;
        M_checked = true;
        const std::string text =
            orvik_test::readFile(M_log) == loggedRecords() ? "log whole\n" : "log not whole\n";
        M_target->sputn(text.data(), static_cast<std::streamsize>(text.size()));
    }

    const std::string M_log;
    std::streambuf* M_target = nullptr;
    bool M_checked = false;
};

// The orderly end writes the debug log before its first write to standard error: should that
// write block for good, the file already holds every record.
TEST(ExitSignalRecorderTest, TheOrderlyEndWritesTheLogBeforeItsFirstError) {
    const orvik_test::TemporaryFolder folder("orvik_exit_log_");
    ASSERT_FALSE(folder.path().empty());
    const std::string log = folder.file("agent.log");
    const auto child = [&] {
        new LogCheckedAtTheFirstError(log);
        runProgram(Moment::Options, 9, log);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq(std::string("log whole\n") + kKilledText));
}

// A second signal while the orderly end writes the debug log takes the hard end, which still
// prints the killed line, once, and keeps every record.
TEST(ExitSignalRecorderTest, ASecondSignalWhileTheLogIsWrittenStillGivesTheKilledLine) {
    const orvik_test::TemporaryFolder folder("orvik_exit_log_");
    ASSERT_FALSE(folder.path().empty());
    const std::string log = folder.file("agent.log");
    const auto child = [&] {
        g_signal_in_pwrite = SIGINT;
        runProgram(Moment::Options, 9, log);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq(std::string(kKilledText)));
    EXPECT_EQ(loggedRecords(), orvik_test::readFile(log));
}

// An agent whose options print lines on standard output, then "went on" on standard error, and
// refuse the start. Given a prefix, the agent is named with it first (as once its options are
// read).
class PrintingAgent : public orvik::SoccerAgent {
  public:
    explicit PrintingAgent(const char* prefix) : M_prefix(prefix) {}

  protected:
    bool initImpl(orvik::CmdLineParser&) override {
        if (M_prefix) setServer(M_prefix, "127.0.0.1", 9, 1);
        for (int i = 0; i < 2000; ++i) std::cout << "line " << i << std::endl;
        std::cerr << "went on\n";
        return false;
    }
    bool handleStart() override { return false; }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {}
    void handleExit() override {}

  private:
    const char* const M_prefix;
};

// Standard output that cannot be written (past the file-size limit, a pipe whose reader has
// gone) ends nothing: the program goes on without it, with one line for a failure that is not
// the reader's leaving. The line has the head of the agent's lines, or before the agent is
// named the program's name.
TEST(ExitSignalRecorderTest, AProgramGoesOnWithoutAStandardOutputItCannotWrite) {
    const orvik_test::TemporaryFolder folder("orvik_exit_out_");
    ASSERT_FALSE(folder.path().empty());
    const struct {
        const char* name;
        bool file;           // a file past the limit, or a pipe whose reader has gone
        const char* prefix;  // the agent's name, nullptr for none yet
        const char* err;
    } cases[] = {
        {"file past the limit", true, nullptr,
         "test: ***ERROR*** standard output could not be written: File too large\nwent on\n"},
        {"file past the limit, the agent named", true, "Orcas coach: ",
         "Orcas coach: ***ERROR*** standard output could not be written: File too large\n"
         "went on\n"},
        {"reader gone", false, nullptr, "went on\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder.file("out");
        const auto child = [&] {
            int fd = -1;
            if (c.file) {
                const struct rlimit limit = {4096, RLIM_INFINITY};
                fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
            } else {
                int fds[2];
                if (pipe(fds) != 0) std::_Exit(3);
                close(fds[0]);
                fd = fds[1];
            }
            if (dup2(fd, 1) != 1) std::_Exit(4);
            PrintingAgent agent(c.prefix);
            char name[] = "test";
            char* argv[] = {name, nullptr};
            std::_Exit(orvik::runAgentMain(agent, 1, argv, "test", kKilledLine, "test", 1));
        };
        EXPECT_EXIT(child(), ExitedWithCode(1), Eq(std::string(c.err)));
    }
}

// An agent whose options write on both streams with errno set, and print what errno was
// after each write; then refuse the start.
class ErrnoAgent : public orvik::SoccerAgent {
  protected:
    bool initImpl(orvik::CmdLineParser&) override {
        errno = ENOTTY;
        std::cout << "out" << std::endl;
        const int after_out = errno;
        std::cout << "held ";
        errno = ENOTTY;
        // Standard error flushes standard output first.
        std::cerr << "err\n";
        const int after_err = errno;
        std::cerr << "errno " << (after_out == ENOTTY) << (after_err == ENOTTY) << "\n";
        return false;
    }
    bool handleStart() override { return false; }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {}
    void handleExit() override {}
};

// Writing to the standard streams leaves errno as the program had it.
TEST(ExitSignalRecorderTest, TheStandardStreamsKeepErrno) {
    const auto child = [] {
        ErrnoAgent agent;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        std::_Exit(orvik::runAgentMain(agent, 1, argv, "test", kKilledLine, "test", 1));
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq("err\nerrno 11\n"));
}

// An agent whose options print on standard error as the library does (the line of a failed
// system call) and through std::cerr, then refuse the start.
class ErrorPrintingAgent : public orvik::SoccerAgent {
  protected:
    bool initImpl(orvik::CmdLineParser&) override {
        errno = ECONNREFUSED;
        orvik::printSystemError("sendto");
        std::cerr << "cerr\n";
        return false;
    }
    bool handleStart() override { return false; }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {}
    void handleExit() override {}
};

// Standard error a non-blocking pipe that is full when the program writes: the library's lines
// and std::cerr wait for room, and nothing is lost.
TEST(ExitSignalRecorderTest, AFullNonBlockingStandardErrorIsWaitedFor) {
    const auto child = [] {
        const int report = dup(2);
        const int reading_end = report < 0 ? -1 : orvik_test::fullNonBlockingPipeAs(2);
        if (reading_end < 0) std::_Exit(3);
        const long main_tid = syscall(SYS_gettid);
        std::string text;
        std::thread reader([&] {
            // The program waits for room before anything is read.
            if (!orvik_test::waitUntilThreadIn(main_tid, SYS_poll)) std::_Exit(5);
            char buffer[4096];
            const auto deadline = std::chrono::steady_clock::now() + kEventWait;
            while (text.find("cerr\n") == std::string::npos) {
                if (std::chrono::steady_clock::now() >= deadline) std::_Exit(6);
                const ssize_t n = read(reading_end, buffer, sizeof(buffer));
                if (n <= 0) std::_Exit(7);
                text.append(buffer, static_cast<std::size_t>(n));
            }
        });
        ErrorPrintingAgent agent;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        const int status = orvik::runAgentMain(agent, 1, argv, "test", kKilledLine, "test", 1);
        reader.join();
        const std::string printed = text.substr(text.find_first_not_of('.'));
        if (write(report, printed.data(), printed.size()) < 0) std::_Exit(8);
        std::_Exit(status);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq("sendto: Connection refused\ncerr\n"));
}

}  // namespace
