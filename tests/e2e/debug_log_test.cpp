// The coach's debug log as a user finds it after the program has gone: each finished step's
// records in the file whatever ended the program, one line per record.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/guards.h"
#include "support/process.h"
#include "support/program_session.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::kEventWait;
using orvik_test::occurrences;
using orvik_test::ProcessResult;
using orvik_test::StandInServer;

namespace {

const char* const kStoppedView = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
// The record each stopped view writes.
const char* const kViewRecord = "stopped time was updated by see_global\n";

std::vector<std::string> coachArgs(const StandInServer& server,
                                   const std::vector<std::string>& extra) {
    std::vector<std::string> args = {ORVIK_COACH_BIN,
                                     "-t",
                                     "Orcas",
                                     "--host",
                                     "127.0.0.1",
                                     "--port",
                                     std::to_string(server.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

class DebugLogTest : public orvik_test::ProgramSessionTest {
  protected:
    DebugLogTest()
        : ProgramSessionTest(coachArgs, "(init l ok)", "(hear 0 referee time_over)"),
          folder("orvik_debug_log_") {}

    void SetUp() override {
        ProgramSessionTest::SetUp();
        ASSERT_NE("", folder.path());
    }

    std::string log() const { return orvik_test::readFile(folder.file("Orcas-coach.log")); }

    // Waits until the log holds count records of views; false at the limit.
    bool waitForViewRecords(std::size_t count) const {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWait);
        while (occurrences(log(), kViewRecord) < count) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    void startLogged(const std::vector<std::string>& extra = {}) {
        // The silence limit far beyond every wait: the coach ends only as a test ends it.
        std::vector<std::string> options = {
            "--debug",   "--debug_sensor", "--use_hetero",          "off",
            "--log_dir", folder.path(),    "--server_wait_seconds", "600"};
        options.insert(options.end(), extra.begin(), extra.end());
        ASSERT_NO_FATAL_FAILURE(startGreeted(options));
    }

    // Sends the views, then "(think)", and waits for its "(done)": every view handled.
    void step(int views) {
        for (int i = 0; i < views; ++i) ASSERT_TRUE(server.send(kStoppedView));
        ASSERT_TRUE(server.send("(think)"));
        ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kEventWait))
            << child.currentErr();
    }

    void killedCoachKeepsEveryFinishedStep(const std::vector<std::string>& interval);

    const orvik_test::TemporaryFolder folder;
};

// Each line of the text ends with a line end, and none is empty.
void expectWholeLines(const std::string& text) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ('\n', text.back());
    EXPECT_EQ(std::string::npos, text.find("\n\n"));
}

// A coach killed by SIGKILL (or a crash, or the out-of-memory killer) keeps the records of
// every step it finished: far below the buffer's threshold, they are in the file. The interval
// of the loop's wait is the one given (none: the default).
void DebugLogTest::killedCoachKeepsEveryFinishedStep(const std::vector<std::string>& interval) {
    ASSERT_NO_FATAL_FAILURE(startLogged(interval));
    std::size_t views = 0;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(step(round * 4));
        views += static_cast<std::size_t>(round * 4);
        // The records of a handled step go out before the coach waits again.
        ASSERT_TRUE(waitForViewRecords(views)) << log();
    }
    ASSERT_TRUE(child.signal(SIGKILL));
    const ProcessResult r = child.wait(kEventWait);
    EXPECT_EQ(SIGKILL, r.term_signal);
    const std::string text = log();
    EXPECT_EQ(views, occurrences(text, kViewRecord)) << text;
    expectWholeLines(text);
}

TEST_F(DebugLogTest, AKilledCoachKeepsEveryFinishedStep) { killedCoachKeepsEveryFinishedStep({}); }

// With a wait far longer than the test, no wait times out: each step's records go to the file
// as the step ends, not at the next timeout.
TEST_F(DebugLogTest, AKilledCoachKeepsEveryFinishedStepThatNoTimeoutFollows) {
    killedCoachKeepsEveryFinishedStep({"--interval_msec", "600000"});
}

// A heard text that holds a line break and a terminal escape is one escaped record on one line.
TEST_F(DebugLogTest, AHeardTextIsOneEscapedLine) {
    ASSERT_NO_FATAL_FAILURE(startLogged());
    ASSERT_TRUE(server.send("(hear 0 (p \"Orcas\" 3) \"~a\nb\x1b[2Jc\")"));
    ASSERT_NO_FATAL_FAILURE(step(1));
    ASSERT_TRUE(waitForViewRecords(1)) << log();
    const ProcessResult r = endByReferee();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    EXPECT_EQ("", r.err);
    const std::vector<std::string> received = server.receivedTexts();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ("(bye)", received.back());
    const std::string text = log();
    EXPECT_EQ(1u, occurrences(text,
                              "CoachAudioSensor: unsupported message [~a\\x0ab\\x1b[2Jc] in "
                              "[~a\\x0ab\\x1b[2Jc]\n"))
        << text;
    EXPECT_EQ(std::string::npos, text.find('\x1b'));
    expectWholeLines(text);
}

}  // namespace
