#include "orvik/common/exit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "orvik/common/basic_client.h"
#include "orvik/common/soccer_agent.h"
#include "support/captured_output.h"
#include "support/stand_in_server.h"

namespace {

volatile sig_atomic_t g_caught = 0;

void countSignal(int) { ++g_caught; }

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
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
    }
};

TEST_F(ExitSignalsTest, TheGuardHoldsTheSignalsBackUntilItEnds) {
    ASSERT_TRUE(orvik::installExitSignalHandler(&countSignal));
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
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

TEST_F(ExitSignalsTest, TheHandlerDoesNotRestartAnInterruptedCall) {
    ASSERT_TRUE(orvik::installExitSignalHandler(&countSignal));
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        ASSERT_EQ(0, sigaction(sig, nullptr, &current));
        EXPECT_EQ(0, current.sa_flags & SA_RESTART) << sig;
        EXPECT_EQ(1, sigismember(&current.sa_mask, SIGINT));
        EXPECT_EQ(1, sigismember(&current.sa_mask, SIGTERM));
        EXPECT_EQ(1, sigismember(&current.sa_mask, SIGHUP));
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

// The recorder is installed once per process, so one test follows a signal all the way: held
// back while the program works, let in by the loop's wait, which then ends the session.
TEST_F(ExitSignalsTest, ARecordedSignalEndsTheLoopAtItsNextWait) {
    ASSERT_TRUE(orvik::installExitSignalRecorder("Killed. Exiting test..."));
    EXPECT_EQ(0, orvik::recordedExitSignal());

    // Blocked from the installation on: the signal waits.
    raise(SIGHUP);
    EXPECT_EQ(0, orvik::recordedExitSignal());
    EXPECT_TRUE(orvik::exitSignalPending());

    sigset_t wait_mask;
    ASSERT_TRUE(orvik::exitSignalWaitMask(&wait_mask));
    EXPECT_EQ(0, sigismember(&wait_mask, SIGINT));
    EXPECT_EQ(0, sigismember(&wait_mask, SIGTERM));
    EXPECT_EQ(0, sigismember(&wait_mask, SIGHUP));

    // A signal raised before the loop's first wait is not lost: that wait lets it in and the
    // loop ends with the killed line, before any timeout.
    orvik_test::StandInServer server;
    ASSERT_TRUE(server.start());
    orvik::BasicClient client;
    CountingAgent agent;
    const char* argv[] = {"test"};
    ASSERT_TRUE(agent.init(&client, 1, argv));
    ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10000));
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    client.run(&agent);
    const std::string err = captured.err();
    EXPECT_EQ("Killed. Exiting test...\n", err);
    EXPECT_EQ(SIGHUP, orvik::recordedExitSignal());
    EXPECT_FALSE(orvik::exitSignalPending());
    EXPECT_EQ(0, agent.messages);
    EXPECT_EQ(0, agent.timeouts);
    EXPECT_EQ(1, agent.exits);
    // The alive flag is the agent's: the loop leaves it alone.
    EXPECT_TRUE(client.isServerAlive());

    // The line is printed once.
    orvik_test::CapturedOutput again(orvik_test::CapturedOutput::Err);
    orvik::reportExitSignal();
    EXPECT_EQ("", again.err());
}

}  // namespace
