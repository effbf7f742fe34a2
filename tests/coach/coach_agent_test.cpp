/*
 * Exercises CoachAgent against a local UDP server run by the test support. The checks cover option
 * and config-file parsing, the init handshake and its failures, and how server messages update the
 * world model and game time. They also cover timeouts and the commands the agent sends. TestCoach
 * counts actionImpl calls and makes the protected handlers public, so tests drive parse,
 * handleMessage, handleTimeout and handleExit themselves. Most tests use the fixture's agent,
 * launched by start() and greeted with "(init l ok)"; tests that need another configuration or a
 * fresh handshake build an OwnCoach with its own server. Results are checked through captured
 * output lines and through sentAfterInit, the commands the server received after the init.
 */
#include "orvik/coach/coach_agent.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/coach/coach_audio_sensor.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/coach/team_graphic.h"
#include "orvik/common/agent_support.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/logger.h"
#include "orvik/common/player_param.h"
#include "orvik/common/server_param.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "support/agent_harness.h"
#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/guards.h"
#include "support/stand_in_server.h"
#include "test_logo.h"

using namespace orvik;
using orvik_test::StandInServer;

namespace {

// Counts the behaviour's steps and opens the agent's protected operations to the tests.
class TestCoach : public CoachAgent {
  public:
    // Incremented once per actionImpl call, so tests can tell whether a step or a timeout made the
    // agent act.
    int actions = 0;

    using CoachAgent::doChangePlayerType;
    using CoachAgent::doChangePlayerTypes;
    using CoachAgent::doSayFreeform;
    using CoachAgent::doTeamGraphic;
    using CoachAgent::handleExit;
    using CoachAgent::handleMessage;
    using CoachAgent::handleStart;
    using CoachAgent::handleTimeout;
    using CoachAgent::initImpl;
    using CoachAgent::parse;

  protected:
    // Only counts and sends nothing, so the commands seen by the server come from the agent's own
    // handling.
    void actionImpl() override { ++actions; }
};

// The given cycle is paired with both goals, the ball at ball_x, and player 2 of team "Blue".
// to_string writes the ball x with six decimals, for example "0.000000".
std::string view(long cycle, double ball_x = 0.0) {
    return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " +
           std::to_string(ball_x) + " 0 0 0) ((p \"Blue\" 2) -20 10 0 0 -126 0))";
}

std::string timeOf(const TestCoach& agent) {
    std::ostringstream os;
    // The time prints as "[cycle, stopped]", which the tests compare as text, for example "[5,
    // 2]".
    os << agent.currentTime();
    return os.str();
}

// An agent started against the stand-in server with the given options.
class CoachAgentTest : public orvik_test::AgentTest<TestCoach> {
  protected:
    CoachAgentTest() : AgentTest("orvik_coach") {}

    // Options after the host and port; the init is sent and, with greet, answered "(init l ok)".
    void start(const std::vector<std::string>& extra = {}, bool greet = true) {
        // The team is always "Blue", so the init pattern and the "Blue coach" prefix of the
        // expected lines hold for every test.
        std::vector<std::string> options = {"-t", "Blue"};
        options.insert(options.end(), extra.begin(), extra.end());
        ASSERT_TRUE(launch(options));
        // The init must have reached the server before a reply is parsed; otherwise the reply
        // would meet an agent still waiting to send.
        ASSERT_TRUE(server.expect(R"(^\(init Blue)", orvik_test::kEventWait));
        if (greet) {
            // parseErr captures the greeting's standard error, so its lines stay out of later
            // captures in the test.
            parseErr("(init l ok)");
        }
    }
};

// A coach of its own beside the fixture's, on a server of its own.
struct OwnCoach : orvik_test::AgentHarness<TestCoach> {
    // Each OwnCoach has its own server, which the test starts before launch, so it does not
    // disturb the fixture's agent.
    OwnCoach() : AgentHarness("orvik_coach") {}
};

// Runs initImpl over the arguments on a fresh agent; gives the result and the output.
struct InitResult {
    // ok is what init returned; out and err are the text it wrote to each stream.
    bool ok;
    std::string out;
    std::string err;
};

// True when no socket on this host holds the UDP port: a socket of the test's own binds it.
bool udpPortIsFree(int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // A failed socket or a non-positive port counts as not free; the descriptor is closed when it
    // was opened.
    if (fd < 0 || port <= 0) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // Binding to any address succeeds only when no other socket holds the port. The probe socket
    // is closed again, so the check leaves the port free.
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound;
}

InitResult initWith(TestCoach& agent, const std::vector<std::string>& args) {
    // argv[0] is the program name, and the remaining pointers refer into args, which outlives the
    // init call.
    std::vector<const char*> argv = {"orvik_coach"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    BasicClient client;
    // Both streams are captured, and each is read while the capture is still alive.
    orvik_test::CapturedOutput captured;
    InitResult r;
    r.ok = agent.init(&client, static_cast<int>(argv.size()), argv.data());
    r.err = captured.err();
    r.out = captured.out();
    return r;
}

}  // namespace

TEST(CoachAgentInitTest, VersionRange) {
    const struct {
        const char* version;
        bool ok;
        const char* err;
    } cases[] = {
        {"14.0", false, "Unsupported client version: 14"},
        {"0.5", false, "Unsupported client version: 0.5"},
        {"nan", false, "Unsupported client version: nan"},
        {"13.9", true, ""},
        {"1.0", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // A refusal names the program and the versions it supports.
        const std::string err =
            c.ok ? ""
                 : c.err + std::string(" (the coach supports versions from 1.0 to below 14.0)\n");
        TestCoach agent;
        const InitResult r = initWith(agent, {"-v", c.version});
        EXPECT_EQ(c.ok, r.ok);
        EXPECT_EQ(err, r.err);
    }
}

TEST(CoachAgentInitTest, TeamAndCoachNamesThatWouldChangeACommandAreRefused) {
    // Empty, spaced, parenthesised, quoted, path-like and tab-containing names: each could alter
    // the init command the name is written into.
    const char* const bad[] = {"", "a b", "a(b", "a)b", "a\"b", "../x", "a\tb"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        TestCoach agent;
        const InitResult r = initWith(agent, {"-t", name});
        EXPECT_FALSE(r.ok);
        // find returning 0 means the refusal is the first thing on standard error.
        EXPECT_EQ(0u, r.err.find("coach: ***ERROR*** refused team name [")) << r.err;
    }
    {
        TestCoach agent;
        // Once use_coach_name is on, the coach name goes into the init text, so it gets the same
        // check as the team name.
        const InitResult r = initWith(agent, {"--use_coach_name", "on", "--coach_name", "a(b"});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(0u, r.err.find("coach: ***ERROR*** refused coach name [a(b]")) << r.err;
    }
    {
        // A coach name that is not used is not checked.
        TestCoach agent;
        EXPECT_TRUE(initWith(agent, {"--coach_name", "a(b"}).ok);
    }
}

TEST(CoachAgentInitTest, HelpPrintsBothMapsAndStops) {
    TestCoach agent;
    const InitResult r = initWith(agent, {"--help"});
    EXPECT_FALSE(r.ok);
    // Help prints both option groups from the start of stdout and makes init return false, so the
    // program does not go on to connect.
    EXPECT_EQ(
        0u, r.out.find("\n System options:\n  --help (=on)                 print help message. \n"))
        << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("  --coach-config <Value> (=\"\") specifies coach config file. \n"));
    EXPECT_NE(std::string::npos, r.out.find("\n Coach options:\n  --team_name [ -t ] <Value>"));
}

TEST(CoachAgentInitTest, TheCommandLineWinsOverTheFile) {
    char path[] = "/tmp/orvik_coach_agent_conf_XXXXXX";
    // mkstemp fills in the XXXXXX and creates the file. The descriptor is closed because ofstream
    // opens the path again.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        // Uses both "key : value" and "key=value" lines to show that the file reader takes either
        // form.
        file << "port : 6010\nteam_name=FileTeam\n";
    }
    TestCoach agent;
    const InitResult r = initWith(agent, {"--coach-config", path, "-p", "6020"});
    // The file is removed as soon as init has read it, so no assertion below can leave it behind.
    std::remove(path);
    EXPECT_TRUE(r.ok);
    // The command line's 6020 beats the file's 6010, while the team name, given only in the file,
    // still comes through.
    EXPECT_EQ(6020, agent.config().port());
    EXPECT_EQ("FileTeam", agent.config().teamName());
}

TEST_F(CoachAgentTest, EmptyHostIsAFailedStart) {
    const char* argv[] = {"orvik_coach", "-t", "Blue", "-h", ""};
    // An empty host passes init; the failure comes only when handleStart tries to reach the
    // server.
    ASSERT_TRUE(agent.init(&client, 5, argv));
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(agent.handleStart());
    EXPECT_EQ("Blue coach: ***ERROR*** coach: server host name is empty\n", captured.err());
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_TRUE(agent.startFailed());
}

TEST_F(CoachAgentTest, InitTextWithAndWithoutTheCoachName) {
    // With greet false, the init text is checked before any reply can change the agent's state.
    start({"--use_coach_name", "on"}, false);
    // use_coach_name without --coach_name sends the default "Coach_base", and the version defaults
    // to 13.
    EXPECT_EQ("(init Blue Coach_base (version 13))", server.receivedTexts().at(0));

    OwnCoach other;
    ASSERT_TRUE(other.server.start());
    // The coach name "Boss" is not used, so it does not appear in the init text; the version 9.5
    // is passed through as written.
    ASSERT_TRUE(other.launch({"-t", "Blue", "--coach_name", "Boss", "-v", "9.5"}));
    ASSERT_TRUE(other.server.expect(StandInServer::literal("(init Blue (version 9.5))"),
                                    orvik_test::kEventWait));
}

TEST_F(CoachAgentTest, InitReplySetsTheSideEyeHearingAndCompression) {
    start({"--compression", "9"}, false);
    // A right-side accept sets our side to RIGHT and triggers the eye and compression requests, in
    // that order.
    parseErr("(init r ok)");
    EXPECT_EQ(RIGHT, agent.world().ourSide());
    // The audio sensor receives the team name with quotes, the form in which player says name
    // their team.
    EXPECT_EQ("\"Blue\"", agent.audioSensor().teamName());
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(compression 9)"}), sentAfterInit());
    EXPECT_FALSE(agent.startFailed());
}

TEST_F(CoachAgentTest, CompressionOutsideOneToNineIsNotAsked) {
    for (const char* level : {"-1", "0", "10"}) {
        SCOPED_TRACE(level);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        // With the eye and hearing off, a level outside 1-9 leaves nothing to send after the init.
        // The audio sensor's team name stays empty, because only hearing sets it.
        ASSERT_TRUE(
            own.launch({"--compression", level, "--use_eye", "false", "--hear_say", "off"}));
        own.agent.parse("(init l ok)");
        EXPECT_TRUE(own.sentAfterInit().empty());
        EXPECT_EQ("", own.agent.audioSensor().teamName());
    }
}

TEST_F(CoachAgentTest, RefusedInitsEndTheStartAsAFailure) {
    const struct {
        const char* reply;
        const char* first_line;  // the reply's own line, if any
    } cases[] = {
        {"(init x ok)", "Blue coach: [-1, 0] received unexpected init message. (init x ok)\n"},
        {"(init l okay)", "Blue coach: [-1, 0] received unexpected init message. (init l okay)\n"},
        {"(init ", ""},
        {"(error no_such_team)", "Blue coach: [-1, 0] recv (error no_such_team)\n"},
        {"(error already_have_coach)", "Blue coach: [-1, 0] recv (error already_have_coach)\n"},
        {"(reconnect l before_kick_off)",
         "Blue coach: [-1, 0] received unexpected init message. (reconnect l before_kick_off)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        // The expected output is the reply's own line, if any, then one failure line naming the
        // host, the server's port and the reason for that reply.
        EXPECT_EQ(std::string(c.first_line) +
                      "Blue coach: ***ERROR*** no session with the server at host 127.0.0.1 "
                      "port " +
                      std::to_string(own.server.port()) + ": " + refusedInitReason(c.reply) + "\n",
                  own.parseErr(c.reply));
        // A refused init closes the connection and marks the start as failed rather than the
        // session.
        EXPECT_FALSE(own.client.isServerAlive());
        EXPECT_TRUE(own.agent.startFailed());
    }
}

// Inside the session a "(reconnect ...)" answers nothing the coach sent: it is no init reply
// (which would end the session) but a message the coach does not take, and the session goes on.
TEST_F(CoachAgentTest, AReconnectInsideTheSessionIsNoInitReply) {
    start();
    ASSERT_TRUE(agent.sessionBegun());
    // Inside a session, a reconnect goes to the unsupported-message branch. The side and sent
    // commands stay as the greeting left them.
    EXPECT_EQ(
        "Blue coach: [-1, 0] received unsupported Message : [(reconnect l before_kick_off)]\n",
        parseErr("(reconnect l before_kick_off)"));
    EXPECT_TRUE(client.isServerAlive());
    EXPECT_FALSE(agent.sessionFailed());
    EXPECT_EQ(LEFT, agent.world().ourSide());
    EXPECT_EQ((std::vector<std::string>{"(eye on)"}), sentAfterInit());
}

TEST_F(CoachAgentTest, AnErrorDuringTheSessionIsOnlyLogged) {
    start();
    // After the init, an error reply is logged on one line and neither closes the connection nor
    // marks a failure.
    EXPECT_EQ("Blue coach: [-1, 0] recv (error unknown_command)\n",
              parseErr("(error unknown_command)"));
    EXPECT_TRUE(client.isServerAlive());
    EXPECT_FALSE(agent.startFailed());
}

TEST_F(CoachAgentTest, ViewsCountStoppedStepsOthersDoNot) {
    start();
    // Before play_on, each view at an unchanged cycle is a stopped step: one view gives [0, 1] and
    // two more give [0, 3]. The hear messages in between leave the time alone.
    agent.parse(view(0).c_str());
    EXPECT_EQ("[0, 1]", timeOf(agent));
    agent.parse("(hear 0 referee before_kick_off)");
    parseErr("(hear 0 (p \"Blue\" 2) \"x\")");
    EXPECT_EQ("[0, 1]", timeOf(agent));
    agent.parse(view(0).c_str());
    agent.parse(view(0).c_str());
    EXPECT_EQ("[0, 3]", timeOf(agent));
}

TEST_F(CoachAgentTest, LeavingAStoppedClock) {
    start();
    // Two views at cycle 5 give [5, 1] and a third gives [5, 2]; a view at 6 then resets the
    // stopped count silently.
    for (int i = 0; i < 2; ++i) agent.parse(view(5).c_str());
    EXPECT_EQ("[5, 1]", timeOf(agent));
    agent.parse(view(5).c_str());
    EXPECT_EQ("[5, 2]", timeOf(agent));
    EXPECT_EQ("", parseErr(view(6)));
    EXPECT_EQ("[6, 0]", timeOf(agent));

    agent.parse(view(6).c_str());
    agent.parse(view(6).c_str());
    // From [6, 2], a jump to 8 skips a cycle while the clock is stopped. That is logged as a
    // suspect previous time, and the time still becomes [8, 0].
    EXPECT_EQ(0u, parseErr(view(8)).find("coach: server cycle stopped mode: previous server time "
                                         "is incorrect?? [6, 2] -> 8\n"));
    EXPECT_EQ("[8, 0]", timeOf(agent));
}

TEST_F(CoachAgentTest, ARunningClockDropsStoppedSteps) {
    start();
    agent.parse(view(7).c_str());
    agent.parse("(hear 7 referee play_on)");
    agent.parse(view(8).c_str());
    EXPECT_EQ("[8, 0]", timeOf(agent));
    // Once play_on has been heard, a repeated view at cycle 8 no longer adds a stopped step.
    agent.parse(view(8).c_str());
    EXPECT_EQ("[8, 0]", timeOf(agent));
    EXPECT_EQ(GameMode::PlayOn, agent.world().gameMode().type());
}

TEST_F(CoachAgentTest, TimeOverSaysByeAndKeepsTheWorldsPlayMode) {
    start();
    agent.parse("(hear 12 referee play_on)");
    ASSERT_EQ(GameMode::PlayOn, agent.world().gameMode().type());
    // time_over sends "(bye)" and closes the connection, but the world's play mode stays PlayOn.
    agent.parse("(hear 12 referee time_over)");
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(GameMode::PlayOn, agent.world().gameMode().type());
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(bye)"}), sentAfterInit());

    // The loop's exit finalizes, which sends nothing more.
    agent.handleExit();
    EXPECT_EQ(2u, sentAfterInit().size());
}

TEST_F(CoachAgentTest, TheEndCalledTwiceInOneDrainSaysByeOnce) {
    start();
    agent.parse("(hear 12 referee play_on)");
    // The server calls time_up, then time_over: both arrive before the agent reads.
    ASSERT_TRUE(server.send("(hear 12 referee time_up)"));
    ASSERT_TRUE(server.send("(hear 12 referee time_over)"));
    agent.handleMessage();
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(GameMode::PlayOn, agent.world().gameMode().type());
    agent.handleExit();
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(bye)"}), sentAfterInit());
}

TEST_F(CoachAgentTest, FinalizeSaysByeOnceWhileAlive) {
    start();
    agent.finalize();
    // A second finalize finds the connection closed and sends nothing more.
    agent.finalize();
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(bye)"}), sentAfterInit());
}

TEST_F(CoachAgentTest, SpokenMessagesReachTheEarOnlyWithHearSay) {
    start();
    // A teammate's say is stored by the audio sensor and writes nothing to standard error.
    EXPECT_EQ("", parseErr("(hear 0 (p \"Blue\" 2) \"hello\")"));
    EXPECT_EQ(1u, agent.audioSensor().teammateMessages().size());
    // Other senders are ignored.
    EXPECT_EQ("", parseErr("(hear 0 self \"x\")"));
    EXPECT_EQ("", parseErr("(hear 0 online_coach_left \"x\")"));
    EXPECT_EQ(1u, agent.audioSensor().teammateMessages().size());

    OwnCoach deaf;
    ASSERT_TRUE(deaf.server.start());
    ASSERT_TRUE(deaf.launch({"-t", "Blue", "--hear_say", "off"}));
    deaf.agent.parse("(init l ok)");
    // With hear_say off, the same message is dropped.
    deaf.agent.parse("(hear 0 (p \"Blue\" 2) \"hello\")");
    EXPECT_TRUE(deaf.agent.audioSensor().teammateMessages().empty());
}

TEST_F(CoachAgentTest, TypeChangeNotices) {
    start();
    ASSERT_TRUE(PlayerParam::instance().parse(
        orvik_test::readFixture("protocol-13/player_param.txt").c_str(), 13.0));
    // With two numbers, the notice concerns our own player, so the left side's number 5 takes type
    // 3. With one number, it concerns the opponent, whose type becomes unknown (-1).
    agent.parse("(change_player_type 5 3)");
    EXPECT_EQ(3, agent.world().heteroID(LEFT, 5));
    agent.parse("(change_player_type 5)");
    EXPECT_EQ(-1, agent.world().heteroID(RIGHT, 5));
    // An "ok" reply to our own request does not change the table, which still holds the default
    // type 0 for number 6.
    agent.parse("(ok change_player_type 6 4)");
    EXPECT_EQ(0, agent.world().heteroID(LEFT, 6));
    EXPECT_EQ(" ***ERROR*** parse error. (change_player_type five)\n",
              parseErr("(change_player_type five)"));
    // Numbers beyond int are refused, never wrapped into range (4294967298 would wrap to 2).
    for (const char* wrapped :
         {"(change_player_type 4294967298 3)", "(change_player_type 2 4294967299)",
          "(change_player_type 4294967298)"}) {
        // Each out-of-range number fails the parse with the whole message echoed, and no player's
        // type changes.
        EXPECT_EQ(std::string(" ***ERROR*** parse error. ") + wrapped + "\n", parseErr(wrapped));
    }
    EXPECT_EQ(0, agent.world().heteroID(LEFT, 2));
    EXPECT_EQ(0, agent.world().heteroID(RIGHT, 2));
}

TEST_F(CoachAgentTest, AcknowledgedTilesOnlyInsideTheGraphic) {
    start();
    // Valid acknowledgements write nothing. Repeats collapse into one entry of the set.
    EXPECT_EQ("", parseOut("(ok team_graphic 3 2)"));
    EXPECT_EQ("", parseOut("(ok team_graphic 3 2)"));
    EXPECT_EQ("", parseOut("(ok team_graphic 31 7)"));
    EXPECT_EQ("", parseOut("(ok team_graphic 0 0)"));
    // Tiles run 0-31 across and 0-7 down. Negative, large, overflowing or non-numeric coordinates
    // are each logged as illegal on standard output.
    for (const char* bad :
         {"(ok team_graphic -1 2)", "(ok team_graphic 32 0)", "(ok team_graphic 0 8)",
          "(ok team_graphic 2147483647 1)", "(ok team_graphic 4294967296 1)",
          "(ok team_graphic 1 4294967297)", "(ok team_graphic x 1)"}) {
        EXPECT_EQ(std::string("Blue coach: [-1, 0] recv illegal message. ") + bad + "\n",
                  parseOut(bad));
    }
    // Only the three distinct valid tiles remain.
    const CoachAgent::TeamGraphicOKSet expected = {{0, 0}, {3, 2}, {31, 7}};
    EXPECT_EQ(expected, agent.teamGraphicOKSet());
}

TEST_F(CoachAgentTest, OkRepliesAreLogged) {
    start();
    const struct {
        const char* msg;
        const char* out;
    } cases[] = {
        {"(ok say)", ""},
        {"(ok look 0 ((g r) 52.5 0))", "Blue coach: [-1, 0]recv (ok look ...\n"},
        {"(ok check_ball 0 in_field)", "Blue coach: [-1, 0] recv (ok check_ball ...\n"},
        {"(ok eye on)", "Blue coach: [-1, 0] recv (ok eye on)\n"},
        {"(ok team_names (team l Blue) (team r TeamB))",
         "Blue coach: [-1, 0] recv (ok team_names (team l Blue) (team r TeamB))\n"},
        {"(ok something)", "Blue coach: [-1, 0] recv (ok something)\n"},
        {"(ok change_player_type 2 3)", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, parseOut(c.msg)) << c.msg;
    }
    // The team-names reply agrees with our side and name, so it supplies the right side's name.
    EXPECT_EQ("Blue", agent.world().teamNameLeft());
    EXPECT_EQ("TeamB", agent.world().teamNameRight());
}

// The coach's own name and side come from its options and its init reply: a team-names reply
// (the coach asks for none) that agrees with them names the other side, one that contradicts
// them changes nothing, and before the init reply there is no side to agree with.
TEST_F(CoachAgentTest, ATeamNamesReplyNeverChangesTheCoachsOwnTeamOrSide) {
    // The warning is followed by the reply and a newline when a reply contradicts us.
    const std::string warning =
        "Blue coach: [-1, 0] ***WARNING*** ignored team names that contradict our team and side. ";
    const struct {
        const char* reply;
        const char* left;
        const char* right;
        bool warned;
    } cases[] = {
        {"(ok team_names (team l Red) (team r Blue))", "Blue", "", true},
        {"(ok team_names (team l Red))", "Blue", "", true},
        {"(ok team_names (team r Blue))", "Blue", "", true},
        {"(ok team_names (team l Red) (team r Green))", "Blue", "", true},
        {"(ok team_names (team l Blue) (team r Red))", "Blue", "Red", false},
        {"(ok team_names (team r Red))", "Blue", "Red", false},
        {"(ok team_names (team l Blue))", "Blue", "", false},
        {"(ok team_names)", "Blue", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        orvik_test::CapturedOutput out(orvik_test::CapturedOutput::Out);
        // Standard output is captured around the whole case, so acknowledgement lines do not reach
        // the test log.
        own.parseErr("(init l ok)");
        EXPECT_EQ(c.warned ? warning + c.reply + "\n" : "", own.parseErr(c.reply));
        EXPECT_EQ(LEFT, own.agent.world().ourSide());
        EXPECT_EQ(c.left, own.agent.world().teamNameLeft());
        EXPECT_EQ(c.right, own.agent.world().teamNameRight());
        // Views place the coach's players on its own side still.
        own.parseErr(
            "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Blue\" 2) -20 10 0 "
            "0 -126 0) ((p \"Red\" 3) 20 10 0 0 0 0))");
        // After the contradicting reply, Blue players still count on the left and other teams on
        // the right.
        EXPECT_EQ(1u, own.agent.world().playersLeft().size());
        EXPECT_EQ(1u, own.agent.world().playersRight().size());
        EXPECT_EQ("Blue", own.agent.world().teamNameLeft());
    }
    // Before the init reply nothing is taken, whichever side the init then gives.
    for (const char* init : {"(init l ok)", "(init r ok)"}) {
        SCOPED_TRACE(init);
        OwnCoach early;
        ASSERT_TRUE(early.server.start());
        ASSERT_TRUE(early.launch({"-t", "Blue"}));
        orvik_test::CapturedOutput out(orvik_test::CapturedOutput::Out);
        // Before any init reply the agent has no side, so the reply is dropped silently.
        EXPECT_EQ("", early.parseErr("(ok team_names (team l Red) (team r Blue))"));
        early.parseErr(init);
        // Index 6 of "(init l ok)" is the side letter, because "(init " takes indices 0-5.
        const bool left = init[6] == 'l';
        // Only the init sets our team's name, on whichever side it gives.
        EXPECT_EQ(left ? "Blue" : "", early.agent.world().teamNameLeft());
        EXPECT_EQ(left ? "" : "Blue", early.agent.world().teamNameRight());
    }
}

TEST_F(CoachAgentTest, CompressionFollowsTheConfirmationOfTheAskedLevel) {
    start({"--compression", "6"});
    // The level is sent after the init, but compression takes effect only when the server confirms
    // that same level.
    ASSERT_TRUE(server.expect(StandInServer::literal("(compression 6)"), orvik_test::kEventWait));
    // A level the coach did not ask for changes nothing.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
    // A confirmation of another level, or of a non-number, is a parse error, and the packing stays
    // off.
    EXPECT_EQ("Blue coach: [-1, 0] ***ERROR*** parse error. (ok compression 5)\n",
              parseErr("(ok compression 5)"));
    EXPECT_EQ("Blue coach: [-1, 0] ***ERROR*** parse error. (ok compression x)\n",
              parseErr("(ok compression x)"));
    captured.end();
    agent.parse("(hear 0 referee time_over)");
    orvik_test::ReceivedDatagram bye;
    ASSERT_TRUE(server.expect(StandInServer::literal("(bye)"), orvik_test::kEventWait, &bye));
    // With no valid confirmation, the final "(bye)" still goes out uncompressed.
    EXPECT_FALSE(bye.compressed);
}

TEST_F(CoachAgentTest, ConfirmedCompressionPacksWhatFollows) {
    for (const std::string level : {"1", "6", "9"}) {
        SCOPED_TRACE(level);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue", "--compression", level}));
        own.parseErr("(init l ok)");
        ASSERT_TRUE(own.server.expect(StandInServer::literal("(compression " + level + ")"),
                                      orvik_test::kEventWait));
        // A confirmation matching the asked level is logged, and every datagram after it, the
        // "(bye)" included, is compressed.
        EXPECT_EQ("Blue coach: [-1, 0] set compression level " + level + "\n",
                  own.parseOut("(ok compression " + level + ")"));
        own.agent.finalize();
        orvik_test::ReceivedDatagram bye;
        ASSERT_TRUE(
            own.server.expect(StandInServer::literal("(bye)"), orvik_test::kEventWait, &bye));
        EXPECT_TRUE(bye.compressed);
    }
}

TEST_F(CoachAgentTest, ServerParamSetsTheIntervalOutsideSynchronousMode) {
    start();
    // 50 ms is the wait before any server parameters arrive.
    EXPECT_EQ(50, client.intervalMSec());
    agent.parse("(server_param (synch_mode 1)(slow_down_factor 3))");
    // In synchronous mode the slow-down does not change the wait.
    EXPECT_EQ(50, client.intervalMSec());
    agent.parse("(server_param (synch_mode 0)(slow_down_factor 3))");
    // Outside synchronous mode the wait is multiplied: 50 x 3 = 150.
    EXPECT_EQ(150, client.intervalMSec());
    // No wait may outlast the silence limit of 5 s.
    agent.parse("(server_param (synch_mode 0)(slow_down_factor 1000000))");
    // Large factors are capped at 5000 ms, the silence limit. The INT_MAX factor shows the product
    // is capped rather than wrapped.
    EXPECT_EQ(5000, client.intervalMSec());
    agent.parse("(server_param (synch_mode 0)(slow_down_factor 2147483647))");
    EXPECT_EQ(5000, client.intervalMSec());
}

TEST_F(CoachAgentTest, DispatcherLines) {
    start();
    // Clang messages are taken silently; unknown heads, warnings, scores and other heads each
    // produce one line.
    EXPECT_EQ("", parseErr("(clang (ver 8 8))"));
    EXPECT_EQ("Blue coach: [-1, 0] received unsupported Message : [(foo bar)]\n",
              parseErr("(foo bar)"));
    EXPECT_EQ("Blue coach: [-1, 0] recv (warning no_such_player)\n",
              parseErr("(warning no_such_player)"));
    EXPECT_EQ("Blue coach: [-1, 0] recv (score 10 1 0)\n", parseErr("(score 10 1 0)"));
    EXPECT_EQ("Blue coach: [-1, 0] recv (include x)\n", parseErr("(include x)"));
    // A see_global whose time cannot be read is reported as a time parse error.
    EXPECT_EQ("Blue coach:[-1, 0] ***ERROR*** failed to parse time msg=[(see_global x)]\n",
              parseErr("(see_global x)"));
    // A truncated hear message fails at the sender, and the line cuts the message at its newline.
    EXPECT_EQ("Blue coach: [-1, 0] Error. failed to parse audio sender. [(hear 0\n",
              parseErr("(hear 0 "));
    EXPECT_EQ("Blue coach: [-1, 0] ***ERROR*** Failed to scan playmode.(hear 0 referee )\n",
              parseErr("(hear 0 referee )"));
}

TEST_F(CoachAgentTest, ThinkGetsOneDoneAfterTheStep) {
    start();
    agent.parse(view(0).c_str());
    // A "(think)" after a new step makes the drain act once.
    agent.parse("(think)");
    agent.handleMessage();
    EXPECT_EQ(1, agent.actions);
    // A second "(think)" with no new step leaves the count at one.
    agent.parse("(think)");
    agent.handleMessage();
    EXPECT_EQ(1, agent.actions);
    // Without another "(think)", neither the next drain nor an action on a timeout answers.
    agent.parse(view(0).c_str());
    agent.handleMessage();
    EXPECT_EQ(1, agent.actions);
    // The step without a "(think)" is acted on only when a timeout arrives.
    agent.handleTimeout(1, 50);
    EXPECT_EQ(2, agent.actions);
    agent.handleMessage();
    // The two "(done)" commands match the two "(think)" messages; the timeout's action adds none.
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(done)", "(done)"}), sentAfterInit());
}

TEST_F(CoachAgentTest, TimeoutsActOncePerTime) {
    start();
    agent.parse(view(0).c_str());
    agent.handleTimeout(1, 50);
    // Once acted on, a step is not acted on again by later timeouts; only a new view allows
    // another action.
    agent.handleTimeout(2, 100);
    EXPECT_EQ(1, agent.actions);
    agent.parse(view(0).c_str());
    agent.handleTimeout(1, 50);
    EXPECT_EQ(2, agent.actions);
}

TEST_F(CoachAgentTest, TimeoutsActWithoutAViewAfterTwentyMillisecondsPerSlowDown) {
    start();
    agent.parse("(hear 4 referee play_on)");
    agent.parse("(server_param (synch_mode 1)(slow_down_factor 3))");
    // With no view yet, a timeout acts only once the wait reaches 20 ms per slow-down. With a
    // factor of 3 that is 60 ms, so 50 ms does nothing and 60 ms acts.
    agent.handleTimeout(1, 50);
    EXPECT_EQ(0, agent.actions);
    agent.handleTimeout(2, 60);
    EXPECT_EQ(1, agent.actions);
}

TEST_F(CoachAgentTest, SilenceEndsTheSessionWithTheEyeOn) {
    start();
    // 5000 ms of silence is still within the limit, but 5050 ms ends the session. It is not a
    // failed start, and with the eye on nothing is sent.
    agent.handleTimeout(100, 5000);
    EXPECT_TRUE(client.isServerAlive());
    agent.handleTimeout(101, 5050);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_FALSE(agent.startFailed());
    EXPECT_EQ((std::vector<std::string>{"(eye on)"}), sentAfterInit());
}

TEST_F(CoachAgentTest, WithTheEyeOffSilencePingsUntilTwiceTheWait) {
    start({"--use_eye", "false"});
    int expected = 0;
    // With the eye off, each timeout from 5050 to 10000 ms sends one "(check_ball)": (10000 -
    // 5050) / 50 + 1 = 100 pings.
    for (int waited = 5050; waited <= 10000; waited += 50) {
        agent.handleTimeout(waited / 50, waited);
        ++expected;
    }
    EXPECT_TRUE(client.isServerAlive());
    // Silence past twice the 5000 ms limit ends the session.
    agent.handleTimeout(201, 10050);
    EXPECT_FALSE(client.isServerAlive());
    const std::vector<std::string> sent = sentAfterInit();
    EXPECT_EQ(static_cast<std::size_t>(expected), sent.size());
    for (const std::string& s : sent) EXPECT_EQ("(check_ball)", s);
}

TEST_F(CoachAgentTest, AnUnansweredInitIsAFailedStart) {
    start({}, false);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // The greeting was skipped, so 5050 ms without an answer ends the start as a failure naming
    // the host and port.
    agent.handleTimeout(101, 5050);
    const std::string err = captured.err();
    EXPECT_EQ("Blue coach: ***ERROR*** no session with the server at host 127.0.0.1 port " +
                  std::to_string(server.port()) + ": no answer to the init within 5 seconds\n",
              err);
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_TRUE(agent.startFailed());
}

TEST_F(CoachAgentTest, FreeformLengthAndProtocolRules) {
    start();
    // The freeform limit comes from the server's say_coach_msg_size.
    agent.parse("(server_param (say_coach_msg_size 10))");
    const int before = agent.world().freeformSendCount();
    // An empty message is refused before any warning is written.
    EXPECT_FALSE(agent.doSayFreeform(""));
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // Eleven characters exceed the limit of ten. The message is refused with a warning, and the
    // send count does not move.
    EXPECT_FALSE(agent.doSayFreeform("12345678901"));
    EXPECT_EQ("Blue coach: [-1, 0] ***WARNING** invalid free form message length = 11\n",
              captured.err());
    EXPECT_EQ(before, agent.world().freeformSendCount());
    // Exactly ten characters are accepted, counted once, and sent wrapped in "(freeform ...)".
    EXPECT_TRUE(agent.doSayFreeform("1234567890"));
    EXPECT_EQ(before + 1, agent.world().freeformSendCount());
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(say (freeform \"1234567890\"))"}),
              sentAfterInit());
}

TEST_F(CoachAgentTest, FreeformDuringPlayOnNeedsItsWindow) {
    start();
    agent.parse(view(0).c_str());
    agent.parse("(hear 0 referee play_on)");
    // During play_on at cycle 1 the freeform window is closed, so the say is refused with a
    // warning.
    agent.parse(view(1).c_str());
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(agent.doSayFreeform("hello"));
    EXPECT_EQ("Blue coach: [1, 0] ***WARNING*** cannot send freeform now. \n", captured.err());
}

TEST_F(CoachAgentTest, OldProtocolSaysOutsidePlayOnOnly) {
    // With version 6 the message is sent bare, without the freeform wrapper. Once play_on is
    // heard, it is refused.
    start({"-v", "6"});
    EXPECT_TRUE(agent.doSayFreeform("hello"));
    agent.parse("(hear 0 referee play_on)");
    agent.parse("(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))");
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(agent.doSayFreeform("again"));
    EXPECT_EQ("Blue coach: [1, 0] ***WARNING*** cannot send message while playon. \n",
              captured.err());
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(say hello)"}), sentAfterInit());
}

TEST_F(CoachAgentTest, TypeChangesAreCheckedAndSentOneByOne) {
    start();
    // With 18 player types, the valid types are 0-17; valid numbers are 1-11.
    agent.parse("(player_param (player_types 18))");
    const struct {
        int unum, type;
        const char* err;
    } refused[] = {
        {0, 1, "Bluecoach: [-1, 0] doChangePlayerType. Illegal player number = 0\n"},
        {12, 1, "Bluecoach: [-1, 0] doChangePlayerType. Illegal player number = 12\n"},
        {2, -1, "Blue coach: [-1, 0]doChangePlayerType. Illegal player type = -1\n"},
        {2, 18, "Blue coach: [-1, 0]doChangePlayerType. Illegal player type = 18\n"},
    };
    for (const auto& c : refused) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_FALSE(agent.doChangePlayerType(c.unum, c.type));
        EXPECT_EQ(c.err, captured.err());
    }
    // An empty list sends nothing and returns false.
    EXPECT_FALSE(agent.doChangePlayerTypes({}));
    // Each pair in the list is sent as its own command, in the given order.
    EXPECT_TRUE(agent.doChangePlayerTypes({{2, 1}, {3, 4}, {11, 17}}));
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(change_player_type 2 1)",
                                        "(change_player_type 3 4)", "(change_player_type 11 17)"}),
              sentAfterInit());
}

TEST_F(CoachAgentTest, DebugLogTakesTheLevelsOfTheSwitchesThatAreOn) {
    const struct {
        std::vector<std::string> switches;
        bool timeout_record;
    } cases[] = {
        {{"--debug", "--debug_world"}, false},
        {{"--debug", "--debug_system"}, true},
    };
    // Both cases write the stopped-time record; only --debug_system adds the timeout decision
    // record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches.back());
        const orvik_test::TemporaryFolder dir("orvik_coach_log_");
        ASSERT_NE("", dir.path());
        // The log file is named from the team, so team "A" writes "A-coach.log".
        const std::string log_path = dir.file("A-coach.log");
        {
            // The log must not keep pointing at this agent's time or file.
            const orvik_test::DebugLogReset reset;
            // Declared after the reset, so the agent is destroyed first, and the global log is
            // reset only when no agent still points at it.
            OwnCoach own;
            ASSERT_TRUE(own.server.start());
            std::vector<std::string> options = {"-t", "A", "--log_dir", dir.path()};
            options.insert(options.end(), c.switches.begin(), c.switches.end());
            ASSERT_TRUE(own.launch(options));
            own.agent.parse("(init r ok)");
            // The log is opened when the init reply arrives.
            EXPECT_TRUE(dlog.isOpen());
            own.agent.parse(view(0).c_str());
            own.agent.handleTimeout(1, 50);
            dlog.flush();

            struct stat st;
            // lstat does not follow links, so this confirms that a regular file was created at the
            // path.
            ASSERT_EQ(0, ::lstat(log_path.c_str(), &st));
            EXPECT_TRUE(S_ISREG(st.st_mode));
            const std::string text = orvik_test::readFile(log_path);
            EXPECT_NE(std::string::npos,
                      text.find("CYCLE 0-1 -------------------- stopped time was updated by "
                                "see_global"))
                << text;
            EXPECT_EQ(c.timeout_record,
                      text.find("----- TIMEOUT DECISION !! [50]ms from last sensory") !=
                          std::string::npos)
                << text;
        }
    }
}

// The log's path is not taken through a symbolic link, nor when it is a second name (a hard
// link) of another file: that file is neither emptied nor written, and the session goes on
// without a log.
TEST_F(CoachAgentTest, DebugLogIsNotOpenedThroughALink) {
    const struct {
        bool hard;
        std::string reason;
    } cases[] = {{false, std::strerror(ELOOP)},
                 {true, "a file with more than one name (a hard link)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hard ? "hard link" : "symbolic link");
        const orvik_test::TemporaryFolder dir("orvik_coach_log_");
        ASSERT_NE("", dir.path());
        const std::string target = dir.file("target");
        const std::string link = dir.file("Blue-coach.log");
        if (c.hard) {
            {
                std::ofstream out(target);
                out << "another file\n";
            }
            // link gives the existing target a second name at the log path.
            ASSERT_EQ(0, ::link(target.c_str(), link.c_str()));
        } else {
            // The symbolic link points at a target that does not yet exist.
            ASSERT_EQ(0, ::symlink(target.c_str(), link.c_str()));
        }
        const orvik_test::DebugLogReset reset;
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue", "--debug", "--log_dir", dir.path()}));
        const std::string err = own.parseErr("(init l ok)");
        // The failure line is printed when the init reply tries to open the log.
        EXPECT_EQ("Blue coach:  Failed to open file [" + link + "]: " + c.reason + "\n", err);
        EXPECT_FALSE(dlog.isOpen());
        if (c.hard) {
            // The hard link's other name keeps its content.
            EXPECT_EQ("another file\n", orvik_test::readFile(target));
        } else {
            struct stat st;
            // The symbolic link's target was never created.
            EXPECT_NE(0, ::stat(target.c_str(), &st));
        }
        // The session goes on without a log.
        EXPECT_TRUE(own.client.isServerAlive());
    }
}

// The logger's own line of a failed write names the coach as the coach's other lines do.
TEST_F(CoachAgentTest, AFailedLogWriteNamesTheCoach) {
    const orvik_test::TemporaryFolder dir("orvik_coach_log_");
    ASSERT_NE("", dir.path());
    const std::string path = dir.file("Blue-coach.log");
    const orvik_test::DebugLogReset reset;
    start({"--debug", "--debug_system", "--log_dir", dir.path()}, false);
    parseErr("(init l ok)");
    ASSERT_TRUE(dlog.isOpen());
    // 2000 bytes are buffered, more than the 1000-byte limit set below, so the flush must fail.
    dlog.addText(-1, "%s", std::string(2000, 'x').c_str());

    std::string err;
    bool limited = false;
    {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        {
            // Room for the captured line, not for the record.
            const orvik_test::FileSizeLimit limit(1000);
            limited = limit.set();
            dlog.flush();
        }
        err = captured.err();
    }
    // Checked only after the limit's scope has ended, so the limit is lifted before an assertion
    // can return early.
    ASSERT_TRUE(limited);
    // The failure names the coach, the path and the EFBIG text, then closes the log while the
    // session goes on.
    EXPECT_EQ("Blue coach: ***ERROR*** Failed to write debug log [" + path +
                  "]: " + std::strerror(EFBIG) + "; logging stops\n",
              err);
    EXPECT_FALSE(dlog.isOpen());
    EXPECT_TRUE(client.isServerAlive());
}

// Two coaches of one team share the default log path: the second says so and goes on without
// a log, and the first one's log is neither emptied nor written by it.
TEST_F(CoachAgentTest, DebugLogThatAnotherProgramWritesIsLeftAlone) {
    const orvik_test::TemporaryFolder dir("orvik_coach_log_");
    ASSERT_NE("", dir.path());
    const std::string path = dir.file("Blue-coach.log");
    // A logger of the test's own opens the path first and writes one record.
    orvik::Logger first;
    ASSERT_TRUE(first.open(path));
    const GameTime time(3, 0);
    first.setLogFlag(&time, 1, true);
    first.addText(1, "first");
    first.flush();
    const orvik_test::DebugLogReset reset;

    start({"--debug", "--debug_system", "--log_dir", dir.path()}, false);
    // The agent finds the file in use and runs without a log.
    EXPECT_EQ(
        "Blue coach:  Failed to open file [" + path + "]: another running program is writing it\n",
        parseErr("(init l ok)"));
    EXPECT_FALSE(dlog.isOpen());
    EXPECT_TRUE(client.isServerAlive());
    agent.parse(view(0).c_str());
    dlog.flush();
    // The file still holds only the first logger's record; the agent's view wrote nothing to it.
    EXPECT_EQ("3 1 T first\n", orvik_test::readFile(path));
}

TEST_F(CoachAgentTest, TeamGraphicTilesAreLimitedPerGameTime) {
    start();
    TeamGraphic logo;
    orvik_test::makeLogo(logo);
    agent.parse(view(0).c_str());

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // 32 tiles are accepted within one game time. The 33rd is refused whatever the tile, and no
    // message is written.
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(agent.doTeamGraphic(1, 1, logo)) << i;
    EXPECT_FALSE(agent.doTeamGraphic(1, 1, logo));
    EXPECT_FALSE(agent.doTeamGraphic(0, 0, logo));
    EXPECT_EQ("", captured.err());

    // The next game time (a stopped step) opens the limit again.
    agent.parse(view(0).c_str());
    EXPECT_TRUE(agent.doTeamGraphic(0, 0, logo));
    const std::vector<std::string> sent = sentAfterInit();
    // One "(eye on)", 32 tiles and the one tile sent after the reset.
    ASSERT_EQ(1u + 32 + 1, sent.size());
    // Each tile is an XPM block: width, height, colour count and characters per pixel, then the
    // colours and eight rows.
    EXPECT_EQ(
        "(team_graphic (1 1 \"8 8 1 1\" \"# c #000000\" \"########\" \"########\" "
        "\"########\" \"########\" \"########\" \"########\" \"########\" \"########\"))",
        sent[1]);
    EXPECT_EQ(
        "(team_graphic (0 0 \"8 8 2 1\" \". c #FFFFFF\" \"# c #000000\" \"....####\" "
        "\"....####\" \"....####\" \"....####\" \"....####\" \"....####\" \"....####\" "
        "\"....####\"))",
        sent.back());
}

TEST_F(CoachAgentTest, AMissingTileIsReportedAndCountsAgainstTheLimit) {
    start({"--max_team_graphic_per_cycle", "2"});
    TeamGraphic logo;
    orvik_test::makeLogo(logo);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // A tile missing from the graphic is warned about and still uses one of the two sends allowed
    // per game time.
    EXPECT_FALSE(agent.doTeamGraphic(5, 1, logo));
    EXPECT_EQ(
        "Blue coach: [-1, 0] ***WARNING*** The xpm tile (5,1) does not found in the team "
        "graphic.\n",
        captured.err());
    EXPECT_TRUE(agent.doTeamGraphic(0, 1, logo));
    EXPECT_FALSE(agent.doTeamGraphic(0, 1, logo));
    // The commands sent are "(eye on)" and the one tile that was found.
    EXPECT_EQ(2u, sentAfterInit().size());
}

// The server's notice that our own number 5 took a type it does not name touches our table only.
TEST_F(CoachAgentTest, OurUnknownTypeNoticeLeavesTheOpponentOfThatNumber) {
    start();
    ASSERT_TRUE(PlayerParam::instance().parse(
        orvik_test::readFixture("protocol-13/player_param.txt").c_str(), 13.0));
    agent.parse("(change_player_type 5 3)");
    // Type -1 for our number 5 makes its type unknown and gives back its count for type 3. The
    // opponent's number 5 keeps type 0.
    agent.parse("(change_player_type 5 -1)");
    EXPECT_EQ(-1, agent.world().heteroID(LEFT, 5));
    EXPECT_EQ(0, agent.world().heteroID(RIGHT, 5));
    EXPECT_EQ(0, agent.world().playerTypeUsedCount(LEFT)[3]);
    // All 11 opponents still count as type 0.
    EXPECT_EQ(11, agent.world().playerTypeUsedCount(RIGHT)[0]);
}

// An accept of the trainer's or a player's port: the coach shows the reply, says "(bye)" there
// and names the online coach's port; the server's answer to that "(bye)" adds no second
// failed-start line.
TEST_F(CoachAgentTest, AnAcceptOfAnotherKindOfPortIsLeftWithABye) {
    const struct {
        const char* reply;
        const char* answered;
    } cases[] = {
        {"(init ok)", "the trainer's port"},
        {"(init r 3 before_kick_off)", "a player's port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        // The agent logs the reply and gives one failure line naming the port it reached and the
        // kind of port that answered.
        EXPECT_EQ("Blue coach: [-1, 0] received unexpected init message. " + std::string(c.reply) +
                      "\nBlue coach: ***ERROR*** no session with the server at host 127.0.0.1 "
                      "port " +
                      std::to_string(own.server.port()) + ": the port answered as " + c.answered +
                      "; the online coach's port is 6002\n",
                  own.parseErr(c.reply));
        EXPECT_FALSE(own.client.isServerAlive());
        EXPECT_TRUE(own.agent.startFailed());
        EXPECT_FALSE(own.agent.sessionBegun());
        // The port is closed at once: the server's answer to the "(bye)" finds no one, which
        // is what makes the real server let its trainer go.
        orvik_test::ReceivedDatagram bye;
        ASSERT_TRUE(
            own.server.expect(StandInServer::literal("(bye)"), orvik_test::kEventWait, &bye));
        // The agent's socket is closed at once, so the probe can bind the port the "(bye)" came
        // from.
        EXPECT_TRUE(udpPortIsFree(bye.client_port)) << bye.client_port;
        // A receive on the closed client reads nothing.
        EXPECT_EQ(0, own.client.recvMessage());
        EXPECT_EQ("Blue coach: [-1, 0] recv (error unknown_command)\n",
                  own.parseErr("(error unknown_command)"));
        // The "(bye)" is the only command sent, and finalize adds no second one.
        EXPECT_EQ((std::vector<std::string>{"(bye)"}), own.sentAfterInit());
        own.agent.finalize();
        EXPECT_EQ((std::vector<std::string>{"(bye)"}), own.sentAfterInit());
    }
}

// Once the session has begun, an init reply that is not the coach's accept (another kind of
// port's accept among them) answers nothing the coach sent: the session ends as a failure with
// the reply's line and one "(bye)", and never as a start at the wrong port.
TEST_F(CoachAgentTest, AnInitReplyInsideTheSessionEndsItAsAFailure) {
    const char* const replies[] = {"(init xyz)", "(init ok)", "(init l okay)",
                                   "(init r 3 before_kick_off)", "(init "};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        own.parseErr("(init l ok)");
        // Any init reply inside a session is logged in printable form and closes the connection.
        // It marks the session as failed, not the start.
        EXPECT_EQ(
            "Blue coach: [-1, 0] received unexpected init message. " + printableReply(reply) + "\n",
            own.parseErr(reply));
        EXPECT_FALSE(own.client.isServerAlive());
        EXPECT_TRUE(own.agent.sessionBegun());
        EXPECT_TRUE(own.agent.sessionFailed());
        EXPECT_FALSE(own.agent.startFailed());
        own.agent.handleExit();
        own.agent.finalize();
        // handleExit and finalize after the failure add nothing, so exactly one "(bye)" follows
        // "(eye on)".
        EXPECT_EQ((std::vector<std::string>{"(eye on)", "(bye)"}), own.sentAfterInit());
    }
}

// A session that has ended (the game is over) stays as it ended: a late init reply does not
// make it a failure or send a second "(bye)".
TEST_F(CoachAgentTest, AnInitReplyAfterTheGamesEndChangesNothing) {
    start();
    agent.parse("(hear 12 referee time_over)");
    // After time_over, a late init reply is only logged, and the session keeps its normal end.
    EXPECT_EQ("Blue coach: [-1, 0] received unexpected init message. (init ok)\n",
              parseErr("(init ok)"));
    EXPECT_FALSE(agent.sessionFailed());
    EXPECT_EQ((std::vector<std::string>{"(eye on)", "(bye)"}), sentAfterInit());
}

// Our own port's accept once more inside the session: the same side again is a warning and
// nothing else (no second "(eye on)", the side, the team names and the debug log as they were);
// the other side contradicts the session, which ends as a failure with one "(bye)". Neither
// greets again.
TEST_F(CoachAgentTest, ASecondAcceptNeverGreetsAgain) {
    const struct {
        const char* reply;
        const char* line;  // after "Blue coach: [0, 1] "
        bool failed;
    } cases[] = {
        {"(init l ok)", " ***WARNING*** ignored a second init reply. (init l ok)\n", false},
        {"(init r ok)", " received unexpected init message. (init r ok)\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const orvik_test::TemporaryFolder dir("orvik_coach_log_");
        ASSERT_NE("", dir.path());
        const std::string log_path = dir.file("Blue-coach.log");
        const orvik_test::DebugLogReset reset;
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(
            own.launch({"-t", "Blue", "--debug", "--debug_system", "--log_dir", dir.path()}));
        own.parseErr("(init l ok)");
        own.parseErr(view(0));
        dlog.flush();
        // The log content before the reply, kept to check that the reply neither truncates nor
        // reopens the file.
        const std::string logged = orvik_test::readFile(log_path);
        ASSERT_NE(std::string::npos, logged.find("CYCLE 0-1 ")) << logged;

        EXPECT_EQ(std::string("Blue coach: [0, 1]") + c.line, own.parseErr(c.reply));
        EXPECT_EQ(LEFT, own.agent.world().ourSide());
        EXPECT_EQ("Blue", own.agent.world().teamNameLeft());
        EXPECT_EQ(c.failed, own.agent.sessionFailed());
        EXPECT_EQ(!c.failed, own.client.isServerAlive());
        EXPECT_FALSE(own.agent.startFailed());
        EXPECT_TRUE(dlog.isOpen());
        dlog.flush();
        // find returning 0 means the earlier text is still at the start of the file.
        EXPECT_EQ(0u, orvik_test::readFile(log_path).find(logged));
        // Our player 2 is still ours.
        own.parseErr(view(1));
        // Player 2 of Blue is still counted on the left after either reply.
        EXPECT_EQ(1u, own.agent.world().playersLeft().size());
        EXPECT_EQ(0u, own.agent.world().playersRight().size());
        own.agent.finalize();
        EXPECT_EQ((std::vector<std::string>{"(eye on)", "(bye)"}), own.sentAfterInit());
    }
}

// The views named the other side: a team-names reply that agrees on our side but names the
// other team differently changes nothing and is ignored with a warning; one that gives the
// same name is taken silently, and one names a side no view has named yet.
TEST_F(CoachAgentTest, ATeamNamesReplyNeverRenamesATeamTheViewsNamed) {
    const std::string both =
        "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Blue\" 2) -20 10 0 0 "
        "-126 0) ((p \"Herons\" 3) 20 10 0 0 0 0))";
    const struct {
        const char* reply;
        bool warned;
    } cases[] = {
        {"(ok team_names (team l Blue) (team r Gulls))", true},
        {"(ok team_names (team r Gulls))", true},
        {"(ok team_names (team l Blue) (team r Herons))", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        orvik_test::CapturedOutput out(orvik_test::CapturedOutput::Out);
        own.parseErr("(init l ok)");
        own.parseErr(both);
        // The view named the right side "Herons" before any reply.
        ASSERT_EQ("Herons", own.agent.world().teamNameRight());
        // A reply naming the right side otherwise is ignored with a warning; one repeating
        // "Herons" is taken silently.
        EXPECT_EQ(c.warned ? "Blue coach: [0, 1] ***WARNING*** ignored team names that "
                             "contradict the teams seen. " +
                                 std::string(c.reply) + "\n"
                           : "",
                  own.parseErr(c.reply));
        EXPECT_EQ("Herons", own.agent.world().teamNameRight());
        // Later views still place the opponents, with no error line.
        EXPECT_EQ("", own.parseErr(both));
        EXPECT_EQ(1u, own.agent.world().playersRight().size());
    }
    // No view has named the other side yet: the reply names it.
    OwnCoach own;
    ASSERT_TRUE(own.server.start());
    ASSERT_TRUE(own.launch({"-t", "Blue"}));
    orvik_test::CapturedOutput out(orvik_test::CapturedOutput::Out);
    own.parseErr("(init l ok)");
    own.parseErr(view(0));
    // With no view naming the right side, the reply supplies "Gulls".
    EXPECT_EQ("", own.parseErr("(ok team_names (team l Blue) (team r Gulls))"));
    EXPECT_EQ("Gulls", own.agent.world().teamNameRight());
}

// A name of the other side that only a team-names reply gave gives way: a second reply that
// corrects it is taken, and so is the first view that names the side otherwise, with one
// warning; every view is read whole, and from then on the views' name stays.
TEST_F(CoachAgentTest, ANameOnlyAReplyGaveGivesWay) {
    const std::string both =
        "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Blue\" 2) -20 10 0 0 "
        "-126 0) ((p \"Herons\" 3) 20 10 0 0 0 0))";
    const char* const gulls = "(ok team_names (team l Blue) (team r Gulls))";
    const struct {
        const char* label;
        std::vector<std::string> replies;  // before any view
        std::string err;                   // every line of the ten views
    } cases[] = {
        {"a second reply corrects the first",
         {gulls, "(ok team_names (team l Blue) (team r Herons))"},
         ""},
        {"a reply that names the other side otherwise than the views",
         {gulls},
         "Blue coach: [0, 1] ***WARNING*** replaced team names that contradict the teams seen. "
         "(team r Gulls) by (team r Herons)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        orvik_test::CapturedOutput out(orvik_test::CapturedOutput::Out);
        own.parseErr("(init l ok)");
        // The replies come before any view, so no view has named the other side yet.
        for (const std::string& reply : c.replies) {
            EXPECT_EQ("", own.parseErr(reply));
        }
        std::string err;
        // Ten views are parsed; the case's line is expected once at most over all of them, and
        // each view places one player per side.
        for (int i = 0; i < 10; ++i) {
            err += own.parseErr(both);
            EXPECT_EQ(1u, own.agent.world().playersLeft().size()) << i;
            EXPECT_EQ(1u, own.agent.world().playersRight().size()) << i;
        }
        // A corrected reply leaves nothing to warn about. An uncorrected "Gulls" is replaced by
        // the views' "Herons" at the first view, with one warning.
        EXPECT_EQ(c.err, err);
        EXPECT_EQ("Blue|Herons",
                  own.agent.world().teamNameLeft() + "|" + own.agent.world().teamNameRight());
        // The views named the side: a reply cannot rename it now.
        EXPECT_EQ(
            "Blue coach: [0, 10] ***WARNING*** ignored team names that contradict the "
            "teams seen. " +
                std::string(gulls) + "\n",
            own.parseErr(gulls));
        EXPECT_EQ("", own.parseErr(both));
        EXPECT_EQ(1u, own.agent.world().playersRight().size());
        EXPECT_EQ("Herons", own.agent.world().teamNameRight());
    }
}

// A reply after the one that ended the start, in the same drain, changes nothing: an accept
// begins no session, and no second failed-start line is printed.
TEST_F(CoachAgentTest, RepliesAfterAFailedStartChangeNothing) {
    for (const char* later : {"(init l ok)", "(init x ok)", "(reconnect 1 before_kick_off)"}) {
        SCOPED_TRACE(later);
        OwnCoach own;
        ASSERT_TRUE(own.server.start());
        ASSERT_TRUE(own.launch({"-t", "Blue"}));
        // An error reply before any session ends the start as a failure.
        own.parseErr("(error no_such_team)");
        ASSERT_TRUE(own.agent.startFailed());
        // Each later reply is logged as unexpected. Even an accept begins no session: the side
        // stays NEUTRAL and nothing is sent.
        EXPECT_EQ(
            "Blue coach: [-1, 0] received unexpected init message. " + std::string(later) + "\n",
            own.parseErr(later));
        EXPECT_FALSE(own.agent.sessionBegun());
        EXPECT_EQ(NEUTRAL, own.agent.world().ourSide());
        EXPECT_TRUE(own.sentAfterInit().empty());
    }
}
