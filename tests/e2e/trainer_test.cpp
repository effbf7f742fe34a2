#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"
#include "support/foreign_sender.h"
#include "support/process.h"
#include "support/program_session.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::occurrences;
using orvik_test::ProcessResult;
using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;

namespace {

const int kWait = orvik_test::kEventWait;

// A view at the stopped clock of cycle 0 with the ball at the centre and the given players.
std::string view(const std::string& players) {
    // The players text is pasted just before the closing parenthesis, so each player string must
    // begin with a space; an empty string gives a view of goals and ball only.
    return "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)" + players + ")";
}

// Player 1 of the left team touches the ball.
const std::string kAtBall = " ((p \"Blue\" 1) 0.5 0 0 0 0 0) ((p \"Red\" 1) 40 0 0 0 180 0)";
// Nobody near the ball, the left team in view.
const std::string kAway = " ((p \"Blue\" 1) -30 0 0 0 0 0) ((p \"Red\" 1) 40 0 0 0 180 0)";
// Nobody in view at all (a view of one team only would make that team the left one).
const std::string kNobody = "";

// The fixture text is sent as one datagram, so trailing CR/LF are stripped. synch=true sends the
// fixture's "(synch_mode 1)" as is. Each swap only happens if the fixture holds that exact text;
// otherwise the message stays unchanged.
std::string serverParam(bool synch, const std::string& ball_speed_max = "") {
    std::string msg = orvik_test::readFixture("protocol-13/server_param.txt");
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
    if (!synch) {
        // 14 is the length of "(synch_mode 1)", so replace swaps exactly that token.
        const std::string::size_type pos = msg.find("(synch_mode 1)");
        if (pos != std::string::npos) msg.replace(pos, 14, "(synch_mode 0)");
    }
    if (!ball_speed_max.empty()) {
        // 18 is the length of "(ball_speed_max 3)"; ball_speed_max "1.5" turns it into
        // "(ball_speed_max 1.5)". The 3 in the fixture is the upper kick-speed bound checked
        // below.
        const std::string::size_type pos = msg.find("(ball_speed_max 3)");
        if (pos != std::string::npos)
            msg.replace(pos, 18, "(ball_speed_max " + ball_speed_max + ")");
    }
    return msg;
}

// Extra options follow host and port. The same builder is handed to the fixture and used directly
// with runProcess for runs that end on their own.
std::vector<std::string> trainerArgs(const StandInServer& server,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> args = {ORVIK_TRAINER_BIN, "--host", "127.0.0.1", "--port",
                                     std::to_string(server.port())};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Each test gets its own server and child from ProgramSessionTest; tests that loop make a fresh
// StandInServer and ChildProcess per case instead.
class TrainerProgramTest : public orvik_test::ProgramSessionTest {
  protected:
    TrainerProgramTest()
        : ProgramSessionTest(trainerArgs, "(init ok)", "(hear referee 0 time_over)") {}

    // One action step: a view, then "(think)", answered by "(done)".
    void stepWithThink(const std::string& players) {
        // The program answers a think only after the actions of that step, so once "(done)"
        // arrives, every command of the step is already in receivedTexts.
        ASSERT_TRUE(server.send(view(players)));
        ASSERT_TRUE(server.send("(think)"));
        ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait)) << child.currentErr();
    }

    // Drops every copy of the init and "(eye on)" texts, wherever they appear, and keeps the rest
    // in the order received, so indices below count from the first drill command.
    std::vector<std::string> textsAfterGreeting() {
        std::vector<std::string> texts = server.receivedTexts();
        std::vector<std::string> rest;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] != "(init (version 13))" && texts[i] != "(eye on)")
                rest.push_back(texts[i]);
        }
        return rest;
    }
};

// n holds the sscanf count; it stays 0 when the text does not match. Tests check n before trusting
// the fields.
struct Move {
    double x = 0, y = 0, a = 0, b = 0, c = 0;
    int n = 0;
};

Move readPlayerMove(const std::string& text, const std::string& team) {
    Move m;
    // For team "Blue" the prefix is "(move (player Blue 1) ". A text for another team or player
    // leaves n at 0.
    const std::string head = "(move (player " + team + " 1) ";
    if (text.compare(0, head.size(), head) != 0) return m;
    // Reads x, y and the body angle: "(move (player Blue 1) 12 16 -126.87)" gives n=3, x=12, y=16,
    // a=-126.87.
    m.n = std::sscanf(text.c_str() + head.size(), "%lf %lf %lf)", &m.x, &m.y, &m.a);
    return m;
}

Move readBallMove(const std::string& text) {
    Move m;
    // Five numbers. The tests treat x, y as the position and b, c as the velocity; the placement
    // "(move (ball) 0 0 0 0 0)" gives n=5 with all zeros.
    m.n = std::sscanf(text.c_str(), "(move (ball) %lf %lf %lf %lf %lf)", &m.x, &m.y, &m.a, &m.b,
                      &m.c);
    return m;
}

double angleDiff(double a, double b) {
    // fmod keeps the sign of a-b, so d lies in (-360, 360). The two folds bring it into [-180,
    // 180]. Example: a=170, b=-170 gives d=340, folded to -20, returned as 20.
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return std::fabs(d);
}

// y comes first, as in atan2; the result lies in [-180, 180] degrees.
double deg(double y, double x) { return std::atan2(y, x) * 180.0 / M_PI; }

}  // namespace

TEST_F(TrainerProgramTest, GreetsTheServerAndEndsWithTheGame) {
    ASSERT_TRUE(child.start(trainerArgs(server, {})));
    ReceivedDatagram init;
    // The init must reach the port the server listens on.
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait, &init));
    // Built with an explicit length so the trailing NUL is part of the expected bytes: the
    // datagram is the 19 characters plus '\0'.
    EXPECT_EQ(std::string("(init (version 13))", 19) + '\0', init.bytes);
    EXPECT_EQ(server.port(), init.local_port);

    ASSERT_TRUE(server.send("(init ok)"));
    ReceivedDatagram eye;
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait, &eye));
    // Unlike the init, "(eye on)" must go to replyPort(), the port the server's answer came from,
    // not to port().
    EXPECT_EQ(server.replyPort(), eye.local_port);
    EXPECT_EQ(std::string("(eye on)", 8) + '\0', eye.bytes);

    const ProcessResult r = endByReferee();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    // Nothing besides the greeting goes out in a session without views.
    EXPECT_EQ((std::vector<std::string>{"(init (version 13))", "(eye on)"}),
              server.receivedTexts());
    EXPECT_TRUE(contains(r.out,
                         "OK send command [(init (version 13))]\n"
                         "OK send command [(eye on)]\n"))
        << r.out;
    EXPECT_TRUE(contains(r.err, "trainer: send init\n")) << r.err;
}

TEST_F(TrainerProgramTest, EyeAndEarFollowTheirOptions) {
    // The cases cover the value forms true/on/false/off and the "--option=value" form. Each gives
    // the texts expected after the init, in the order sent.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> sent;
    } cases[] = {
        {{"--use_ear", "true"}, {"(eye on)", "(ear on)"}},
        {{"--use_eye", "off", "--use_ear=on"}, {"(ear on)"}},
        {{"--use_eye", "false"}, {}},
    };
    for (const auto& c : cases) {
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        ASSERT_NO_FATAL_FAILURE(startGreeted(srv, proc, c.args, false));
        for (const std::string& s : c.sent) {
            ASSERT_TRUE(srv.expect(StandInServer::literal(s), kWait)) << s;
        }
        // Whatever the reply made it send goes out before it reads the game's end.
        const ProcessResult r = endByReferee(srv, proc);
        EXPECT_EQ(0, r.exit_status);
        std::vector<std::string> expected = {"(init (version 13))"};
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        // Compares the whole list, so any extra datagram, such as a stray "(eye on)" in the last
        // case, fails the case.
        EXPECT_EQ(expected, srv.receivedTexts());
    }
}

TEST_F(TrainerProgramTest, CompressedExchangeAfterTheServerConfirms) {
    server.setAnswerCompression(true);
    startGreeted({"--compression", "6"});
    ReceivedDatagram request;
    ASSERT_TRUE(server.expect(StandInServer::literal("(compression 6)"), kWait, &request));
    // The request itself goes out plain, before any confirmation.
    EXPECT_FALSE(request.compressed);
    // The stand-in answers "(ok compression 6)" plain and then frames everything it sends.
    ASSERT_TRUE(server.send(serverParam(false)));
    ASSERT_TRUE(server.send(view(kAtBall)));
    ReceivedDatagram recover;
    ASSERT_TRUE(server.expect(StandInServer::literal("(recover)"), kWait, &recover))
        << child.currentErr();
    EXPECT_TRUE(recover.compressed);
    // 0x78 is the first byte of a zlib stream header, so the command after the confirmation is
    // zlib-framed.
    EXPECT_EQ(0x78, static_cast<unsigned char>(recover.bytes[0]));

    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    EXPECT_TRUE(contains(r.err, "trainer: [0, 0] set compression level 6\n")) << r.err;
}

TEST_F(TrainerProgramTest, NoCompressionRequestOutsideOneToNine) {
    // 0, 10 and -1 all lie outside 1..9; each run must send only the greeting.
    for (const char* level : {"0", "10", "-1"}) {
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        ASSERT_NO_FATAL_FAILURE(startGreeted(srv, proc, {"--compression", level}));
        // A request would go out with "(eye on)", before the program reads the game's end.
        EXPECT_EQ(0, endByReferee(srv, proc).exit_status);
        EXPECT_EQ((std::vector<std::string>{"(init (version 13))", "(eye on)"}),
                  srv.receivedTexts())
            << level;
    }
}

TEST_F(TrainerProgramTest, DrillPlacesTheBallThenKicksOnTheFourthStep) {
    startGreeted({"-t", "Blue"});
    ASSERT_TRUE(server.send(serverParam(false)));

    // Step one: the player at the ball starts the drill. Then three steps with nobody near, and a
    // fifth step, which kicks.
    stepWithThink(kAtBall);
    for (int i = 0; i < 3; ++i) stepWithThink(kAway);
    stepWithThink(kAway);

    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);

    const std::vector<std::string> sent = textsAfterGreeting();
    // 11 = the first step's five commands and its "(done)", three bare "(done)"s, then the kick
    // and its "(done)".
    ASSERT_EQ(11u, sent.size()) << ::testing::PrintToString(sent);
    EXPECT_EQ("(recover)", sent[0]);
    EXPECT_EQ("(move (ball) 0 0 0 0 0)", sent[1]);
    EXPECT_EQ("(change_mode play_on)", sent[2]);
    const Move player = readPlayerMove(sent[3], "Blue");
    ASSERT_EQ(3, player.n) << sent[3];
    EXPECT_EQ("(say move player)", sent[4]);
    for (int i = 5; i <= 8; ++i) EXPECT_EQ("(done)", sent[i]);
    const Move kick = readBallMove(sent[9]);
    ASSERT_EQ(5, kick.n) << sent[9];
    EXPECT_EQ("(done)", sent[10]);

    // Player 1 stands 20 m from the centre and faces it.
    EXPECT_NEAR(20.0, std::hypot(player.x, player.y), 1e-3);
    // Facing the centre means pointing along (-x, -y). angleDiff makes 179.99 and -179.99 count as
    // 0.02 apart, not 359.98.
    EXPECT_LT(angleDiff(deg(-player.y, -player.x), player.a), 0.01);

    // The ball leaves the centre with a speed in [2, ball_speed_max), towards the placement.
    EXPECT_EQ(0.0, kick.x);
    EXPECT_EQ(0.0, kick.y);
    EXPECT_EQ(0.0, kick.a);
    const double speed = std::hypot(kick.b, kick.c);
    EXPECT_GE(speed, 2.0 - 1e-4);
    // 3.0 is the ball_speed_max left in the fixture by serverParam(false).
    EXPECT_LT(speed, 3.0);
    // The kick heads towards the player's placement: at most 50 degrees from the direction from
    // the centre to (x, y).
    EXPECT_LE(angleDiff(deg(kick.c, kick.b), deg(player.y, player.x)), 50.0 + 1e-3);

    EXPECT_TRUE(contains(r.out,
                         "OK send command [(recover)]\n"
                         "OK send command [(move (ball) 0 0 0 0 0)]\n"
                         "OK send command [(change_mode play_on)]\n"
                         "OK send command [" +
                             sent[3] +
                             "]\n"
                             "OK send command [(say move player)]\n"
                             "trainer: actionImpl set ball center\n"))
        << r.out;
    EXPECT_TRUE(
        contains(r.out, "OK send command [" + sent[9] + "]\ntrainer: actionImpl start ball\n"))
        << r.out;
    // The "(done)" answers are sent without the "OK send command" echo.
    EXPECT_FALSE(contains(r.out, "[(done)]"));
}

TEST_F(TrainerProgramTest, KickWaitsForTheLeftTeam) {
    startGreeted({"-t", "Blue"});
    ASSERT_TRUE(server.send(serverParam(false)));
    stepWithThink(kAtBall);
    // With no left-team player in view, no kick comes. 5 + 6 = the first step's five commands, its
    // "(done)", and five "(done)"s.
    for (int i = 0; i < 5; ++i) stepWithThink(kNobody);
    std::vector<std::string> sent = textsAfterGreeting();
    EXPECT_EQ(5u + 6u, sent.size()) << ::testing::PrintToString(sent);

    stepWithThink(kAway);
    endByReferee();
    sent = textsAfterGreeting();
    ASSERT_EQ(5u + 6u + 2u, sent.size()) << ::testing::PrintToString(sent);
    // sent[11] is the first text after those eleven: the kick that comes once the left team is
    // back in view.
    EXPECT_EQ(5, readBallMove(sent[11]).n) << sent[11];
}

TEST_F(TrainerProgramTest, ViewsActWithoutThinkOutsideSynchronousMode) {
    startGreeted({"-t", "Blue"});
    ASSERT_TRUE(server.send(serverParam(false)));
    // Outside synchronous mode a view alone drives the drill, with no think needed.
    ASSERT_TRUE(server.send(view(kAtBall)));
    ASSERT_TRUE(server.expect(StandInServer::literal("(say move player)"), kWait));
    endByReferee();
    // No think was sent, so no "(done)" may appear.
    for (const std::string& s : server.receivedTexts()) EXPECT_NE("(done)", s);
}

TEST_F(TrainerProgramTest, SynchronousModeActsOnlyOnThink) {
    startGreeted({"-t", "Blue"});
    ASSERT_TRUE(server.send(serverParam(true)));
    ASSERT_TRUE(server.send(view(kAtBall)));
    // The 300 ms pause gives a program that acted on the view alone time to send; nothing may have
    // gone out.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(textsAfterGreeting().empty()) << ::testing::PrintToString(textsAfterGreeting());

    ASSERT_TRUE(server.send("(think)"));
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait));
    // A second think at the same time: one more "(done)" and no action.
    ASSERT_TRUE(server.send("(think)"));
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait));
    endByReferee();

    const std::vector<std::string> sent = textsAfterGreeting();
    // 7 = the five first-step commands, sent only on the first think, plus one "(done)" per think.
    ASSERT_EQ(7u, sent.size()) << ::testing::PrintToString(sent);
    EXPECT_EQ("(recover)", sent[0]);
    EXPECT_EQ("(say move player)", sent[4]);
    EXPECT_EQ("(done)", sent[5]);
    EXPECT_EQ("(done)", sent[6]);
}

TEST_F(TrainerProgramTest, NoKickWhenTheBallSpeedMaximumIsBelowTwo) {
    startGreeted({"-t", "Blue"});
    // A ball_speed_max of 1.5 is below the lowest kick speed of 2.
    ASSERT_TRUE(server.send(serverParam(false, "1.5")));
    stepWithThink(kAtBall);
    for (int i = 0; i < 6; ++i) stepWithThink(kAway);
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    const std::vector<std::string> sent = textsAfterGreeting();
    // 5 + 7 = the first step's five commands plus seven "(done)"s; the six away steps bring no
    // kick.
    EXPECT_EQ(5u + 7u, sent.size()) << ::testing::PrintToString(sent);
    const std::string warning =
        "trainer: ***WARNING*** ball_speed_max (1.5) is below the lowest kick speed (2): the "
        "drill does not kick.\n";
    const std::string::size_type first = r.err.find(warning);
    EXPECT_NE(std::string::npos, first) << r.err;
    // Searching again from first+1 shows that the warning is printed only once, not at every step.
    EXPECT_EQ(std::string::npos, r.err.find(warning, first + 1));
}

TEST_F(TrainerProgramTest, SilentServerEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startToInit({"--server_wait_seconds", "1"}));
    // The silence counts from the accept on: the program cannot end before a second of it.
    const std::chrono::steady_clock::time_point accepted = std::chrono::steady_clock::now();
    ASSERT_TRUE(server.send("(init ok)"));
    const ProcessResult r = child.wait(kWait);
    // With a one-second limit, an end sooner than one second after the accept fails.
    EXPECT_GE(std::chrono::steady_clock::now() - accepted, std::chrono::seconds(1));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
}

TEST_F(TrainerProgramTest, SignalEndsWithStatusOne) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        ASSERT_NO_FATAL_FAILURE(startGreeted(srv, proc, {}));
        // The echo follows the send; wait for it so that the signal finds it printed.
        for (int i = 0; i < 500 && !contains(proc.currentOut(), "[(eye on)]\n"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(proc.signal(sig));
        const ProcessResult r = proc.wait(kWait);
        EXPECT_TRUE(srv.settle(kWait));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_EQ(0, r.term_signal);
        // The whole of stderr is compared, so the killed line must come exactly once and nothing
        // else may be printed.
        EXPECT_EQ("trainer: send init\nKilled. Exiting trainer...\n", r.err);
        EXPECT_TRUE(contains(r.out, "OK send command [(eye on)]\n")) << r.out;
        // Only the init and "(eye on)" reached the server; the signal path sends nothing more.
        EXPECT_EQ(2u, srv.receivedTexts().size());
    }
}

// Hostile servers and bad start-up input: each case ends with a clear line, in bounded time,
// with nothing taken over.

namespace {

std::string failedStartLine(const std::string& host, int port, const std::string& reason) {
    return "trainer: ***ERROR*** no session with the server at host " + host + " port " +
           std::to_string(port) + ": " + reason + "\n";
}

}  // namespace

TEST_F(TrainerProgramTest, CompressionBombIsDroppedWithOneLine) {
    server.setAnswerCompression(true);
    startGreeted({"-t", "Blue", "--compression", "9"});
    ASSERT_TRUE(server.expect(StandInServer::literal("(compression 9)"), kWait));
    ASSERT_TRUE(server.send(serverParam(false)));
    // Megabytes of one far player in a few kilobytes each.
    for (const char* unum : {"1", "2"}) {
        std::string players;
        const std::string far = std::string(" ((p \"Red\" ") + unum + ") 40 0 0 0 180 0)";
        // 110000 copies of one far player make a view over 2.5 MB that zlib level 9 packs below
        // 8192 bytes.
        for (int i = 0; i < 110000; ++i) players += far;
        const std::string bomb = view(players);
        ASSERT_GT(bomb.size(), 2500000u);
        ASSERT_LT(orvik_test::zlibFrame(bomb + '\0', 9).size(), 8192u);
        ASSERT_TRUE(server.send(bomb));
    }
    ASSERT_TRUE(server.send(view(kAtBall)));
    // A normal view after the bombs still starts the drill, so the program went on after dropping
    // them.
    ASSERT_TRUE(server.expect(StandInServer::literal("(recover)"), kWait)) << child.currentErr();
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // One line per bomb: exactly two.
    EXPECT_EQ(2u, occurrences(r.err, "inflates to more than 8192 bytes.\n")) << r.err;
}

TEST_F(TrainerProgramTest, AnotherPortOfTheServerAddressCannotTakeOver) {
    startGreeted({"-t", "Blue"});
    ASSERT_TRUE(server.send(serverParam(false)));
    // A kickable view and the game's end, from other ports of 127.0.0.1 and from the port the
    // init went to: neither answered nor obeyed.
    ASSERT_TRUE(server.sendFrom("127.0.0.1", view(kAtBall)));
    ASSERT_TRUE(server.sendFrom("127.0.0.1", "(hear referee 0 time_over)"));
    ASSERT_TRUE(server.sendFromServerPort(view(kAtBall)));
    ASSERT_TRUE(server.sendFromServerPort("(hear referee 0 time_over)"));
    // The 300 ms pause leaves time for any reaction; the program must still run and must have sent
    // nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(textsAfterGreeting().empty()) << ::testing::PrintToString(textsAfterGreeting());

    ASSERT_TRUE(server.send(view(kAtBall)));
    ASSERT_TRUE(server.expect(StandInServer::literal("(say move player)"), kWait));
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    const std::vector<ReceivedDatagram> got = server.received();
    // 7 = init, "(eye on)" and the five commands of the one obeyed view. The view came without a
    // think, so there is no "(done)".
    ASSERT_EQ(7u, got.size());
    // Starts at 1 because only the init went to port(); every later datagram must go to the reply
    // port.
    for (std::size_t i = 1; i < got.size(); ++i) {
        EXPECT_EQ(server.replyPort(), got[i].local_port) << got[i].text;
    }
}

TEST_F(TrainerProgramTest, CompressionRepliesOtherThanTheLevelAskedForChangeNothing) {
    startGreeted({"-t", "Blue", "--compression", "6"});
    ASSERT_TRUE(server.expect(StandInServer::literal("(compression 6)"), kWait));
    // Trailing letters, a value past 32 bits, exponent notation, and a level other than the 6
    // asked for: each is a parse error, and compression stays off.
    const std::vector<std::string> replies = {"(ok compression 6abc)",
                                              "(ok compression 4294967297)",
                                              "(ok compression 1e308)", "(ok compression 3)"};
    for (const std::string& reply : replies) ASSERT_TRUE(server.send(reply));
    ASSERT_TRUE(server.send(serverParam(false)));
    ASSERT_TRUE(server.send(view(kAtBall)));
    ReceivedDatagram recover;
    ASSERT_TRUE(server.expect(StandInServer::literal("(recover)"), kWait, &recover));
    // Still plain: none of the replies turned compression on.
    EXPECT_FALSE(recover.compressed);
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    for (const std::string& reply : replies) {
        EXPECT_TRUE(contains(r.err, "trainer: [0, 0] ***ERROR*** parse error. " + reply + "\n"))
            << r.err;
    }
    EXPECT_FALSE(contains(r.err, "set compression level")) << r.err;
}

TEST_F(TrainerProgramTest, AConfirmationThatWasNotAskedForChangesNothing) {
    startGreeted({"-t", "Blue"});
    // From the server's port, but the trainer asked for no compression: it keeps reading plain.
    ASSERT_TRUE(server.send("(ok compression 6)"));
    ASSERT_TRUE(server.send(serverParam(false)));
    ASSERT_TRUE(server.send(view(kAtBall)));
    ReceivedDatagram recover;
    ASSERT_TRUE(server.expect(StandInServer::literal("(recover)"), kWait, &recover))
        << child.currentErr();
    EXPECT_FALSE(recover.compressed);
    const ProcessResult r = endByReferee();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    EXPECT_TRUE(contains(
        r.err, "trainer: [0, 0] ***ERROR*** compression was not asked for. (ok compression 6)\n"))
        << r.err;
    EXPECT_FALSE(contains(r.err, "set compression level")) << r.err;
}

TEST_F(TrainerProgramTest, SignalDuringTheProgramsOwnExit) {
    // Either the signal reaches the program before it has given its status (status 1 and the
    // killed line, also after the loop's last wait: ExitSignalRecorderTest), or the program has
    // ended by itself first.
    signalDuringTheProgramsOwnExit("Killed. Exiting trainer...\n", 30);
}

TEST_F(TrainerProgramTest, SignalDuringAFloodOfViews) {
    startGreeted({"-t", "Blue"});
    ASSERT_TRUE(server.send(serverParam(false)));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_TRUE(server.send(view(kAway)));
        // SIGTERM goes out after the 1001st view, while views keep coming; the program must still
        // end with status 1 and the killed line.
        if (i == 1000) {
            ASSERT_TRUE(child.signal(SIGTERM));
        }
    }
    const ProcessResult r = child.wait(kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_TRUE(contains(r.err, "Killed. Exiting trainer...\n")) << r.err;
}

TEST_F(TrainerProgramTest, LongWaitLimitIsHonoured) {
    // A wait limit of 3000000 seconds is accepted; the program must not end early from it.
    startGreeted({"--server_wait_seconds", "3000000"});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(child.running());
    const ProcessResult r = endByReferee();
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
}

TEST_F(TrainerProgramTest, HugeStepLengthStillEndsOnSilence) {
    // A step length far beyond the one-second wait limit. The program must warn and still end on
    // silence.
    const std::string huge = "(server_param (simulator_step 1000000)(slow_down_factor 1000))";
    // Tries both orders: the parameters before the init reply and after it.
    for (const bool before_init_reply : {false, true}) {
        SCOPED_TRACE(before_init_reply);
        StandInServer srv;
        ASSERT_TRUE(srv.start());
        ChildProcess proc;
        ASSERT_NO_FATAL_FAILURE(startToInit(srv, proc, {"--server_wait_seconds", "1"}));
        if (before_init_reply) {
            ASSERT_TRUE(srv.send(huge));
        }
        ASSERT_TRUE(srv.send("(init ok)"));
        if (!before_init_reply) {
            ASSERT_TRUE(srv.send(huge));
        }
        const ProcessResult r = proc.wait(kWait);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(0, r.exit_status);
        EXPECT_TRUE(contains(r.err, "is longer than the wait limit; using [1000]\n")) << r.err;
    }
}

TEST_F(TrainerProgramTest, ForeignDatagramsDoNotKeepASilentServerAlive) {
    startGreeted({"--server_wait_seconds", "1"});
    ProcessResult r;
    {
        // Faster than the loop's interval, so a wait never ends without a datagram.
        orvik_test::ForeignSender foreign(server, 20);
        r = child.wait(kWait);
        EXPECT_TRUE(server.settle(kWait));
    }
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    // None of the foreign datagrams was answered.
    EXPECT_EQ((std::vector<std::string>{"(init (version 13))", "(eye on)"}),
              server.receivedTexts());
}

TEST_F(TrainerProgramTest, AStartThatFailsEndsWithStatusOne) {
    ASSERT_NO_FATAL_FAILURE(startToInit({"--server_wait_seconds", "1"}));
    // The server never answers the init, so the start fails after one second with status 1.
    const ProcessResult silent = child.wait(kWait);
    EXPECT_FALSE(silent.timed_out);
    EXPECT_EQ(1, silent.exit_status);
    EXPECT_TRUE(contains(silent.err, failedStartLine("127.0.0.1", server.port(),
                                                     "no answer to the init within 1 second")))
        << silent.err;

    // The .invalid domain never resolves, so the connection fails.
    const ProcessResult r = orvik_test::runProcess(
        {ORVIK_TRAINER_BIN, "--host", "no-such-host.invalid", "--port", "6001"}, kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_TRUE(
        contains(r.err, failedStartLine("no-such-host.invalid", 6001, "the connection failed")))
        << r.err;
    // A port no server can have is refused with the options, before any connection.
    for (const char* port : {"70000", "0"}) {
        SCOPED_TRACE(port);
        const ProcessResult bad = orvik_test::runProcess(
            {ORVIK_TRAINER_BIN, "--host", "127.0.0.1", "--port", port}, kWait);
        EXPECT_FALSE(bad.timed_out);
        EXPECT_EQ(1, bad.exit_status);
        EXPECT_EQ(std::string("***ERROR*** refused value [") + port +
                      "] of option port: not an integer from 1 to 65535\n"
                      "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[" +
                      port + "]\n",
                  bad.err);
    }
}

TEST_F(TrainerProgramTest, RefusedInitNamesTheServer) {
    ASSERT_NO_FATAL_FAILURE(startToInit({}));
    // A reply other than "(init ok)" refuses the session; the line quotes it and names host and
    // port.
    ASSERT_TRUE(server.send("(init error)"));
    const ProcessResult r = child.wait(kWait);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_TRUE(contains(r.err,
                         "trainer: Failed to init trainer.. init reply message=[(init "
                         "error)]\n" +
                             failedStartLine("127.0.0.1", server.port(),
                                             "the server refused the init: (init error)")))
        << r.err;
}

TEST_F(TrainerProgramTest, ARefusedInitEndsAtOnceWithTheServersWords) {
    // The real server's refusals (a server without its coach mode; the online coach's): the
    // trainer ends at once, well within the wait limit, and quotes the reply.
    for (const std::string reply :
         {"(error connected_offline_coach_without_coach_mode)", "(error no_such_team)"}) {
        SCOPED_TRACE(reply);
        StandInServer refusing;
        ASSERT_TRUE(refusing.start());
        refusing.addReply(R"(^\(init )", {reply});
        const ProcessResult r =
            orvik_test::runProcess(trainerArgs(refusing, {"--server_wait_seconds", "60"}), kWait);
        EXPECT_TRUE(refusing.settle(kWait));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(1, r.exit_status);
        // The exact stderr shows the program ends right after the refusal, with no retry and no
        // further line.
        EXPECT_EQ("trainer: send init\ntrainer: [0, 0] recv " + reply + "\n" +
                      failedStartLine("127.0.0.1", refusing.port(),
                                      "the server refused the init: " + reply),
                  r.err);
        // Only the init went out; nothing was sent after the refusal.
        EXPECT_EQ((std::vector<std::string>{"(init (version 13))"}), refusing.receivedTexts());
    }
}

TEST_F(TrainerProgramTest, TeamNamesThatWouldChangeACommandAreRefused) {
    for (const std::string name :
         {"", "Blue Red", "Blue(", "Blue)", "Bl\"ue", "../Blue", "Bl\tue", "Blue\n(recover)"}) {
        SCOPED_TRACE(name);
        const ProcessResult r = orvik_test::runProcess(trainerArgs(server, {"-t", name}), kWait);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_TRUE(contains(r.err, "trainer: ***ERROR*** refused team name [")) << r.err;
        // One newline means exactly one line on stderr: the refusal and nothing else.
        EXPECT_EQ(1u, occurrences(r.err, "\n")) << r.err;
    }
    // The program must stop before sending anything: no datagram arrives within 200.
    EXPECT_FALSE(server.waitForCount(1, 200));
}

TEST(TrainerProgramStartTest, HelpPrintsBothOptionGroups) {
    const ProcessResult r = orvik_test::runProcess({ORVIK_TRAINER_BIN, "--help"}, kWait);
    // --help ends with status 1 and prints the full option list on stdout, nothing on stderr.
    EXPECT_EQ(1, r.exit_status);
    EXPECT_EQ(
        "\n System options:\n"
        "  --help (=on)" +
            std::string(19, ' ') +
            "print help message. \n"
            "  --trainer-config <Value> (=\"\") specifies trainer config file. \n"
            "\n Trainer options:\n"
            "  --team_name [ -t ] <Value> (=\"ZORLEN_base\")\n"
            "  --version [ -v ] <Value> (=13)\n"
            "  --server_wait_seconds <Value> (=5)\n"
            "  --host [ -h ] <Value> (=\"localhost\")\n"
            "  --port [ -p ] <Value> (=6001)\n"
            "  --compression <Value> (=-1)\n"
            "  --use_eye <Value> (=true)\n"
            "  --use_ear <Value> (=false)\n"
            "\n",
        r.out);
    EXPECT_EQ("", r.err);
}

TEST_F(TrainerProgramTest, UnsupportedVersionsAreRefused) {
    // Above the range, fractional, not a number, and the infinities are all refused before any
    // datagram.
    for (const char* version : {"14", "0.5", "nan", "inf", "-inf"}) {
        const ProcessResult r =
            orvik_test::runProcess(trainerArgs(server, {"--version", version}), kWait);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_EQ(std::string("Unsupported client version: ") + version +
                      " (the trainer supports versions from 1.0 to below 14.0)\n",
                  r.err);
    }
    EXPECT_FALSE(server.waitForCount(1, 200));
}

TEST_F(TrainerProgramTest, UnknownOptionsAreReportedAndTheProgramRuns) {
    ASSERT_NO_FATAL_FAILURE(startToInit({"--foo", "1"}));
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // The unknown option is reported, and the session still starts and ends with status 0.
    EXPECT_TRUE(contains(r.err, "trainer: ***WARNING*** detected unsupported options: --foo 1 \n"))
        << r.err;
}

TEST_F(TrainerProgramTest, ConfigurationFileAndCommandLine) {
    char path[] = "/tmp/orvik_trainer_conf_XXXXXX";
    // mkstemp creates a unique file; the descriptor is closed and the file rewritten through
    // ofstream.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        // The file uses three separator forms: "key : value", "key = value" and "key value".
        file << "host : 127.0.0.1\n"
             << "port = " << server.port() << "\n"
             << "team_name FileTeam\n"
             << "use_ear : true\n";
    }
    // The file gives host and port. -t Blue on the command line wins over the file's FileTeam, as
    // the awaited move names Blue.
    ASSERT_TRUE(child.start({ORVIK_TRAINER_BIN, "--trainer-config", path, "-t", "Blue"}));
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait));
    ASSERT_TRUE(server.send("(init ok)"));
    // use_ear from the file turns on "(ear on)".
    ASSERT_TRUE(server.expect(StandInServer::literal("(ear on)"), kWait));
    ASSERT_TRUE(server.send(serverParam(false)));
    ASSERT_TRUE(server.send(view(kAtBall)));
    ASSERT_TRUE(server.expect(R"(^\(move \(player Blue 1\) )", kWait));
    endByReferee();
    std::remove(path);
}

TEST_F(TrainerProgramTest, RefusedInitReplyEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startToInit({}));
    // An init reply the trainer does not take as success ends the start with status 1 and the
    // reply quoted.
    ASSERT_TRUE(server.send("(reconnect 2)"));
    const ProcessResult r = child.wait(kWait);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_TRUE(
        contains(r.err, "trainer: Failed to init trainer.. init reply message=[(reconnect 2)]\n"))
        << r.err;
}

TEST_F(TrainerProgramTest, KickWaitsWhileOnlyTheRightTeamIsInView) {
    // The Herons stand at x=40, away from the ball, in every step.
    const std::string herons = " ((p \"Herons\" 1) 40 0 0 0 180 0)";
    startGreeted({"-t", "Orcas"});
    ASSERT_TRUE(server.send(serverParam(false)));
    stepWithThink(" ((p \"Orcas\" 1) 0.5 0 0 0 0 0)" + herons);
    for (int i = 0; i < 5; ++i) stepWithThink(herons);
    std::vector<std::string> sent = textsAfterGreeting();
    // With only the right-hand team in view, no kick comes: 5 + 6 as in KickWaitsForTheLeftTeam.
    EXPECT_EQ(5u + 6u, sent.size()) << ::testing::PrintToString(sent);

    stepWithThink(" ((p \"Orcas\" 1) -30 0 0 0 0 0)" + herons);
    endByReferee();
    sent = textsAfterGreeting();
    ASSERT_EQ(5u + 6u + 2u, sent.size()) << ::testing::PrintToString(sent);
    // The kick comes on the first step that shows the Orcas away from the ball.
    EXPECT_EQ(5, readBallMove(sent[11]).n) << sent[11];
}

// The first view with players shows only the right-hand team; the views after it show both.
// The trainer has no team of its own: the first team seen keeps the side it took, and neither
// team is lost in any later view.
TEST_F(TrainerProgramTest, AViewOfOneTeamFirstLosesNoTeamLater) {
    // Only the Herons, marked as goalie, are in the first view with players, so they take the side
    // they are first seen on.
    const std::string herons = " ((p \"Herons\" 1 goalie) 40 0 0 0 180 0)";
    startGreeted({"-t", "Orcas"});
    ASSERT_TRUE(server.send(serverParam(false)));
    stepWithThink(herons);
    for (int i = 0; i < 3; ++i) stepWithThink(" ((p \"Orcas\" 1) -30 0 0 0 0 0)" + herons);
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // The text is matched as the program prints it; any such line would mean a later view was
    // rejected.
    EXPECT_FALSE(contains(r.err, "invalide message")) << r.err;
}

// While the trainer is held (a loaded machine; SIGSTOP here), two other local sources flood
// it with far more than its receive queue holds; the referee's end of the game, sent behind
// the flood, still reaches it, and it ends at once.
TEST_F(TrainerProgramTest, AFloodWhileHeldDoesNotHideTheGameEnd) {
    startGreeted({"--server_wait_seconds", "60"});
    // The flood of 3000 is sent while the program is held; the referee's end comes behind it and
    // must still end the program with status 0.
    const ProcessResult r = endByRefereeBehindAFlood(3000);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status);
    EXPECT_EQ((std::vector<std::string>{"(init (version 13))", "(eye on)"}),
              server.receivedTexts());
}

namespace {

std::size_t countText(const std::vector<std::string>& texts, const std::string& text) {
    // Counts exact matches only.
    std::size_t n = 0;
    for (const std::string& t : texts) n += t == text ? 1 : 0;
    return n;
}

// The drill's kick: the ball moved with a velocity.
bool isKick(const std::string& text) {
    const Move m = readBallMove(text);
    // The placement "(move (ball) 0 0 0 0 0)" also parses to n=5 but has zero velocity, so it is
    // not a kick.
    return m.n == 5 && (m.b != 0.0 || m.c != 0.0);
}

}  // namespace

// The right-hand team alone on the field (the left team's players have left): the trainer asks
// the server for its teams once, the server names both, and the drill does not kick until a
// left-team player is on the field; then it does.
TEST_F(TrainerProgramTest, TheRightTeamAloneGetsNoKickUntilTheLeftTeamComes) {
    server.answerTeamNames("Orcas", "Herons");
    const std::string herons_away = " ((p \"Herons\" 1) 40 0 0 0 180 0)";
    startGreeted({"-t", "Herons"});
    ASSERT_TRUE(server.send(serverParam(false)));
    stepWithThink(" ((p \"Herons\" 1) 0.5 0 0 0 180 0)");
    for (int i = 0; i < 6; ++i) stepWithThink(herons_away);
    std::vector<std::string> sent = server.receivedTexts();
    // The program asks for the team names only once, not at every step.
    EXPECT_EQ(1u, countText(sent, "(team_names)")) << ::testing::PrintToString(sent);
    // The drill is set up only once; a restart at each step would give more "(say move player)"s.
    EXPECT_EQ(1u, countText(sent, "(say move player)")) << ::testing::PrintToString(sent);
    for (const std::string& s : sent) EXPECT_FALSE(isKick(s)) << s;

    stepWithThink(" ((p \"Orcas\" 1) -30 0 0 0 0 0)" + herons_away);
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    sent = server.receivedTexts();
    EXPECT_EQ(1u, countText(sent, "(team_names)"));
    ASSERT_GE(sent.size(), 2u);
    // The kick is the second-last text, followed by the "(done)" of the same step.
    EXPECT_TRUE(isKick(sent[sent.size() - 2])) << ::testing::PrintToString(sent);
    EXPECT_EQ("(done)", sent.back());
    // The program prints the server's answer on stdout, and stderr shows no parse error for it.
    EXPECT_TRUE(contains(r.out, "recv (ok team_names (team l Orcas) (team r Herons))\n")) << r.out;
    EXPECT_FALSE(contains(r.err, "parse error")) << r.err;
}

// A team name given in the wrong case: the field holds "Orcas", the trainer was told "orcas".
// The drill restarts at every step as before; one warning line says why.
TEST_F(TrainerProgramTest, ATeamThatIsNotOnTheFieldIsReportedOnce) {
    startGreeted({"-t", "orcas"});
    ASSERT_TRUE(server.send(serverParam(false)));
    for (int i = 0; i < 5; ++i) {
        stepWithThink(" ((p \"Orcas\" 1) 0.5 0 0 0 0 0) ((p \"Herons\" 1) 40 0 0 0 180 0)");
    }
    const ProcessResult r = endByReferee();
    EXPECT_EQ(0, r.exit_status);
    // The field holds "Orcas", not "orcas", so the drill restarts at every one of the five steps.
    EXPECT_EQ(5u, countText(textsAfterGreeting(), "(say move player)"));
    EXPECT_EQ(1u, occurrences(r.err,
                              "trainer: ***WARNING*** no player of team_name (orcas) is on the "
                              "field: the drill cannot move its player 1.\n"))
        << r.err;
    // The one warning is the only warning line in the whole session.
    EXPECT_EQ(1u, occurrences(r.err, "***WARNING***")) << r.err;
}
