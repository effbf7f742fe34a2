/*
 * Drives the trainer agent message by message and checks what it prints, what it sends and what it
 * records. TestTrainer counts behaviour steps and opens the agent's protected operations. The
 * fixture launches the agent against the harness's server and confirms the greeting, so each test
 * starts after the init was sent and before any reply. ownErr, now and step parse one message at a
 * time and strip or read the log. The tests cover the clock, referee calls, init and ok replies,
 * compression, team names and sides, timeouts, refused commands and the command-line options.
 */
#include "orvik/trainer/trainer_agent.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/server_param.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "orvik/trainer/trainer_command.h"
#include "support/agent_harness.h"
#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/stand_in_server.h"

using namespace orvik;
using orvik_test::StandInServer;

namespace {

// Counts the behaviour's steps and opens the agent's protected operations to the tests.
class TestTrainer : public TrainerAgent {
  public:
    // Incremented only by actionImpl, so the tests read from it how many times the agent reached
    // its behaviour step, e.g. once per running cycle or once per think.
    int actions = 0;

    using TrainerAgent::handleExit;
    using TrainerAgent::handleMessage;
    using TrainerAgent::handleStart;
    using TrainerAgent::handleTimeout;
    using TrainerAgent::parse;
    using TrainerAgent::sendCommand;

  protected:
    // Sends nothing, so the harness's list of sent commands holds only what the agent itself
    // sends: eye, ear, compression, done, team_names and bye.
    void actionImpl() override { ++actions; }
};

// Goals and ball only, with no player, so this view never makes the agent ask the server for team
// names, which keeps the sent list to the commands a test expects.
const char* const kView0 = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";

// std::to_string prints six decimals, so a ball_x of 5.0 appears as 5.000000 in the text. TeamA's
// player 2 sits at a fixed spot in every view.
std::string view(long cycle, double ball_x = 0.0) {
    return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " +
           std::to_string(ball_x) + " 0 0 0) ((p \"TeamA\" 2) -20 10 0 0 -126 0))";
}

// Every TEST_F here gets a fresh agent and server from the harness, launched with no options, so
// version 13 and the default host are in force.
class TrainerAgentTest : public orvik_test::AgentTest<TestTrainer> {
  protected:
    TrainerAgentTest() : AgentTest("orvik_trainer") {}

    // The greeting must reach the server before a test begins; tests that need other options or a
    // second start build their own AgentHarness instead.
    void SetUp() override {
        AgentTest::SetUp();
        orvik_test::CapturedOutput captured;
        ASSERT_TRUE(launch({}));
        // An empty option list gives version 13 in the init command, as the expected stdout line
        // shows.
        EXPECT_EQ("trainer: send init\n", captured.err());
        EXPECT_EQ("OK send command [(init (version 13))]\n", captured.out());
        ASSERT_TRUE(
            server.expect(StandInServer::literal("(init (version 13))"), orvik_test::kEventWait));
    }

    // The lines of parseErr that the trainer itself printed (the world model warns on its own).
    std::string ownErr(const std::string& msg) {
        // Whatever the world model prints about the message is dropped below, so a test can expect
        // an empty string for a message the trainer handles quietly.
        const std::string err = parseErr(msg);
        std::string own;
        std::string::size_type pos = 0;
        while (pos < err.size()) {
            std::string::size_type end = err.find('\n', pos);
            // A last line without a newline is still taken whole, up to the end of the text.
            end = (end == std::string::npos) ? err.size() : end + 1;
            const std::string line = err.substr(pos, end - pos);
            // Only the first eight characters are compared, so a line such as the
            // unsupported-message one, which has no blank after the colon, is kept too.
            if (line.compare(0, 8, "trainer:") == 0) own += line;
            pos = end;
        }
        return own;
    }

    // The agent's current time, as its log lines print it.
    std::string now() {
        // A warning is logged with the agent's time in front of it, e.g. "trainer: [0, 2] recv
        // (warning probe)\n" gives "[0, 2]". The first test calls this twice in a row with the
        // same result, so the probe does not move the clock.
        const std::string line = parseErr("(warning probe)");
        const std::string head = "trainer: ";
        const std::string tail = " recv (warning probe)\n";
        // A line of another shape comes back behind a question mark, so the failing comparison
        // shows the raw text.
        if (line.compare(0, head.size(), head) != 0 || line.size() < head.size() + tail.size()) {
            return "?" + line;
        }
        return line.substr(head.size(), line.size() - head.size() - tail.size());
    }

    // Parses the message, then runs the message handler on an empty socket.
    void step(const std::string& msg) {
        // Only stdout is held back; warnings on stderr still reach the test log.
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
        // parse alone records the message; handleMessage then runs the step logic, which is where
        // actionImpl and the think answer happen.
        agent.parse(msg.c_str());
        agent.handleMessage();
        captured.end();
    }
};

}  // namespace

// The time is printed as [cycle, stopped steps]: while no referee call has started the clock, each
// view of cycle 0 adds a stopped step, 0 to 1 to 2, and a view of cycle 1 resets the count to [1,
// 0].
TEST_F(TrainerAgentTest, ViewsCountStoppedStepsUntilTheRefereeStartsTheClock) {
    EXPECT_EQ("[0, 0]", now());
    EXPECT_EQ("", ownErr(kView0));
    EXPECT_EQ("[0, 1]", now());
    ownErr(kView0);
    EXPECT_EQ("[0, 2]", now());
    // A referee call of the same cycle leaves the time alone while the clock stands.
    EXPECT_EQ("", ownErr("(hear referee 0 kick_off_l)"));
    EXPECT_EQ("[0, 2]", now());
    EXPECT_EQ("", ownErr(view(1)));
    EXPECT_EQ("[1, 0]", now());
    // A second view of the cycle already reached neither advances nor adds a stopped step.
    EXPECT_EQ("", ownErr(view(1)));
    EXPECT_EQ("[1, 0]", now());
}

// After kick_off the jumps 0 to 47 and 47 to 50 pass without a word; the warning comes only after
// the clock ran to 50, a view went back to 47 and before_kick_off stopped the clock there, so the
// view of 50 is a jump from [47, 0].
TEST_F(TrainerAgentTest, AJumpWhileTheClockStandsIsReported) {
    ownErr("(hear referee 0 kick_off_l)");
    EXPECT_EQ("", ownErr(view(47)));
    EXPECT_EQ("[47, 0]", now());
    EXPECT_EQ("", ownErr(view(50)));
    EXPECT_EQ("[50, 0]", now());

    ownErr("(hear referee 50 play_on)");
    ownErr(view(47));
    ownErr("(hear referee 47 before_kick_off)");
    EXPECT_EQ(
        "trainer: server cycle stopped mode: previous server time is incorrect?? [47, 0] -> 50\n",
        ownErr(view(50)));
    EXPECT_EQ("[50, 0]", now());
    // The next cycle is no jump.
    EXPECT_EQ("", ownErr(view(51)));
}

// Messages heard from a player, from itself, from the online coach and a quoted referee text each
// move the time to their cycle and nothing else, so the last one leaves [15, 0] and the game mode
// as play_on left it.
TEST_F(TrainerAgentTest, HearFromOthersOnlyAdvancesTheTime) {
    parseErr("(hear referee 0 play_on)");
    const GameMode::Type before = agent.world().gameMode().type();
    for (const std::string& msg :
         {std::string("(hear 12 (p \"TeamA\" 3) \"hi3\")"), std::string("(hear 13 self hello)"),
          std::string("(hear 14 online_coach_left \"(freeform \"x\")\")"),
          std::string("(hear 15 referee \"hello_from_trainer\")")}) {
        SCOPED_TRACE(msg);
        EXPECT_EQ("", parseErr(msg));
    }
    EXPECT_EQ("[15, 0]", now());
    EXPECT_EQ(before, agent.world().gameMode().type());
    EXPECT_TRUE(client.isServerAlive());
}

// kick_off_l sets both the mode and the left side; an unknown word keeps the previous mode.
TEST_F(TrainerAgentTest, RefereeCallsReachTheWorldModelUntilTheGameEnds) {
    EXPECT_EQ("", parseErr("(hear referee 0 kick_off_l)"));
    EXPECT_EQ(GameMode::KickOff_, agent.world().gameMode().type());
    EXPECT_EQ(LEFT, agent.world().gameMode().side());

    // A word the game mode does not know changes nothing and prints nothing.
    EXPECT_EQ("", parseErr("(hear referee 3 no_such_mode)"));
    EXPECT_EQ(GameMode::KickOff_, agent.world().gameMode().type());

    EXPECT_EQ("", parseErr("(hear referee 4 play_on)"));
    EXPECT_EQ(GameMode::PlayOn, agent.world().gameMode().type());
    EXPECT_TRUE(client.isServerAlive());

    // time_over clears the client's alive flag, which ends the agent's loop, but the recorded mode
    // stays play_on.
    EXPECT_EQ("", parseErr("(hear referee 9 time_over)"));
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(GameMode::PlayOn, agent.world().gameMode().type());
}

// The time comes before the word referee in this form, and kick_off_r must still give the right
// side.
TEST_F(TrainerAgentTest, TheOlderRefereeFormIsReadToo) {
    parseErr("(hear 0 referee kick_off_r)");
    EXPECT_EQ(GameMode::KickOff_, agent.world().gameMode().type());
    EXPECT_EQ(RIGHT, agent.world().gameMode().side());
}

// With no use_ear or compression option the accept sends exactly one command; settle waits until
// nothing more arrives, so the exact comparison proves that no ear or compression command follows.
TEST_F(TrainerAgentTest, InitReplyWithDefaultsSwitchesTheViewOnOnly) {
    EXPECT_EQ("OK send command [(eye on)]\n", parseOut("(init ok)"));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), orvik_test::kEventWait));
    ASSERT_TRUE(server.settle(orvik_test::kEventWait));
    EXPECT_EQ(std::vector<std::string>{"(eye on)"}, sentAfterInit());
    EXPECT_TRUE(client.isServerAlive());
}

// Each refusal ends the client, so each reply gets its own harness with its own server and port
// instead of the fixture's agent.
TEST_F(TrainerAgentTest, RefusedInitRepliesEndTheAgent) {
    const char* const replies[] = {"(reconnect 3)", "(init error)"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        orvik_test::AgentHarness<TestTrainer> own("orvik_trainer");
        ASSERT_TRUE(own.server.start());
        {
            orvik_test::CapturedOutput captured;
            ASSERT_TRUE(own.launch({}));
        }
        // Two lines: the reply as received, then the host, the harness server's port and the
        // refusal.
        EXPECT_EQ(std::string("trainer: Failed to init trainer.. init reply message=[") + reply +
                      "]\ntrainer: ***ERROR*** no session with the server at host 127.0.0.1 "
                      "port " +
                      std::to_string(own.server.port()) +
                      ": the server refused the init: " + reply + "\n",
                  own.parseErr(reply));
        EXPECT_FALSE(own.client.isServerAlive());
        // A refusal before the session counts as a failed start, which the session-failure tests
        // below tell apart from a failed session.
        EXPECT_TRUE(own.agent.startFailed());
    }
}

// A reply after the one that ended the start, in the same drain, changes nothing: an accept
// begins no session, and no second failed-start line is printed.
TEST_F(TrainerAgentTest, RepliesAfterAFailedStartChangeNothing) {
    // The offline-coach error ends the start first; each later reply in the list must then print
    // only the failed-start line and begin nothing.
    for (const char* later : {"(init ok)", "(init error)", "(reconnect 3)"}) {
        SCOPED_TRACE(later);
        orvik_test::AgentHarness<TestTrainer> own("orvik_trainer");
        ASSERT_TRUE(own.server.start());
        {
            orvik_test::CapturedOutput captured;
            ASSERT_TRUE(own.launch({}));
            // Parsed without a handleMessage, as if both replies arrived in one drain of the
            // socket.
            own.agent.parse("(error connected_offline_coach_without_coach_mode)");
        }
        ASSERT_TRUE(own.agent.startFailed());
        EXPECT_EQ(
            std::string("trainer: Failed to init trainer.. init reply message=[") + later + "]\n",
            own.parseErr(later));
        EXPECT_FALSE(own.agent.sessionBegun());
        // Even a later "(init ok)" sends no eye command, since no session began.
        EXPECT_TRUE(own.sentAfterInit().empty());
    }
}

// The trainer's accept once more inside the session: a warning and nothing else, no second
// greeting.
TEST_F(TrainerAgentTest, ASecondAcceptNeverGreetsAgain) {
    // The options make the first accept send three commands, so a second greeting would show as a
    // repeat of them.
    orvik_test::AgentHarness<TestTrainer> own("orvik_trainer");
    ASSERT_TRUE(own.server.start());
    {
        orvik_test::CapturedOutput captured;
        ASSERT_TRUE(own.launch({"--use_ear", "on", "--compression", "3"}));
        own.agent.parse("(init ok)");
    }
    orvik_test::CapturedOutput captured;
    own.agent.parse("(init ok)");
    captured.end();
    EXPECT_EQ("trainer: [0, 0] ***WARNING*** ignored a second init reply. (init ok)\n",
              captured.err());
    EXPECT_EQ("", captured.out());
    EXPECT_TRUE(own.client.isServerAlive());
    EXPECT_FALSE(own.agent.sessionFailed());
    // The first accept sent eye, ear and compression in this order; the second added nothing.
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(ear on)", "(compression 3)"}),
              own.sentAfterInit());
}

// Once the session has begun, an init reply that is not the trainer's accept (another kind of
// port's accept among them) answers nothing the trainer sent: the session ends as a failure with
// the reply's line, and never as a start at the wrong port (no "(bye)", no failed-start line).
TEST_F(TrainerAgentTest, InitReplyAfterTheSessionBeganIsAFailedSessionNotAFailedStart) {
    // Covers a reconnect, an unknown init word and the coach's and a player's accept, each after
    // the session began.
    const char* const replies[] = {"(reconnect 3)", "(init xyz)", "(init l ok)", "(init l okay)",
                                   "(init r 11 play_on)"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        orvik_test::AgentHarness<TestTrainer> own("orvik_trainer");
        ASSERT_TRUE(own.server.start());
        {
            orvik_test::CapturedOutput captured;
            ASSERT_TRUE(own.launch({}));
            own.agent.parse("(init ok)");
        }
        EXPECT_EQ(
            std::string("trainer: Failed to init trainer.. init reply message=[") + reply + "]\n",
            own.parseErr(reply));
        EXPECT_FALSE(own.client.isServerAlive());
        EXPECT_TRUE(own.agent.sessionFailed());
        EXPECT_FALSE(own.agent.startFailed());
        // Ending the agent after a failed session sends no bye, so the sent list still holds only
        // the eye command from the accept.
        own.agent.handleExit();
        EXPECT_EQ(std::vector<std::string>{"(eye on)"}, own.sentAfterInit());
    }
}

// Each confirmation is logged on stdout with the time; look and check_ball are cut after their
// first word with "...", the short ones are shown whole, and none prints on stderr.
TEST_F(TrainerAgentTest, OkRepliesAreLogged) {
    const struct {
        const char* msg;
        const char* out;
    } cases[] = {
        {"(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))",
         "trainer: [0, 0] recv (ok look ...\n"},
        {"(ok check_ball 0 in_field)", "trainer: [0, 0] recv (ok check_ball ...\n"},
        {"(ok eye on)", "trainer: [0, 0] recv (ok eye on)\n"},
        {"(ok ear off)", "trainer: [0, 0] recv (ok ear off)\n"},
        {"(ok move)", "trainer: [0, 0] recv (ok move)\n"},
        {"(ok team_names)", "trainer: [0, 0] recv (ok team_names)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(c.out, parseOut(c.msg));
        EXPECT_EQ("", captured.err());
    }
}

// Without a compression option any level in a confirmation is refused, the unreadable x included.
TEST_F(TrainerAgentTest, AConfirmationThatWasNotAskedForLeavesCompressionOff) {
    EXPECT_EQ("trainer: [0, 0] ***ERROR*** compression was not asked for. (ok compression x)\n",
              parseErr("(ok compression x)"));
    EXPECT_EQ("trainer: [0, 0] ***ERROR*** compression was not asked for. (ok compression 3)\n",
              parseErr("(ok compression 3)"));
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
    // A command sent after the refused confirmation must reach the server uncompressed, which
    // shows the client's level was never changed.
    EXPECT_TRUE(agent.sendCommand(TrainerLookCommand()));
    captured.end();
    orvik_test::ReceivedDatagram plain;
    ASSERT_TRUE(server.expect(StandInServer::literal("(look)"), orvik_test::kEventWait, &plain));
    EXPECT_FALSE(plain.compressed);
}

// Only a confirmation of exactly the level asked for is taken: trailing text, a leading zero, an
// exponent and 4294967302, which wraps to 6 in 32 bits, are all refused as parse errors.
TEST(TrainerAgentInitTest, CompressionReplyMustNameTheLevelAskedFor) {
    const struct {
        const char* option;  // the compression option, "" for none
        const char* reply;
        bool taken;
    } cases[] = {
        {"6", "(ok compression 6)", true},    {"6", "(ok compression 3)", false},
        {"6", "(ok compression 0)", false},   {"6", "(ok compression 6abc)", false},
        {"6", "(ok compression 06)", false},  {"6", "(ok compression 4294967302)", false},
        {"6", "(ok compression 6e0)", false}, {"", "(ok compression 9)", false},
        {"", "(ok compression 0)", false},    {"", "(ok compression 1e308)", false},
        {"", "(ok compression -1)", false},   {"", "(ok compression 10)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.reply);
        BasicClient client;
        TestTrainer agent;
        std::vector<const char*> argv = {"orvik_trainer"};
        if (*c.option) {
            argv.push_back("--compression");
            argv.push_back(c.option);
        }
        ASSERT_TRUE(agent.init(&client, static_cast<int>(argv.size()), argv.data()));
        // Sets the level to 0 so the read-back after the reply can tell a taken level from the
        // starting one.
        client.setCompressionLevel(0);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        agent.parse(c.reply);
        const std::string err = captured.err();
        // Index 16 of "(ok compression 6)" is the digit after "(ok compression ", so the expected
        // line names level 6.
        EXPECT_EQ(c.taken ? "trainer: [0, 0] set compression level " +
                                std::string(c.reply).substr(16, 1) + "\n"
                  : *c.option
                      ? "trainer: [0, 0] ***ERROR*** parse error. " + std::string(c.reply) + "\n"
                      : "trainer: [0, 0] ***ERROR*** compression was not asked for. " +
                            std::string(c.reply) + "\n",
                  err);
        // The level the client holds: the reply's when taken, still 0 when not.
        const int held = client.setCompressionLevel(0);
        EXPECT_EQ(c.taken ? std::string(c.reply).substr(16, 1) : "0", std::to_string(held));
    }
}

// A reply naming only the left team leaves the right name empty; a later reply naming both
// replaces both.
TEST_F(TrainerAgentTest, TeamNamesReply) {
    parseOut("(ok team_names (team l TeamA))");
    EXPECT_EQ("TeamA", agent.world().teamNameLeft());
    EXPECT_EQ("", agent.world().teamNameRight());
    parseOut("(ok team_names (team l Reds) (team r Blues))");
    EXPECT_EQ("Reds", agent.world().teamNameLeft());
    EXPECT_EQ("Blues", agent.world().teamNameRight());
}

// The team name in the acknowledgement picks the side: TeamB is the right team, so its player 2
// gets type 5 on the right.
TEST_F(TrainerAgentTest, TypeChangeAcknowledgementsRecordTheType) {
    parseOut("(ok team_names (team l TeamA) (team r TeamB))");
    EXPECT_EQ("trainer: [0, 0] recv (ok change_player_type TeamB 2 5)\n",
              parseOut("(ok change_player_type TeamB 2 5)"));
    EXPECT_EQ(5, agent.world().heteroID(RIGHT, 2));
    parseOut("(ok change_player_type TeamA 7 3)");
    EXPECT_EQ(3, agent.world().heteroID(LEFT, 7));
    // A third team changes nothing.
    parseOut("(ok change_player_type TeamC 7 4)");
    EXPECT_EQ(3, agent.world().heteroID(LEFT, 7));
}

// With no names known, the first unknown team in an acknowledgement takes the left side and the
// next one the right.
TEST_F(TrainerAgentTest, TypeChangeOfAnUnknownTeamNamesIt) {
    parseOut("(ok change_player_type TeamB 2 5)");
    EXPECT_EQ("TeamB", agent.world().teamNameLeft());
    EXPECT_EQ(5, agent.world().heteroID(LEFT, 2));
    parseOut("(ok change_player_type TeamA 4 1)");
    EXPECT_EQ("TeamA", agent.world().teamNameRight());
    EXPECT_EQ(1, agent.world().heteroID(RIGHT, 4));
}

TEST_F(TrainerAgentTest, UnreadableTypeChangesAreReported) {
    // Numbers beyond int are refused, not wrapped into range (4294967298 would wrap to 2).
    const char* const msgs[] = {"(ok change_player_type TeamB -2 5)",
                                "(ok change_player_type TeamB 2 x)",
                                "(change_player_type 2 5)",
                                "(ok change_player_type TeamB 4294967298 5)",
                                "(ok change_player_type TeamB 2 4294967301)",
                                "(ok change_player_type TeamB 2 99999999999999999999999)"};
    // Each refused message gets the parse-error line; stdout is held back here because the receipt
    // lines are not under test.
    for (const char* msg : msgs) {
        SCOPED_TRACE(msg);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
        EXPECT_EQ(std::string("trainer: [0, 0] ***ERROR*** parse error. ") + msg + "\n",
                  parseErr(msg));
        captured.end();
    }
    // Unlike an accepted acknowledgement, a refused one names no side.
    EXPECT_EQ("", agent.world().teamNameLeft());
}

// The refusal lines of an unstarted agent are avoided by accepting the init first, so each message
// shows its own dispatcher line; think prints nothing here.
TEST_F(TrainerAgentTest, DispatcherLines) {
    // In a session: an error before it would be the refusal of the init.
    parseOut("(init ok)");
    const struct {
        const char* msg;
        std::string err;
    } cases[] = {
        {"(foo bar)", "trainer:[0, 0] received unsupported Message : [(foo bar)]\n"},
        {"(score 10 1 0)", "trainer: [0, 0] recv score (score 10 1 0)\n"},
        {"(error unknown_command)", "trainer: [0, 0] recv (error unknown_command)\n"},
        {"(warning no_team_found)", "trainer: [0, 0] recv (warning no_team_found)\n"},
        {"(see_global x)", "trainer: time parse error msg=[(see_global x)]\n"},
        {"(hear 0", "trainer: [0, 0] *** ERROR *** failed to parse hear sender. [(hear 0\n"},
        {"(hear referee 0)", "trainer: [0, 0] playmode scan error. (hear referee 0)\n"},
        {"(think)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        EXPECT_EQ(c.err, parseErr(c.msg));
    }
}

// A 400-character word where the time belongs is a time parse error; a 400-character sender and a
// 600-character play mode pass without harm and leave the agent alive.
TEST_F(TrainerAgentTest, OverlongWordsAreReadWithinTheirBuffers) {
    const std::string word(400, 'w');
    const std::string long_sender = "(hear " + word + " 5 hello)";
    EXPECT_EQ("trainer: time parse error msg=[" + long_sender + "]\n", parseErr(long_sender));
    parseErr("(hear 0 " + word + " hello)");
    EXPECT_EQ("", parseErr("(hear referee 1 " + std::string(600, 'm') + ")"));
    EXPECT_TRUE(client.isServerAlive());
}

// A view acts once; think then answers with done, neither echoed nor acting, so the action count
// stays at one.
TEST_F(TrainerAgentTest, ThinkGetsOneDoneAfterTheStep) {
    step(kView0);
    EXPECT_EQ(1, agent.actions);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
    agent.parse("(think)");
    agent.handleMessage();
    // "(done)" is sent but not echoed.
    EXPECT_EQ("", captured.out());
    EXPECT_EQ(1, agent.actions);
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), orvik_test::kEventWait));

    step(kView0);
    EXPECT_EQ(2, agent.actions);
    // A drain with nothing waiting sends nothing: over the whole test exactly one done reaches the
    // server.
    agent.handleMessage();
    ASSERT_TRUE(server.settle(orvik_test::kEventWait));
    EXPECT_EQ(std::vector<std::string>{"(done)"}, sentAfterInit());
}

// While the clock runs, a second view of cycle 1 does not act again; cycle 2 does.
TEST_F(TrainerAgentTest, RunningClockActsOncePerCycle) {
    parseErr("(hear referee 0 play_on)");
    step(view(1));
    step(view(1));
    EXPECT_EQ(1, agent.actions);
    step(view(2));
    EXPECT_EQ(2, agent.actions);
}

// Both messages are parsed before the handler runs, so the referee call has moved the time to 11
// and the view of cycle 10 is older than it: nothing acts until the view of 11.
TEST_F(TrainerAgentTest, ViewOfAnOlderTimeDoesNotAct) {
    parseErr("(hear referee 0 play_on)");
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
    agent.parse(view(10).c_str());
    agent.parse("(hear referee 11 free_kick_l)");
    agent.handleMessage();
    captured.end();
    EXPECT_EQ(0, agent.actions);
    step(view(11));
    EXPECT_EQ(1, agent.actions);
}

// The referee call of cycle 11 comes before that cycle's view, yet the view's ball x of 5 is still
// taken and the agent acts on it.
TEST_F(TrainerAgentTest, ViewAfterARefereeCallOfItsCycleIsMerged) {
    parseErr("(hear referee 0 play_on)");
    step(view(10, 1.0));
    ASSERT_EQ(GameTime(10, 0), agent.world().seeTime());
    parseErr("(hear referee 11 free_kick_l)");
    step(view(11, 5.0));
    EXPECT_EQ(GameTime(11, 0), agent.world().seeTime());
    EXPECT_DOUBLE_EQ(5.0, agent.world().ball().pos().x);
    EXPECT_EQ(2, agent.actions);

    // A second view of the same time is not merged again.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // A later view of cycle 11 with the ball at 7 leaves the ball at 5; its stderr lines are held
    // back.
    step(view(11, 7.0));
    captured.end();
    EXPECT_DOUBLE_EQ(5.0, agent.world().ball().pos().x);
}

// ServerParam is a process-wide singleton, so the test sets synch mode back to 0 at the end; while
// it is on, views never act and only think does.
TEST_F(TrainerAgentTest, SynchronousModeActsOnlyOnThink) {
    ASSERT_TRUE(ServerParam::instance().parse("(server_param (synch_mode 1))", 13.0));
    step(kView0);
    step(kView0);
    EXPECT_EQ(0, agent.actions);
    step("(think)");
    EXPECT_EQ(1, agent.actions);
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), orvik_test::kEventWait));
    ASSERT_TRUE(ServerParam::instance().parse("(server_param (synch_mode 0))", 13.0));
}

// After the accept, 5000 ms of silence keeps the agent alive and 5100 ms ends it quietly, without
// counting as a failed start.
TEST_F(TrainerAgentTest, SilenceLongerThanTheWaitEndsTheAgent) {
    parseOut("(init ok)");
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    agent.handleTimeout(50, 5000);
    EXPECT_TRUE(client.isServerAlive());
    agent.handleTimeout(51, 5100);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ("", captured.err());
    EXPECT_FALSE(agent.startFailed());
}

// Before any reply the same wait ends the start itself, with a line naming host, port and the
// 5-second limit.
TEST_F(TrainerAgentTest, NoAnswerToTheInitIsAFailedStart) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    agent.handleTimeout(50, 5000);
    EXPECT_TRUE(client.isServerAlive());
    EXPECT_FALSE(agent.startFailed());
    agent.handleTimeout(51, 5100);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ("trainer: ***ERROR*** no session with the server at host 127.0.0.1 port " +
                  std::to_string(server.port()) + ": no answer to the init within 5 seconds\n",
              captured.err());
    EXPECT_TRUE(agent.startFailed());
}

// 3000000 seconds is 3000000000 ms, beyond the int maximum of 2147483647; even a reported wait of
// that maximum must not end the agent.
TEST(TrainerAgentInitTest, LongWaitLimitsDoNotOverflow) {
    // The limit in milliseconds is beyond the range of int: no wait the loop can report ends it.
    BasicClient client;
    TestTrainer agent;
    const char* argv[] = {"orvik_trainer", "--server_wait_seconds", "3000000"};
    ASSERT_TRUE(agent.init(&client, 3, argv));
    client.setServerAlive(true);
    for (const int waited : {130, 5100, 2147483647}) {
        agent.handleTimeout(1, waited);
        EXPECT_TRUE(client.isServerAlive()) << waited;
    }
}

// Player 12 is refused by the command itself, so nothing reaches stdout or the server; the message
// is expected as the command prints it.
TEST_F(TrainerAgentTest, RefusedCommandIsNotSent) {
    orvik_test::CapturedOutput captured;
    EXPECT_FALSE(agent.sendCommand(TrainerMovePlayerCommand("Blue", 12, Vector2D(0, 0))));
    EXPECT_EQ("TranierMovePlayerCommand: illegal uniform number\n", captured.err());
    EXPECT_EQ("", captured.out());
}

TEST_F(TrainerAgentTest, TheEndCalledTwiceInOneDrainSendsNothing) {
    // The trainer says no "(bye)": the end of the game only ends its loop.
    parseErr("(hear referee 12 play_on)");
    // Both game-end calls are queued before one handleMessage drains them; neither prints or sends
    // anything, and the later exit sends no bye.
    ASSERT_TRUE(server.send("(hear referee 12 time_up)"));
    ASSERT_TRUE(server.send("(hear referee 12 time_over)"));
    orvik_test::CapturedOutput captured;
    agent.handleMessage();
    EXPECT_EQ("", captured.out());
    EXPECT_EQ("", captured.err());
    EXPECT_FALSE(client.isServerAlive());
    agent.handleExit();
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(std::vector<std::string>{}, sentAfterInit());
}

// A second finalize leaves the flag cleared and does nothing more.
TEST_F(TrainerAgentTest, FinalizeClearsTheAliveFlagOnce) {
    EXPECT_TRUE(client.isServerAlive());
    agent.finalize();
    EXPECT_FALSE(client.isServerAlive());
    agent.finalize();
    EXPECT_FALSE(client.isServerAlive());
}

TEST(TrainerAgentInitTest, VersionRange) {
    const struct {
        const char* version;
        bool accepted;
        const char* err;
    } cases[] = {
        {"13", true, ""},
        {"1.0", true, ""},
        {"13.99", true, ""},
        {"14.0", false, "Unsupported client version: 14"},
        {"14.0000001", false, "Unsupported client version: 14.0000001"},
        {"0.5", false, "Unsupported client version: 0.5"},
        {"nan", false, "Unsupported client version: nan"},
        {"-nan", false, "Unsupported client version: -nan"},
        {"inf", false, "Unsupported client version: inf"},
        {"-inf", false, "Unsupported client version: -inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // A refusal names the program and the versions it supports.
        const std::string err =
            c.accepted
                ? ""
                : c.err + std::string(" (the trainer supports versions from 1.0 to below 14.0)\n");
        BasicClient client;
        client.setServerAlive(true);
        TestTrainer agent;
        const char* argv[] = {"orvik_trainer", "--version", c.version};
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(c.accepted, agent.init(&client, 3, argv));
        EXPECT_EQ(err, captured.err());
        EXPECT_EQ(c.accepted, client.isServerAlive());
    }
}

// With no client registered, finalize does nothing, the handlers only print that no client is
// registered, and the start fails.
TEST(TrainerAgentInitTest, FinalizeWithoutClientDoesNothing) {
    TestTrainer agent;
    agent.finalize();
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    agent.handleTimeout(1, 100000);
    EXPECT_EQ("TrainerAgent::handleTimeout(). Client is not registered.\n", captured.err());
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    agent.handleMessage();
    EXPECT_EQ("TrainerAgent::handleMessage(). Client is not registered.\n", captured2.err());
    EXPECT_FALSE(agent.handleStart());
}

// The empty host passes the option parsing; the start refuses it, clears the alive flag and marks
// a failed start.
TEST(TrainerAgentInitTest, EmptyHostIsRefusedAtStart) {
    BasicClient client;
    TestTrainer agent;
    const char* argv[] = {"orvik_trainer", "--host", ""};
    ASSERT_TRUE(agent.init(&client, 3, argv));
    client.setServerAlive(true);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(agent.handleStart());
    EXPECT_EQ("trainer: ***ERROR*** server host name is empty\n", captured.err());
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_TRUE(agent.startFailed());
}

// Names that could split or alter a command text are refused at init; control characters are shown
// as \x followed by two hex digits, so a tab reads \x09 and an escape sequence cannot reach the
// terminal.
TEST(TrainerAgentInitTest, TeamNamesThatWouldChangeACommandAreRefused) {
    const struct {
        std::string name;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"Blue", true, ""},
        {"ZORLEN_base", true, ""},
        {"", false, ""},
        {"Blue Red", false, "Blue Red"},
        {"Blue(", false, "Blue("},
        {"Blue)", false, "Blue)"},
        {"Bl\"ue", false, "Bl\"ue"},
        {"../x", false, "../x"},
        {std::string("Bl\tue"), false, "Bl\\x09ue"},
        {std::string("Bl\x1b[2Jue"), false, "Bl\\x1b[2Jue"},
        {std::string("Bl\x7fue"), false, "Bl\\x7fue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BasicClient client;
        client.setServerAlive(true);
        TestTrainer agent;
        const char* argv[] = {"orvik_trainer", "--team_name", c.name.c_str()};
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(c.accepted, agent.init(&client, 3, argv));
        const std::string err = captured.err();
        EXPECT_EQ(c.accepted ? std::string()
                             : "trainer: ***ERROR*** refused team name [" + std::string(c.shown) +
                                   "]: a team name must not be empty and must not hold blanks, "
                                   "parentheses, double quotes, '/' or control characters.\n",
                  err);
        EXPECT_EQ(c.accepted, client.isServerAlive());
    }
}

// An accept of the online coach's or a player's port: the trainer shows the reply, says "(bye)"
// there (though it has no farewell of its own) and names the trainer's port; the server's answer
// to that "(bye)" adds no second failed-start line.
TEST_F(TrainerAgentTest, AnAcceptOfAnotherKindOfPortIsLeftWithABye) {
    // The online coach's accept ends the start with a line naming the trainer's port; the server's
    // later error is only logged, adding no second failed-start line.
    EXPECT_EQ(
        "trainer: Failed to init trainer.. init reply message=[(init l ok)]\n"
        "trainer: ***ERROR*** no session with the server at host 127.0.0.1 port " +
            std::to_string(server.port()) +
            ": the port answered as the online coach's port; the trainer's port is 6001\n",
        parseErr("(init l ok)"));
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_TRUE(agent.startFailed());
    EXPECT_FALSE(agent.sessionBegun());
    EXPECT_EQ("trainer: [0, 0] recv (error unknown_command)\n",
              parseErr("(error unknown_command)"));
    // The bye is sent once, and finalize afterwards sends no second one.
    EXPECT_EQ((std::vector<std::string>{"(bye)"}), sentAfterInit());
    agent.finalize();
    EXPECT_EQ((std::vector<std::string>{"(bye)"}), sentAfterInit());
}

// A player's accept, with side, number and mode, is named as a player's port and left with the
// same single bye.
TEST_F(TrainerAgentTest, APlayersAcceptIsLeftWithABye) {
    EXPECT_EQ(
        "trainer: Failed to init trainer.. init reply message=[(init l 1 before_kick_off)]\n"
        "trainer: ***ERROR*** no session with the server at host 127.0.0.1 port " +
            std::to_string(server.port()) +
            ": the port answered as a player's port; the trainer's port is 6001\n",
        parseErr("(init l 1 before_kick_off)"));
    EXPECT_TRUE(agent.startFailed());
    EXPECT_EQ((std::vector<std::string>{"(bye)"}), sentAfterInit());
}

// Only the whole "(init ok)" begins the trainer's session.
TEST_F(TrainerAgentTest, AnInitReplyThatOnlyBeginsLikeTheAcceptIsRefused) {
    // An accept followed by more text in one datagram is refused as a whole, so no session begins
    // and no eye command is sent.
    EXPECT_EQ(
        "trainer: Failed to init trainer.. init reply message=[(init ok)(eye on)]\n"
        "trainer: ***ERROR*** no session with the server at host 127.0.0.1 port " +
            std::to_string(server.port()) + ": the server refused the init: (init ok)(eye on)\n",
        parseErr("(init ok)(eye on)"));
    EXPECT_FALSE(agent.sessionBegun());
    EXPECT_TRUE(sentAfterInit().empty());
}

namespace {

// A view of cycle 0 with the given players, each "Team unum x".
std::string teamsView(const std::vector<std::string>& players) {
    // Every view is of cycle 0, so each call adds a stopped step while the clock stands.
    std::string text = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
    for (const std::string& p : players) {
        char team[32];
        int unum = 0;
        double x = 0.0;
        // Width 31 keeps the name within team[32] with its terminator; a spec that does not yield
        // all three fields adds no player.
        if (std::sscanf(p.c_str(), "%31s %d %lf", team, &unum, &x) == 3) {
            text += " ((p \"" + std::string(team) + "\" " + std::to_string(unum) + ") " +
                    std::to_string(x) + " 0 0 0 0 0)";
        }
    }
    return text + ")";
}

std::size_t countOf(const std::vector<std::string>& texts, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& t : texts) n += t == text ? 1 : 0;
    return n;
}

}  // namespace

// A view of one team cannot tell its side: the trainer asks the server once for each new name
// of such a team, not once for each view. The server's answer then decides the sides.
TEST_F(TrainerAgentTest, AsksForTheTeamsOnceForEachTeamOfNoSide) {
    // Three views of Herons ask once, two of Gulls ask once more, and Herons again asks nothing;
    // after that last view both seen players stand on no side.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    for (int i = 0; i < 3; ++i) step(teamsView({"Herons 1 40", "Herons 2 30"}));
    for (int i = 0; i < 2; ++i) step(teamsView({"Gulls 1 40"}));
    step(teamsView({"Herons 1 40", "Herons 2 30"}));
    EXPECT_EQ((std::vector<std::string>{"(team_names)", "(team_names)"}), sentAfterInit());
    EXPECT_EQ(2u, agent.world().players().size());
    EXPECT_TRUE(agent.world().playersLeft().empty());
    EXPECT_TRUE(agent.world().playersRight().empty());

    // the left team's players have left the field; the server still names both teams
    EXPECT_EQ("trainer: [0, 6] recv (ok team_names (team l Orcas) (team r Herons))\n",
              parseOut("(ok team_names (team l Orcas) (team r Herons))\n"));
    step(teamsView({"Herons 1 40", "Herons 2 30"}));
    EXPECT_TRUE(agent.world().playersLeft().empty());
    EXPECT_EQ(2u, agent.world().playersRight().size());

    // the left team comes back, listed after the right one: each keeps its side
    step(teamsView({"Herons 1 40", "Orcas 1 -40"}));
    ASSERT_EQ(1u, agent.world().playersLeft().size());
    EXPECT_DOUBLE_EQ(-40.0, agent.world().playersLeft()[0]->pos().x);
    EXPECT_EQ(1u, agent.world().playersRight().size());
    captured.end();
    EXPECT_EQ(2u, countOf(sentAfterInit(), "(team_names)"));
}

// Both teams in one view give their sides in the server's order, the left team first: nothing
// is asked.
TEST_F(TrainerAgentTest, AViewOfBothTeamsGivesTheSidesInTheServersOrder) {
    // The first team in the view's order becomes the left team, so Orcas's two players go left and
    // Herons's one right.
    step(teamsView({"Orcas 1 -40", "Orcas 2 -30", "Herons 1 40"}));
    EXPECT_EQ(2u, agent.world().playersLeft().size());
    EXPECT_EQ(1u, agent.world().playersRight().size());
    EXPECT_EQ("Orcas", agent.world().teamNameLeft());
    EXPECT_EQ("Herons", agent.world().teamNameRight());
    // A later view of Herons alone keeps it on the right without asking.
    step(teamsView({"Herons 1 40"}));
    EXPECT_EQ(1u, agent.world().playersRight().size());
    EXPECT_EQ(std::vector<std::string>{}, sentAfterInit());
}

// A hostile server may show endless new names: the questions are bounded.
TEST_F(TrainerAgentTest, QuestionsAboutNewNamesAreBounded) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // Forty views, each naming a new lone team, lead to only eight questions.
    for (int i = 0; i < 40; ++i) step(teamsView({"T" + std::to_string(i) + " 1 40"}));
    captured.end();
    EXPECT_EQ(8u, countOf(sentAfterInit(), "(team_names)"));
}

// A team-names reply never renames a side a view has named: the drill goes on finding both
// teams on their sides after a reply that renames them. A name only a reply gave gives way to a
// later reply, and to the first view that names its side otherwise, with one warning.
TEST(TrainerAgentTeamNamesTest, AReplyNeverRenamesTheTeamsSeen) {
    // Each view carries both teams, so the views alone fix Orcas on the left and Herons on the
    // right.
    const std::string both = teamsView({"Orcas 1 -40", "Orcas 2 -30", "Herons 1 40"});
    const std::string ignored =
        " ***WARNING*** ignored team names that contradict the teams seen. ";
    const struct {
        const char* label;
        std::vector<std::string> before;  // replies before the first view
        std::vector<std::string> after;   // replies after it
        // The time [0, 1] in the expected lines is the stopped step left by the first view.
        std::string err;                  // every line of the replies and the six views
    } cases[] = {
        {"a reply after the views that renames both sides",
         {},
         {"(ok team_names (team l Gulls) (team r Terns))"},
         "trainer: [0, 1]" + ignored + "(ok team_names (team l Gulls) (team r Terns))\n"},
        {"a reply after the views that renames one side",
         {},
         {"(ok team_names (team r Terns))"},
         "trainer: [0, 1]" + ignored + "(ok team_names (team r Terns))\n"},
        {"a reply after the views that agrees",
         {},
         {"(ok team_names (team l Orcas) (team r Herons))"},
         ""},
        {"a reply before the views that names the right side otherwise",
         {"(ok team_names (team l Orcas) (team r Terns))"},
         {},
         "trainer: [0, 1] ***WARNING*** replaced team names that contradict the teams seen. "
         "(team r Terns) by (team r Herons)\n"},
        {"a second reply before the views that corrects the first",
         {"(ok team_names (team l Orcas) (team r Terns))",
          "(ok team_names (team l Orcas) (team r Herons))"},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BasicClient client;
        TestTrainer trainer;
        const char* argv[] = {"orvik_trainer"};
        ASSERT_TRUE(trainer.init(&client, 1, argv));
        orvik_test::CapturedOutput captured;
        for (const std::string& reply : c.before) trainer.parse(reply.c_str());
        // Only parse is called here, and the team counts are checked after each of the six views,
        // so a reply may never move a player off its side.
        for (int i = 0; i < 6; ++i) {
            trainer.parse(both.c_str());
            if (i == 0) {
                // Replies under after arrive right after the first view, when the sides are
                // already known from it.
                for (const std::string& reply : c.after) trainer.parse(reply.c_str());
            }
            EXPECT_EQ(2u, trainer.world().playersLeft().size()) << i;
            EXPECT_EQ(1u, trainer.world().playersRight().size()) << i;
        }
        captured.end();
        EXPECT_EQ(c.err, captured.err());
        EXPECT_EQ("Orcas|Herons",
                  trainer.world().teamNameLeft() + "|" + trainer.world().teamNameRight());
        // The visual sensor keeps its own names, which must agree with the world model's.
        EXPECT_EQ("Orcas|Herons", trainer.visualSensor().teamNameLeft() + "|" +
                                      trainer.visualSensor().teamNameRight());
    }
}

// Every form of the server's answer is read; any other text changes nothing and is reported.
TEST(TrainerAgentTeamNamesTest, EveryFormOfTheAnswerIsRead) {
    // Every case starts from Gulls on the left and Terns on the right; the names column is
    // left|right after the reply.
    const struct {
        const char* reply;
        const char* names;  // left and right after the reply, from "Gulls|Terns" before it
        const char* out;
        bool error;
    } cases[] = {
        {"(ok team_names)", "Gulls|Terns", "(ok team_names)", false},
        {"(ok team_names)\n", "Gulls|Terns", "(ok team_names)", false},
        {"(ok team_names (team l Orcas))\n", "Orcas|Terns", "(ok team_names (team l Orcas))",
         false},
        {"(ok team_names (team l Orcas) (team r Herons))\n", "Orcas|Herons",
         "(ok team_names (team l Orcas) (team r Herons))", false},
        {"(ok team_names (team r Herons) (team l Orcas))", "Orcas|Herons",
         "(ok team_names (team r Herons) (team l Orcas))", false},
        {"(ok team_names (team l Terns))", "Terns|", "(ok team_names (team l Terns))", false},
        {"(ok team_names  (team  l  Orcas )\t)", "Orcas|Terns",
         "(ok team_names  (team  l  Orcas )\\x09)", false},
        {"(ok team_names (team x Orcas))", "Gulls|Terns", "(ok team_names (team x Orcas))", true},
        {"(ok team_names (team l Orcas) (team l Herons))", "Gulls|Terns",
         "(ok team_names (team l Orcas) (team l Herons))", true},
        {"(ok team_names (team l Orcas) (team r Orcas))", "Gulls|Terns",
         "(ok team_names (team l Orcas) (team r Orcas))", true},
        {"(ok team_names (team l ))", "Gulls|Terns", "(ok team_names (team l ))", true},
        {"(ok team_names (team l Orcas)", "Gulls|Terns", "(ok team_names (team l Orcas)", true},
        {"(ok team_names (team l Orcas)) (team r Herons)", "Gulls|Terns",
         "(ok team_names (team l Orcas)) (team r Herons)", true},
        {"(ok team_names (team l Or cas))", "Gulls|Terns", "(ok team_names (team l Or cas))", true},
        {"(ok team_names (team l \x1b[2J))", "Gulls|Terns", "(ok team_names (team l \\x1b[2J))",
         true},
    };
    // 32 characters is one more than the name buffers hold; the 31-character name is taken.
    const std::string long_name(32, 'n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        BasicClient client;
        TestTrainer agent;
        const char* argv[] = {"orvik_trainer"};
        ASSERT_TRUE(agent.init(&client, 1, argv));
        orvik_test::CapturedOutput captured;
        agent.parse("(ok team_names (team l Gulls) (team r Terns))");
        captured.end();
        orvik_test::CapturedOutput reply;
        agent.parse(c.reply);
        EXPECT_EQ(c.names, agent.world().teamNameLeft() + "|" + agent.world().teamNameRight());
        EXPECT_EQ(c.names,
                  agent.visualSensor().teamNameLeft() + "|" + agent.visualSensor().teamNameRight());
        EXPECT_EQ("trainer: [0, 0] recv " + std::string(c.out) + "\n", reply.out());
        EXPECT_EQ(
            c.error ? "trainer: [0, 0] ***ERROR*** parse error. " + std::string(c.out) + "\n" : "",
            reply.err());
    }
    // a name longer than 31 characters is no name the server gives
    BasicClient client;
    TestTrainer agent;
    const char* argv[] = {"orvik_trainer"};
    ASSERT_TRUE(agent.init(&client, 1, argv));
    orvik_test::CapturedOutput captured;
    agent.parse(("(ok team_names (team l " + long_name + "))").c_str());
    agent.parse(("(ok team_names (team l " + long_name.substr(1) + "))").c_str());
    captured.end();
    EXPECT_EQ(long_name.substr(1), agent.world().teamNameLeft());
    // Only the start of the refused reply is checked, since the long name follows it.
    EXPECT_NE(std::string::npos, captured.err().find("parse error. (ok team_names (team l n"));
}
