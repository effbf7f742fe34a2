/*
 * End-to-end tests that run the coach program as a child process against a StandInServer on the
 * loopback address. They feed it server messages, many of them replayed from a recorded half in a
 * fixture, and check the datagrams it sends, its exit status, and its standard output and error.
 * CoachProgramTest builds on ProgramSessionTest and hands it the argument builder coachArgs, the
 * init reply and the referee message that ends a game. Its step and stoppedSteps helpers drive the
 * coach one server message at a time, waiting on each "(done)" so that replies keep a fixed order.
 * Tests that need a fresh server or process for each case make their own StandInServer and
 * ChildProcess.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/foreign_sender.h"
#include "support/guards.h"
#include "support/process.h"
#include "support/program_session.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::countOf;
using orvik_test::ProcessResult;
using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;
using orvik_test::startingWith;

namespace {

// Bounds every wait for a reply or an exit, so a coach that hangs makes an expectation fail
// instead of stalling the run.
const int kWait = orvik_test::kEventWait;

// A see_global of cycle 0 with the goals and the ball only, and no players. Sent again and again,
// it keeps the cycle at 0, so each step adds to the stopped count.
const char* const kStoppedView = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";

// The coach binary, team name Orcas and the test server's loopback host and port come first. The
// extra options go last, so each test appends its own.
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

// The captured half's opening (greeting and parameters), and the whole of it.
std::vector<std::string> session() {
    // Read anew on each call; each line is one server message, in the order the server sent it.
    return orvik_test::readFixtureLines("protocol-13/coach_hetero_session.txt");
}

std::vector<std::string> sessionHead() {
    std::vector<std::string> head;
    for (const std::string& line : session()) {
        // compare(0, 11, ...) is a starts-with test on the 11 characters of "(see_global". The
        // first view ends the opening, so head holds only the greeting and parameter messages.
        if (line.compare(0, 11, "(see_global") == 0) break;
        head.push_back(line);
    }
    return head;
}

// The exact line the coach prints to standard error when no session starts; reason names the
// cause, such as a silent server or a refused init.
std::string failedStartLine(int port, const std::string& reason) {
    return "Orcas coach: ***ERROR*** no session with the server at host 127.0.0.1 port " +
           std::to_string(port) + ": " + reason + "\n";
}

class CoachProgramTest : public orvik_test::ProgramSessionTest {
  protected:
    // Gives the base class the argument builder, "(init l ok)", which puts the coach on the left
    // side, and the referee's time_over, which ends a game.
    CoachProgramTest()
        : ProgramSessionTest(coachArgs, "(init l ok)", "(hear 0 referee time_over)") {}

    // Sends the message; after a "(think)" waits for its "(done)", as the server does.
    void step(const std::string& msg) {
        // An ASSERT here leaves only this helper, so a failed send does not stop the calling test
        // by itself.
        ASSERT_TRUE(server.send(msg));
        if (msg == "(think)") {
            // Waiting for the "(done)" before the next message keeps the coach's replies in a
            // fixed order, so later tests can check them by index.
            ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait))
                << child.currentErr();
        }
    }

    // The greeting and parameters of the captured half, then count stopped views of cycle 0,
    // each followed by "(think)".
    void stoppedSteps(int count) {
        for (const std::string& msg : sessionHead()) {
            // Every opening line except the init reply is replayed; each test that calls this has
            // already run startGreeted.
            if (msg != "(init l ok)") step(msg);
        }
        for (int i = 0; i < count; ++i) {
            // One view and its "(think)" make one stopped step at cycle 0. The type assignment
            // appears only after the eleventh, as OneDonePerThinkAndOneActionPerBurst shows.
            step(kStoppedView);
            step("(think)");
        }
    }
};

// What the coach prints to standard error at the type assignment: the session's 18 types.
const char* const kTypeTable =
    "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin\n"
    "0  1.000   6  45.0 100.0  55.0 0.400   5.0  0.00600  1.085  0.10  1.000  0.600\n"
    "1  0.755   5  48.4 100.0  51.6 0.345   3.6  0.00544  1.181  0.20  0.909  0.509\n"
    "2  0.766   5  51.2 100.0  48.8 0.353   3.8  0.00497  1.069  0.08  0.997  0.597\n"
    "3  0.898   7  48.2 100.0  51.8 0.474   6.8  0.00546  1.064  0.08  0.865  0.465\n"
    "4  0.927   6  48.0 100.0  52.0 0.439   6.0  0.00549  1.171  0.19  0.947  0.547\n"
    "5  0.843   5  42.0 100.0  58.0 0.351   3.8  0.00650  1.020  0.03  0.842  0.442\n"
    "6  0.877   5  47.6 100.0  52.4 0.390   4.7  0.00557  1.056  0.07  0.961  0.561\n"
    "7  0.929   5  44.8 100.0  55.2 0.397   4.9  0.00603  1.175  0.19  0.930  0.530\n"
    "8  1.024   5  40.4 100.0  59.6 0.384   4.6  0.00677  1.144  0.16  0.931  0.531\n"
    "9  0.957   5  44.7 100.0  55.3 0.401   5.0  0.00605  1.116  0.13  0.948  0.548\n"
    "10  0.865   6  46.9 100.0  53.1 0.433   5.8  0.00568  1.141  0.16  0.863  0.463\n"
    "11  0.969   5  40.8 100.0  59.2 0.398   4.9  0.00671  1.016  0.03  0.870  0.470\n"
    "12  0.839   6  50.5 100.0  49.5 0.474   6.8  0.00509  1.075  0.09  0.868  0.468\n"
    "13  0.916   5  44.0 100.0  56.0 0.380   4.5  0.00616  1.085  0.10  0.921  0.521\n"
    "14  0.862   7  49.1 100.0  50.9 0.490   7.3  0.00532  1.089  0.10  0.826  0.426\n"
    "15  0.906   4  42.6 100.0  57.4 0.322   3.1  0.00640  1.085  0.10  0.961  0.561\n"
    "16  0.753   5  49.4 100.0  50.6 0.354   3.8  0.00527  1.060  0.07  0.923  0.523\n"
    "17  0.776   5  46.5 100.0  53.5 0.399   5.0  0.00575  1.080  0.09  0.811  0.411\n";

}  // namespace

// After the greeting the coach has sent exactly two datagrams: the init, then "(eye on)".
TEST_F(CoachProgramTest, GreetsTheServerAndSaysByeAtTheEnd) {
    startGreeted({});
    const std::vector<ReceivedDatagram> received = server.received();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("(init Orcas (version 13))", received[0].text);
    // local_port is the test server port a datagram arrived at; the init must reach the port given
    // on the command line.
    EXPECT_EQ(server.port(), received[0].local_port);
    // Everything after the init goes to the port the server answered from.
    EXPECT_EQ("(eye on)", received[1].text);
    EXPECT_EQ(server.replyPort(), received[1].local_port);

    // The referee's end must bring a clean exit with "(bye)" as the last datagram, again sent to
    // the reply port.
    const ProcessResult r = endByReferee();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    EXPECT_EQ((std::vector<std::string>{"(init Orcas (version 13))", "(eye on)", "(bye)"}),
              server.receivedTexts());
    EXPECT_EQ(server.replyPort(), server.received().back().local_port);
}

TEST_F(CoachProgramTest, InitTextNamesTheCoachAndVersion) {
    const struct {
        std::vector<std::string> options;
        const char* init;
    } cases[] = {
        {{"--use_coach_name", "on"}, "(init Orcas Coach_base (version 13))"},
        {{"--use_coach_name", "on", "--coach_name", "Boss", "-v", "9.5"},
         "(init Orcas Boss (version 9.5))"},
        {{"--coach_name", "Boss"}, "(init Orcas (version 13))"},
    };
    // The coach's own name appears in the init only when --use_coach_name is on, defaulting to
    // Coach_base. -v puts the version text in as given, so 9.5 stays 9.5. --coach_name alone
    // changes nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.init);
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        ASSERT_TRUE(proc.start(coachArgs(srv, c.options)));
        ReceivedDatagram init;
        // The pattern matches any init, so the exact text check below sees the coach's whole line
        // whatever options it had.
        ASSERT_TRUE(srv.expect(R"(^\(init )", kWait, &init));
        EXPECT_EQ(c.init, init.text);
        srv.send("(init r ok)");
        srv.send("(hear 0 referee time_over)");
        // The two replies let each case end with status 0, so a wrong init text is the only thing
        // that can fail here.
        EXPECT_EQ(0, proc.wait(kWait).exit_status);
    }
}

TEST_F(CoachProgramTest, UnsupportedVersionsAreRefused) {
    // A version at or above 14, one below 1.0 and one that is no number are each refused with
    // status 1, and the refusal line names the range.
    for (const char* version : {"14", "0.5", "nan"}) {
        const ProcessResult r = orvik_test::runProcess(coachArgs(server, {"-v", version}), kWait);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_EQ(std::string("Unsupported client version: ") + version +
                      " (the coach supports versions from 1.0 to below 14.0)\n",
                  r.err);
    }
    // waitForCount(1, 200) is false when nothing arrived in that short wait, so none of the
    // refused runs contacted the server.
    EXPECT_FALSE(server.waitForCount(1, 200));
}

TEST_F(CoachProgramTest, TeamNamesThatWouldChangeACommandAreRefused) {
    // An empty name, a space, a parenthesis, a quote, a path part or a line break in the name must
    // each end the program with status 1 before it sends anything. Each literal is copied into its
    // own std::string.
    for (const std::string name : {"", "Blue Red", "Blue(", "Bl\"ue", "../Blue", "Blue\n(bye)"}) {
        SCOPED_TRACE(name);
        const ProcessResult r =
            orvik_test::runProcess({ORVIK_COACH_BIN, "-t", name, "--host", "127.0.0.1", "--port",
                                    std::to_string(server.port())},
                                   kWait);
        EXPECT_EQ(1, r.exit_status);
        // find returning 0 means that standard error starts with this line; the quoted name after
        // the bracket is not checked.
        EXPECT_EQ(0u, r.err.find("coach: ***ERROR*** refused team name [")) << r.err;
    }
    EXPECT_FALSE(server.waitForCount(1, 200));
}

TEST_F(CoachProgramTest, HelpPrintsTheOptionsAndEnds) {
    const ProcessResult r = orvik_test::runProcess(coachArgs(server, {"--help"}), kWait);
    // --help prints every option map to standard output and ends with status 1, not 0.
    EXPECT_EQ(1, r.exit_status);
    EXPECT_EQ(0u, r.out.find("\n System options:\n  --help (=on)")) << r.out;
    EXPECT_TRUE(
        contains(r.out, "  --coach-config <Value> (=\"\") specifies coach config file. \n"));
    EXPECT_TRUE(
        contains(r.out, "\n Coach options:\n  --team_name [ -t ] <Value> (=\"ZORLEN_base\")\n"));
    // The sample coach's own (empty, unnamed) map comes last.
    EXPECT_EQ(r.out.size() - 23, r.out.find("  --debug_role (=off)\n\n")) << r.out;
    EXPECT_FALSE(server.waitForCount(1, 200));
}

TEST_F(CoachProgramTest, CompressionWhenAskedAndConfirmed) {
    // The test server is set to confirm a compression request and to answer compressed from then
    // on.
    server.setAnswerCompression(true);
    startGreeted({"--compression", "6"});
    ASSERT_TRUE(server.expect(StandInServer::literal("(compression 6)"), kWait));
    // The server confirms and packs what follows; the coach answers packed.
    step(kStoppedView);
    step("(think)");
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    const std::vector<ReceivedDatagram> received = server.received();
    // Index 0 is the init, 1 is "(eye on)", 2 is "(compression 6)" and 3 is the first "(done)".
    // That "(done)", like the final "(bye)", must be compressed.
    ASSERT_GE(received.size(), 5u);
    EXPECT_EQ("(done)", received[3].text);
    EXPECT_TRUE(received[3].compressed);
    EXPECT_EQ("(bye)", received.back().text);
    EXPECT_TRUE(received.back().compressed);
    // [-1, 0] is the GameTime the coach prints before any view has reached it.
    EXPECT_TRUE(contains(r.out, "Orcas coach: [-1, 0] set compression level 6\n")) << r.out;
}

TEST_F(CoachProgramTest, AConfirmationThatWasNotAskedForChangesNothing) {
    startGreeted({});
    // From the server's port, but the coach asked for no compression: it keeps reading plain.
    step("(ok compression 6)");
    step(kStoppedView);
    step("(think)");
    const ProcessResult r = endByReferee();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    const std::vector<ReceivedDatagram> received = server.received();
    // Only the init, "(eye on)", one "(done)" and "(bye)" are sent. The stray confirmation gets no
    // answer and switches nothing to compressed.
    ASSERT_EQ(4u, received.size());
    EXPECT_EQ("(done)", received[2].text);
    EXPECT_EQ("(bye)", received[3].text);
    for (const ReceivedDatagram& d : received) EXPECT_FALSE(d.compressed) << d.text;
    // The complaint quotes the stray message and is the only text on standard error.
    EXPECT_EQ(
        "Orcas coach: [-1, 0] ***ERROR*** compression was not asked for. (ok compression 6)\n",
        r.err);
    EXPECT_FALSE(contains(r.out, "set compression level")) << r.out;
}

TEST_F(CoachProgramTest, NoCompressionRequestOutsideOneToNine) {
    // Only levels 1 to 9 are requested; -1, 0 and 10 leave the session uncompressed, and it still
    // ends with status 0.
    for (const char* level : {"-1", "0", "10"}) {
        SCOPED_TRACE(level);
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        // ASSERT_NO_FATAL_FAILURE ends this case when an assertion failed inside startGreeted,
        // because such an assertion returns only from the helper.
        ASSERT_NO_FATAL_FAILURE(startGreeted(srv, proc, {"--compression", level}));
        EXPECT_EQ(0, endByReferee(srv, proc).exit_status);
        EXPECT_EQ(0u, countOf(srv.receivedTexts(), "(compression"));
    }
}

TEST_F(CoachProgramTest, SilenceEndsTheSessionWithTheEyeOn) {
    // The init is answered only below, so the one-second silence can count from that reply.
    ASSERT_NO_FATAL_FAILURE(startToInit({"--server_wait_seconds", "1"}));
    // The silence counts from the accept on: the program cannot end before a second of it.
    const std::chrono::steady_clock::time_point accepted = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.send("(init l ok)"));
    const ProcessResult r = child.wait(kWait);
    EXPECT_GE(std::chrono::steady_clock::now() - accepted, std::chrono::seconds(1));
    EXPECT_TRUE(server.settle(kWait));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    // With the eye on and a limit of 1, a second without server messages ends the session with
    // status 0. The coach has sent only the init and "(eye on)", with no "(bye)".
    EXPECT_EQ((std::vector<std::string>{"(init Orcas (version 13))", "(eye on)"}),
              server.receivedTexts());
}

TEST_F(CoachProgramTest, WithTheEyeOffSilencePingsUntilTwiceTheWait) {
    // Timeouts of 50 ms: waits of 1050 to 2000 ms each ping, the one above 2000 ms ends.
    startGreeted({"--server_wait_seconds", "1", "--use_eye", "off"}, false);
    const ProcessResult r = child.wait(kWait);
    EXPECT_TRUE(server.settle(kWait));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    const std::vector<std::string> texts = server.receivedTexts();
    // The init and 20 "(check_ball)" pings make 21. At one ping per 50 ms timeout from 1050 to
    // 2000 ms, (2000 - 1050) / 50 + 1 = 20.
    EXPECT_EQ(21u, texts.size());
    EXPECT_EQ(20u, countOf(texts, "(check_ball)"));
}

TEST_F(CoachProgramTest, WithTheEyeOffAnUnansweredInitNamesTheWaitItMade) {
    // It pings from one wait limit to two, then gives up: after two seconds, not one.
    ASSERT_NO_FATAL_FAILURE(startToInit({"--server_wait_seconds", "1", "--use_eye", "off"}));
    const ProcessResult r = child.wait(kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(1, r.exit_status);
    // With the eye off, the limit given as 1 becomes 2 for the init as well, and the message names
    // 2 seconds.
    EXPECT_EQ(failedStartLine(server.port(), "no answer to the init within 2 seconds"), r.err);
}

TEST_F(CoachProgramTest, AStartThatFailsEndsWithStatusOne) {
    ASSERT_NO_FATAL_FAILURE(startToInit({"--server_wait_seconds", "1"}));
    const ProcessResult silent = child.wait(kWait);
    EXPECT_EQ(1, silent.exit_status);
    // With the eye on, the same silence names 1 second, in the singular.
    EXPECT_EQ(failedStartLine(server.port(), "no answer to the init within 1 second"), silent.err);

    const struct {
        const char* reply;
        const char* first_line;
    } refusals[] = {
        {"(error no_such_team)", "Orcas coach: [-1, 0] recv (error no_such_team)\n"},
        {"(init x ok)", "Orcas coach: [-1, 0] received unexpected init message. (init x ok)\n"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.reply);
        StandInServer refusing;
        ASSERT_TRUE(refusing.start());
        // The test server answers every init with this reply instead of an acceptance.
        refusing.addReply(R"(^\(init )", {c.reply});
        const ProcessResult r = orvik_test::runProcess(coachArgs(refusing, {}), kWait);
        EXPECT_TRUE(refusing.settle(kWait));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(1, r.exit_status);
        // The coach first logs what it received, then prints the start failure quoting it. "(init
        // x ok)" is no acceptable answer and counts as a refusal too.
        EXPECT_EQ(
            c.first_line + failedStartLine(refusing.port(),
                                           std::string("the server refused the init: ") + c.reply),
            r.err);
        // Only the init went out: a refused coach sends no "(bye)".
        EXPECT_EQ(1u, refusing.receivedTexts().size());
    }

    // Names under .invalid never resolve, so connecting fails. The port printed is 6002 because no
    // --port was given.
    const ProcessResult unreachable = orvik_test::runProcess(
        {ORVIK_COACH_BIN, "-t", "Orcas", "--host", "no-such-host.invalid"}, kWait);
    EXPECT_EQ(1, unreachable.exit_status);
    EXPECT_TRUE(contains(unreachable.err,
                         "Orcas coach: ***ERROR*** Failed to connect.\nOrcas coach: ***ERROR*** "
                         "no session with the server at host no-such-host.invalid port 6002: the "
                         "connection failed\n"))
        << unreachable.err;
}

TEST_F(CoachProgramTest, ARefusedInitEndsAtOnceWithTheServersWords) {
    // The real server's refusals, and one that would drive a terminal: the coach ends at once
    // (well within the wait limit) and quotes the reply, made harmless.
    const struct {
        std::string reply;
        std::string quoted;
    } refusals[] = {
        {"(error no_such_team)", "(error no_such_team)"},
        {"(error connected_offline_coach_without_coach_mode)",
         "(error connected_offline_coach_without_coach_mode)"},
        {"(error \x1b[2J\x1b]0;owned\x07)", "(error \\x1b[2J\\x1b]0;owned\\x07)"},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.quoted);
        StandInServer refusing;
        ASSERT_TRUE(refusing.start());
        refusing.addReply(R"(^\(init )", {c.reply});
        const ProcessResult r =
            orvik_test::runProcess(coachArgs(refusing, {"--server_wait_seconds", "60"}), kWait);
        EXPECT_TRUE(refusing.settle(kWait));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(1, r.exit_status);
        // The reply's control bytes must appear as escaped text in the quote, as the quoted field
        // shows.
        EXPECT_TRUE(contains(
            r.err, failedStartLine(refusing.port(), "the server refused the init: " + c.quoted)))
            << r.err;
        EXPECT_EQ((std::vector<std::string>{"(init Orcas (version 13))"}),
                  refusing.receivedTexts());
    }
}

TEST_F(CoachProgramTest, OneDonePerThinkAndOneActionPerBurst) {
    startGreeted({});
    // Ten stopped steps: no assignment yet.
    stoppedSteps(10);
    EXPECT_EQ(0u, countOf(server.receivedTexts(), "(change_player_type"));
    // The eleventh view and its "(think)" in one burst: one action, then "(done)".
    ASSERT_TRUE(server.send(kStoppedView));
    ASSERT_TRUE(server.send("(think)"));
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait));
    step("(think)");
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    const std::vector<std::string> texts = server.receivedTexts();
    // Two greeting texts, ten "(done)" for the stopped steps, ten changes, two more "(done)" and
    // "(bye)": 2 + 10 + 10 + 3 = 25.
    ASSERT_EQ(2u + 12 + 10 + 1, texts.size());
    for (std::size_t i = 2; i < 12; ++i) EXPECT_EQ("(done)", texts[i]) << i;
    // All ten changes come before the eleventh "(done)", as the one action of that burst.
    for (std::size_t i = 12; i < 22; ++i) EXPECT_EQ(0u, texts[i].find("(change_player_type "));
    EXPECT_EQ("(done)", texts[22]);
    EXPECT_EQ("(done)", texts[23]);
    EXPECT_EQ("(bye)", texts[24]);
}

TEST_F(CoachProgramTest, TypeAssignmentWithOneUseOfEachType) {
    startGreeted({});
    stoppedSteps(12);
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // Players 2 to 11 each get a different type, none of them 0, and player 1 is never changed.
    EXPECT_EQ((std::vector<std::string>{"(change_player_type 9 8)", "(change_player_type 10 11)",
                                        "(change_player_type 11 9)", "(change_player_type 2 7)",
                                        "(change_player_type 3 4)", "(change_player_type 6 15)",
                                        "(change_player_type 4 13)", "(change_player_type 5 3)",
                                        "(change_player_type 7 6)", "(change_player_type 8 10)"}),
              startingWith(server.receivedTexts(), "(change_player_type"));
    // No plural command is sent: each change goes out on its own.
    EXPECT_EQ(0u, countOf(server.receivedTexts(), "(change_player_types"));
    // Standard error holds the type table and nothing more.
    EXPECT_EQ(kTypeTable, r.err);
    EXPECT_TRUE(contains(r.out,
                         "Orcas coach: change player 9 to type 8\n"
                         "Orcas coach: change player 10 to type 11\n"
                         "Orcas coach: change player 11 to type 9\n"
                         "Orcas coach: change player 2 to type 7\n"
                         "Orcas coach: change player 3 to type 4\n"
                         "Orcas coach: change player 6 to type 15\n"
                         "Orcas coach: change player 4 to type 13\n"
                         "Orcas coach: change player 5 to type 3\n"
                         "Orcas coach: change player 7 to type 6\n"
                         "Orcas coach: change player 8 to type 10\n"))
        << r.out;
}

TEST_F(CoachProgramTest, TypeAssignmentWithTheDefaultTypeForMany) {
    startGreeted({});
    // The server allows the default type for every player: after the fastest type the default
    // type is the fastest left, eleven times over.
    for (const std::string& msg : sessionHead()) {
        if (msg == "(init l ok)") continue;
        if (msg.compare(0, 14, "(player_param ") == 0) {
            std::string allowed = msg;
            // 27 is the length of "(allow_mult_default_type 0)", so only the 0 becomes 1. If the
            // fixture lacked that text, find would give npos and replace would throw
            // std::out_of_range.
            allowed.replace(allowed.find("(allow_mult_default_type 0)"), 27,
                            "(allow_mult_default_type 1)");
            step(allowed);
        } else {
            step(msg);
        }
    }
    // Eleven stopped steps, one fewer than stoppedSteps(12) replays, still reach the assignment.
    for (int i = 0; i < 11; ++i) {
        step(kStoppedView);
        step("(think)");
    }
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // Player 9 still takes type 8 first, and every player after it gets type 0.
    EXPECT_EQ((std::vector<std::string>{"(change_player_type 9 8)", "(change_player_type 10 0)",
                                        "(change_player_type 11 0)", "(change_player_type 2 0)",
                                        "(change_player_type 3 0)", "(change_player_type 6 0)",
                                        "(change_player_type 4 0)", "(change_player_type 5 0)",
                                        "(change_player_type 7 0)", "(change_player_type 8 0)"}),
              startingWith(server.receivedTexts(), "(change_player_type"));
    EXPECT_EQ(kTypeTable, r.err);
    EXPECT_TRUE(contains(r.out,
                         "Orcas coach: change player 9 to type 8\n"
                         "Orcas coach: change player 10 to type 0\n"))
        << r.out;
}

TEST_F(CoachProgramTest, NoTypeAssignmentWithUseHeteroOff) {
    startGreeted({"--use_hetero", "off"});
    stoppedSteps(12);
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // With --use_hetero off no change is sent and no table is printed, so standard error stays
    // empty.
    EXPECT_EQ(0u, countOf(server.receivedTexts(), "(change_player_type"));
    EXPECT_EQ("", r.err);
}

TEST_F(CoachProgramTest, OpponentTypesAreToldOnlyInsideAFreeformWindow) {
    startGreeted({});
    // Replays the captured half as the server sends it; a free-form message may go out only
    // while the play mode is not play-on (its window of 600 cycles never opens in a half of 300).
    bool play_on = false;
    std::size_t says = 0;
    for (const std::string& msg : session()) {
        if (msg == "(init l ok)") continue;
        // Any referee message sets the mode; play_on stays true only while the latest one was
        // play_on.
        if (msg.find(" referee ") != std::string::npos) {
            play_on = msg.find(" referee play_on)") != std::string::npos;
        }
        step(msg);
        if (msg == "(think)") {
            // A say that appeared since the previous think passes only when the mode is not
            // play_on.
            const std::size_t now = countOf(server.receivedTexts(), "(say ");
            EXPECT_TRUE(now == says || !play_on) << msg;
            says = now;
        }
    }
    // There is no endByReferee here: the replayed half alone brings the coach to its end, with one
    // "(bye)".
    const ProcessResult r = child.wait(kWait);
    EXPECT_TRUE(server.settle(kWait));
    EXPECT_EQ(0, r.exit_status);
    const std::vector<std::string> reports =
        startingWith(server.receivedTexts(), "(say (freeform \"(player_types ");
    ASSERT_FALSE(reports.empty());
    // Every say the coach sent is one of these reports.
    EXPECT_EQ(reports.size(), countOf(server.receivedTexts(), "(say "));
    // The right team's real types: a report names them or -1.
    const int real[] = {0, 11, 16, 4, 9, 14, 2, 7, 12, 17, 5};
    for (const std::string& say : reports) {
        for (int u = 1; u <= 11; ++u) {
            const std::string known =
                "(" + std::to_string(u) + " " + std::to_string(real[u - 1]) + ")";
            const std::string unknown = "(" + std::to_string(u) + " -1)";
            EXPECT_TRUE(contains(say, known) || contains(say, unknown)) << say << " " << u;
        }
        // substr(16, size - 19) drops the 16 characters of "(say (freeform \"" and the 3 of
        // "\"))", leaving the report text as the coach logs it.
        EXPECT_TRUE(contains(r.out, " send freeform " + say.substr(16, say.size() - 19) + "\n"))
            << say;
    }
    EXPECT_EQ(1u, countOf(server.receivedTexts(), "(bye)"));
}

TEST_F(CoachProgramTest, SignalSaysByeAndEndsWithStatusOne) {
    // SIGHUP runs with compression 3, so the last "(bye)" is checked both uncompressed and
    // compressed.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        srv.setAnswerCompression(true);
        ChildProcess proc;
        ASSERT_NO_FATAL_FAILURE(
            startGreeted(srv, proc, {"--compression", sig == SIGHUP ? "3" : "-1"}));
        if (sig == SIGHUP) {
            // Compressed from the confirmation on: a packed "(done)" shows it took effect.
            ASSERT_TRUE(srv.expect(StandInServer::literal("(compression 3)"), kWait));
            ASSERT_TRUE(srv.send("(think)"));
            ReceivedDatagram done;
            ASSERT_TRUE(srv.expect(StandInServer::literal("(done)"), kWait, &done));
            ASSERT_TRUE(done.compressed);
        }
        ASSERT_TRUE(proc.signal(sig));
        const ProcessResult r = proc.wait(kWait);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(1, r.exit_status);
        // term_signal 0 with status 1: the coach handles the signal and exits by itself, after
        // writing the killed line.
        EXPECT_EQ(0, r.term_signal);
        EXPECT_EQ("Killed. Exiting...\n", r.err);
        ReceivedDatagram bye;
        ASSERT_TRUE(srv.expect(StandInServer::literal("(bye)"), kWait, &bye));
        EXPECT_EQ(sig == SIGHUP, bye.compressed);
        // Even after a signal, the "(bye)" goes to the reply port.
        EXPECT_EQ(srv.replyPort(), bye.local_port);
    }
}

TEST_F(CoachProgramTest, SignalDuringTheProgramsOwnExit) {
    // Either the signal reaches the program before it has given its status (status 1 and the
    // killed line, also after the loop's last wait: ExitSignalRecorderTest), or the program has
    // ended by itself first: never a second "(bye)".
    signalDuringTheProgramsOwnExit("Killed. Exiting...\n", 30, [](StandInServer& srv) {
        // Whichever side won the race, the server must end up with exactly one "(bye)".
        EXPECT_TRUE(srv.expect(StandInServer::literal("(bye)"), kWait));
        EXPECT_EQ(1u, countOf(srv.receivedTexts(), "(bye)"));
    });
}

TEST_F(CoachProgramTest, ASignalLeavesTheDebugLogWritten) {
    // The same session twice, ended by the referee and by SIGTERM after the same messages: the
    // signal loses no record.
    std::string logs[2];
    // The run ending by the referee writes logs[false] and the SIGTERM run writes logs[true].
    for (const bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal);
        // A new folder for each run keeps the two log files apart.
        const orvik_test::TemporaryFolder folder("orvik_coach_e2e_");
        ASSERT_FALSE(folder.path().empty());
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        ASSERT_NO_FATAL_FAILURE(startGreeted(
            srv, proc, {"--debug", "--debug_world", "--debug_sensor", "--log_dir", folder.path()}));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(srv.send(kStoppedView));
            ASSERT_TRUE(srv.send("(think)"));
            ASSERT_TRUE(srv.expect(StandInServer::literal("(done)"), kWait)) << proc.currentErr();
        }
        if (by_signal) {
            ASSERT_TRUE(proc.signal(SIGTERM));
            const ProcessResult r = proc.wait(kWait);
            EXPECT_TRUE(srv.settle(kWait));
            EXPECT_EQ(1, r.exit_status);
            EXPECT_EQ("Killed. Exiting...\n", r.err);
        } else {
            EXPECT_EQ(0, endByReferee(srv, proc).exit_status);
        }
        EXPECT_EQ(1u, countOf(srv.receivedTexts(), "(bye)"));
        // The log file name is the team name followed by "-coach.log".
        logs[by_signal] = orvik_test::readFile(folder.file("Orcas-coach.log"));
    }
    // The referee run logs cycle 0 with its stopped time at 3 after the three views.
    EXPECT_TRUE(contains(logs[0],
                         "0 -1 T CYCLE 0-3 -------------------- stopped time was updated "
                         "by see_global\n"))
        << logs[0];
    // The two logs must be identical, so the SIGTERM run wrote every record the referee run did.
    EXPECT_EQ(logs[0], logs[1]);
}

// The first view with players shows only the opponents; the views after it show both teams.
// The coach, told its side by the init reply, reads both teams in every one of them.
TEST_F(CoachProgramTest, AViewOfTheOpponentsAloneFirstLosesNoTeamLater) {
    // The views share this head and differ only in the players that follow; each must close with
    // its own ")".
    const std::string head = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
    const std::string orcas =
        " ((p \"Orcas\" 1 goalie) -50 0 0 0 0 0) ((p \"Orcas\" 2) -20 0 0 0 0 0)";
    const std::string herons = " ((p \"Herons\" 1 goalie) 50 0 0 0 180 0)";
    startGreeted({});
    // stoppedSteps(0) replays only the opening, with no stopped views.
    stoppedSteps(0);
    step(head + herons + ")");
    step("(think)");
    for (int i = 0; i < 3; ++i) {
        step(head + orcas + herons + ")");
        step("(think)");
    }
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // The coach must print no "invalide message" line for any of these views.
    EXPECT_FALSE(contains(r.err, "invalide message")) << r.err;
    EXPECT_EQ(1u, countOf(server.receivedTexts(), "(bye)"));
}

// The same flood while the coach is held: the referee's end of the game still ends it.
TEST_F(CoachProgramTest, AFloodWhileHeldDoesNotHideTheGameEnd) {
    startGreeted({"--server_wait_seconds", "60"});
    // The limit of 60 seconds holds the coach while the flood arrives. A status of 0 and a single
    // "(bye)" show that the end was still seen.
    const ProcessResult r = endByRefereeBehindAFlood(3000);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    EXPECT_EQ(1u, countOf(server.receivedTexts(), "(bye)"));
}

// The server goes away after the greeting; the coach, its eye off, pings the closed port and
// the kernel answers each ping with a refusal. The silence rule still ends the session, and
// no refusal is reported as a failed receive or send.
TEST_F(CoachProgramTest, AServerGoneAwayStillEndsBySilence) {
    startGreeted({"--server_wait_seconds", "1", "--use_eye", "off"}, false);
    server.stop();
    const ProcessResult r = child.wait(kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    // None of these words appear on standard error, and status 0 shows that the silence rule ended
    // the session.
    EXPECT_FALSE(contains(r.err, "recvfrom")) << r.err;
    EXPECT_FALSE(contains(r.err, "sendto")) << r.err;
    EXPECT_FALSE(contains(r.err, "Failed")) << r.err;
}
