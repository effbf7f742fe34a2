#include "orvik/common/exit_signals.h"

#include <arpa/inet.h>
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

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "orvik/common/agent_main.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/logger.h"
#include "orvik/common/soccer_agent.h"
#include "orvik/game_time.h"
#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/guards.h"

namespace {

volatile sig_atomic_t g_caught = 0;

void countSignal(int) { ++g_caught; }

const int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP, orvik::EXIT_WATCHDOG_SIGNAL};

// Puts the default handlers and the signal mask of the test's start back afterwards.
class ExitSignalsTest : public ::testing::Test {
  protected:
    sigset_t M_saved_mask;

    void SetUp() override {
        g_caught = 0;
        ASSERT_EQ(0, sigprocmask(SIG_BLOCK, nullptr, &M_saved_mask));
    }
    void TearDown() override {
        // Unblocked while the test's handler is still in place, so nothing pending ends us.
        sigprocmask(SIG_SETMASK, &M_saved_mask, nullptr);
        for (int sig : kHeldSignals) signal(sig, SIG_DFL);
    }
};

TEST_F(ExitSignalsTest, TheGuardHoldsTheSignalsAndTheWatchdogsBackUntilItEnds) {
    ASSERT_TRUE(orvik::installExitSignalHandler(&countSignal));
    signal(orvik::EXIT_WATCHDOG_SIGNAL, &countSignal);
    for (int sig : kHeldSignals) {
        SCOPED_TRACE(sig);
        g_caught = 0;
        {
            orvik::ExitSignalGuard guard;
            raise(sig);
            EXPECT_EQ(0, g_caught);
            {
                // Nested guards restore what the outer one set.
                orvik::ExitSignalGuard inner;
            }
            EXPECT_EQ(0, g_caught);
        }
        EXPECT_EQ(1, g_caught);
    }
    // Without a guard a signal arrives at once.
    g_caught = 0;
    raise(SIGTERM);
    EXPECT_EQ(1, g_caught);
}

TEST_F(ExitSignalsTest, TheHandlerResumesAnInterruptedCall) {
    ASSERT_TRUE(orvik::installExitSignalHandler(&countSignal));
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        ASSERT_EQ(0, sigaction(sig, nullptr, &current));
        EXPECT_NE(0, current.sa_flags & SA_RESTART) << sig;
        for (int held : kHeldSignals) EXPECT_EQ(1, sigismember(&current.sa_mask, held)) << held;
    }

    // A read that waits on a pipe takes the signal and goes on waiting for its byte.
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const pthread_t reader = pthread_self();
    const std::string reader_syscall =
        "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/syscall";
    std::thread other([&] {
        // Once the reader waits in its read, the signal; once handled, the byte.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(orvik_test::kEventWait);
        while (orvik_test::readFile(reader_syscall)
                       .compare(0, std::to_string(SYS_read).size() + 1,
                                std::to_string(SYS_read) + " ") != 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        pthread_kill(reader, SIGTERM);
        while (g_caught == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        EXPECT_EQ(1, write(fds[1], "x", 1));
    });
    char byte = 0;
    const ssize_t n = read(fds[0], &byte, 1);
    const int read_errno = errno;
    other.join();
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(1, n) << "errno " << read_errno;
    EXPECT_EQ('x', byte);
    EXPECT_EQ(1, g_caught);
}

TEST_F(ExitSignalsTest, TheLoopsWaitStillReturnsOnASignal) {
    ASSERT_TRUE(orvik::installExitSignalHandler(&countSignal));
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    ASSERT_EQ(0, sigprocmask(SIG_BLOCK, &term, nullptr));
    raise(SIGTERM);
    EXPECT_EQ(0, g_caught);
    sigset_t wait_mask;
    ASSERT_EQ(0, sigprocmask(SIG_BLOCK, nullptr, &wait_mask));
    sigdelset(&wait_mask, SIGTERM);
    // A wait that ran to its time would give 0, not EINTR.
    struct timespec timeout = {orvik_test::kEventWait / 1000, 0};
    EXPECT_EQ(-1, pselect(0, nullptr, nullptr, nullptr, &timeout, &wait_mask));
    EXPECT_EQ(EINTR, errno);
    EXPECT_EQ(1, g_caught);
}

// The recorder is installed once per process and its watchdog ends the process, so the tests
// that install it run in a child process of their own (a death test: fork, the statement, then
// the child's status and standard error). What the child found is printed on its standard error.
const char* const kKilledLine = "Killed. Exiting test...";
const char* const kKilledText = "Killed. Exiting test...\n";

using ::testing::Eq;
using ::testing::ExitedWithCode;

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
    std::_Exit(orvik::runAgentMain(agent, 1, argv, kKilledLine, "test", 1));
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
        EXPECT_EQ("(bye)", peer.receive(1000));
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
        EXPECT_EQ("(bye)", peer.receive(1000));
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
    EXPECT_EQ("(bye)", peer.receive(1000));
}

// The watchdog's signal from anyone else, with no exit signal recorded, leaves the program
// running: the session ends in the ordinary way, with status 0.
TEST(ExitSignalRecorderTest, ASigalrmFromElsewhereLeavesTheProgramRunning) {
    LoopbackPeer peer;
    EXPECT_EXIT(runProgram(Moment::AlarmFromOutside, peer.port()), ExitedWithCode(0),
                Eq("start\n"));
    EXPECT_EQ("(bye)", peer.receive(1000));
    EXPECT_EQ("", peer.receive(100));
}

// The hard end prints the killed line only when the orderly end has not: a program stuck in
// its farewell after the line ends with it once.
TEST(ExitSignalRecorderTest, TheWatchdogPrintsNoSecondKilledLine) {
    LoopbackPeer peer;
    EXPECT_EXIT(runProgram(Moment::StuckInExit, peer.port()), ExitedWithCode(1),
                Eq(std::string("start\n") + kKilledText));
    EXPECT_EQ("(bye)", peer.receive(1000));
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
        if (peer.receive(1000) != "(init)") std::_Exit(4);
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

}  // namespace
