#include "orvik/common/exit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

volatile sig_atomic_t g_caught = 0;

void countSignal(int) { ++g_caught; }

// Installs the counting handler for the three signals and puts the defaults back afterwards.
class ExitSignalsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_caught = 0;
        ASSERT_TRUE(orvik::installExitSignalHandler(&countSignal));
    }
    void TearDown() override {
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
    }
};

TEST_F(ExitSignalsTest, TheGuardHoldsTheSignalsBackUntilItEnds) {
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

}  // namespace
