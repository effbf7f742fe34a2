// How both programs read the server's reply to their init, and how they print the server's
// words: only their own port's accept begins a session, an accept of another kind of port ends
// the start with a "(bye)" to that port, and no line hands a terminal the server's raw bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/program_session.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::ProcessResult;
using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;

namespace {

const int kWait = orvik_test::kEventWait;

// One of the two programs: its command line against a server, its init, the head of its lines
// and its own accept.
struct Program {
    const char* name;
    std::vector<std::string> (*args)(const StandInServer& server);
    const char* init;
    const char* prefix;
    const char* accept;
    const char* time_over;
    // The line that shows an init reply the program does not take: head, the reply, tail.
    const char* reply_head;
    const char* reply_tail;
};

std::vector<std::string> coachArgs(const StandInServer& server) {
    return {ORVIK_COACH_BIN,
            "-t",
            "Orcas",
            "--host",
            "127.0.0.1",
            "--port",
            std::to_string(server.port()),
            "--server_wait_seconds",
            "60"};
}

std::vector<std::string> trainerArgs(const StandInServer& server) {
    return {ORVIK_TRAINER_BIN,       "--host", "127.0.0.1", "--port", std::to_string(server.port()),
            "--server_wait_seconds", "60"};
}

const Program kCoach = {"coach",
                        coachArgs,
                        "(init Orcas (version 13))",
                        "Orcas coach: ",
                        "(init l ok)",
                        "(hear 0 referee time_over)",
                        "Orcas coach: [-1, 0] received unexpected init message. ",
                        ""};
const Program kTrainer = {"trainer",
                          trainerArgs,
                          "(init (version 13))",
                          "trainer: ",
                          "(init ok)",
                          "(hear referee 0 time_over)",
                          "trainer: Failed to init trainer.. init reply message=[",
                          "]"};

std::string replyLine(const Program& program, const std::string& reply) {
    return program.reply_head + reply + program.reply_tail + "\n";
}

std::string failedStartLine(const Program& program, int port, const std::string& reason) {
    return std::string(program.prefix) +
           "***ERROR*** no session with the server at host 127.0.0.1 port " + std::to_string(port) +
           ": " + reason + "\n";
}

// Runs the program against a stand-in that answers its init with reply; how it ended, once all
// it sent is recorded in *server.
ProcessResult runAnswered(const Program& program, StandInServer& server, const std::string& reply) {
    EXPECT_TRUE(server.start());
    server.addReply(R"(^\(init )", {reply});
    const ProcessResult r = orvik_test::runProcess(program.args(server), kWait);
    EXPECT_TRUE(server.settle(kWait));
    EXPECT_FALSE(r.timed_out);
    return r;
}

// True when the text holds a byte that a terminal takes as a control (a line feed excepted).
bool holdsControlBytes(const std::string& text) {
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
    }
    return false;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type begin = 0;
    while (begin < text.size()) {
        const std::string::size_type end = text.find('\n', begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

// Only the whole accept of the program's own port begins a session: a reply that merely begins
// like one is a refusal, quoted in the failed-start line, and nothing follows the init.
TEST(InitReplyTest, OnlyTheWholeAcceptOfTheOwnPortBeginsASession) {
    const struct {
        const Program* program;
        const char* reply;
        const char* first_line;
    } cases[] = {
        {&kCoach, "(init l okay)",
         "Orcas coach: [-1, 0] received unexpected init message. (init l okay)\n"},
        {&kCoach, "(init r ok)(eye on)",
         "Orcas coach: [-1, 0] received unexpected init message. (init r ok)(eye on)\n"},
        {&kTrainer, "(init okay)",
         "trainer: Failed to init trainer.. init reply message=[(init okay)]\n"},
        {&kTrainer, "(init ok) x",
         "trainer: Failed to init trainer.. init reply message=[(init ok) x]\n"},
        {&kCoach, "(reconnect l before_kick_off)",
         "Orcas coach: [-1, 0] received unexpected init message. (reconnect l before_kick_off)\n"},
        {&kTrainer, "(reconnect 3)",
         "trainer: Failed to init trainer.. init reply message=[(reconnect 3)]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        StandInServer server;
        const ProcessResult r = runAnswered(*c.program, server, c.reply);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_TRUE(contains(
            r.err,
            c.first_line + failedStartLine(*c.program, server.port(),
                                           std::string("the server refused the init: ") + c.reply)))
            << r.err;
        EXPECT_EQ((std::vector<std::string>{c.program->init}), server.receivedTexts());
    }
}

// A port for another kind of client accepted the program: it shows the reply, says "(bye)" to
// the port that accepted it (the reply port), so that the server need not keep a client that is
// gone, and its failed-start line names the kind of port that answered and the port the program
// needs.
TEST(InitReplyTest, AnAcceptOfAnotherKindOfPortIsLeftWithABye) {
    const struct {
        const Program* program;
        const char* reply;
        const char* reason;
    } cases[] = {
        {&kCoach, "(init ok)",
         "the port answered as the trainer's port; the online coach's port is 6002"},
        {&kCoach, "(init l 1 before_kick_off)",
         "the port answered as a player's port; the online coach's port is 6002"},
        {&kTrainer, "(init l ok)",
         "the port answered as the online coach's port; the trainer's port is 6001"},
        {&kTrainer, "(init r 11 play_on)",
         "the port answered as a player's port; the trainer's port is 6001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        StandInServer server;
        const ProcessResult r = runAnswered(*c.program, server, c.reply);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_TRUE(contains(r.err, replyLine(*c.program, c.reply) +
                                        failedStartLine(*c.program, server.port(), c.reason)))
            << r.err;
        const std::vector<ReceivedDatagram> received = server.received();
        ASSERT_EQ(2u, received.size()) << r.err;
        EXPECT_EQ(c.program->init, received[0].text);
        EXPECT_EQ(server.port(), received[0].local_port);
        EXPECT_EQ("(bye)", received[1].text);
        EXPECT_EQ(server.replyPort(), received[1].local_port);
    }
}

// Starts the program against the server and answers its init with its own accept; returns
// after its "(eye on)".
void startInSession(const Program& program, StandInServer& server, ChildProcess& child) {
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(child.start(program.args(server)));
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.accept));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait));
}

// Once the session has begun, an init reply from the server's port that is not the program's
// accept (another kind of port's accept among them) answers nothing the program sent: the
// session ends as a failure, with the reply's line, status 1 and the coach's one "(bye)" to the
// reply port; it is no failed start (no "no session" line, no "(bye)" from the trainer).
TEST(InitReplyTest, AnInitReplyInsideTheSessionEndsItAsAFailure) {
    const struct {
        const Program* program;
        const char* reply;
    } cases[] = {
        {&kCoach, "(init xyz)"},
        {&kCoach, "(init ok)"},
        {&kCoach, "(init l okay)"},
        {&kCoach, "(init r 3 before_kick_off)"},
        {&kCoach, "(init r ok)"},
        {&kTrainer, "(init xyz)"},
        {&kTrainer, "(init l ok)"},
        {&kTrainer, "(init l okay)"},
        {&kTrainer, "(init r 11 play_on)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.reply);
        StandInServer server;
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(startInSession(*c.program, server, child));
        ASSERT_TRUE(server.send(c.reply));
        const ProcessResult r = child.wait(kWait);
        EXPECT_TRUE(server.settle(kWait));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(1, r.exit_status) << r.err;
        std::vector<std::string> lines = {replyLine(*c.program, c.reply)};
        lines.back().pop_back();
        if (c.program == &kTrainer) lines.insert(lines.begin(), "trainer: send init");
        EXPECT_EQ(lines, linesOf(r.err));
        const std::vector<ReceivedDatagram> received = server.received();
        std::vector<std::string> texts;
        for (const ReceivedDatagram& d : received) texts.push_back(d.text);
        std::vector<std::string> expected = {c.program->init, "(eye on)"};
        if (c.program == &kCoach) expected.push_back("(bye)");
        ASSERT_EQ(expected, texts);
        for (std::size_t i = 1; i < received.size(); ++i) {
            EXPECT_EQ(server.replyPort(), received[i].local_port) << received[i].text;
        }
    }
}

// The program's own accept once more inside the session (the coach's with the same side): a
// warning, no second greeting, and the session goes on to its ordinary end.
TEST(InitReplyTest, TheSameAcceptAgainChangesNothing) {
    for (const Program* program : {&kCoach, &kTrainer}) {
        SCOPED_TRACE(program->name);
        StandInServer server;
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(startInSession(*program, server, child));
        ASSERT_TRUE(server.send(program->accept));
        ASSERT_TRUE(server.send(program->time_over));
        const ProcessResult r = child.wait(kWait);
        EXPECT_TRUE(server.settle(kWait));
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(0, r.exit_status) << r.err;
        EXPECT_TRUE(contains(r.err, std::string("***WARNING*** ignored a second init reply. ") +
                                        program->accept + "\n"))
            << r.err;
        std::vector<std::string> expected = {program->init, "(eye on)"};
        if (program == &kCoach) expected.push_back("(bye)");
        EXPECT_EQ(expected, server.receivedTexts());
    }
}

// A "(reconnect ...)" inside the coach's session is no init reply: the coach prints it as a
// message it does not take, and the session goes on to its ordinary end.
TEST(InitReplyTest, AReconnectInsideTheCoachsSessionEndsNothing) {
    StandInServer server;
    ChildProcess child;
    ASSERT_NO_FATAL_FAILURE(startInSession(kCoach, server, child));
    ASSERT_TRUE(server.send("(reconnect l before_kick_off)"));
    ASSERT_TRUE(server.send(kCoach.time_over));
    const ProcessResult r = child.wait(kWait);
    EXPECT_TRUE(server.settle(kWait));
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status) << r.err;
    EXPECT_EQ((std::vector<std::string>{"Orcas coach: [-1, 0] received unsupported Message : "
                                        "[(reconnect l before_kick_off)]"}),
              linesOf(r.err));
    EXPECT_EQ((std::vector<std::string>{kCoach.init, "(eye on)", "(bye)"}), server.receivedTexts());
}

// A reply to the init that would drive a terminal (escapes that clear the screen and set the
// title, a line break) and is 10 KB long: every line quoting it is escaped and cut, so standard
// error holds exactly the program's own lines.
TEST(InitReplyTest, ARefusalReachesTheTerminalEscapedAndCut) {
    const std::string hostile = "\x1b[2J\x1b]0;owned\x07\nline";
    const std::string tail(10 * 1024, 'x');
    // The quoted part: the first 128 bytes, escaped, then "...".
    const auto quoted = [&](const std::string& head) {
        const std::string raw = head + hostile;
        return head + "\\x1b[2J\\x1b]0;owned\\x07\\x0aline" + std::string(128 - raw.size(), 'x') +
               "...";
    };
    const struct {
        const Program* program;
        std::string reply;
        std::vector<std::string> lines;
    } cases[] = {
        {&kCoach,
         "(error " + hostile + tail + ")",
         {"Orcas coach: [-1, 0] recv " + quoted("(error "),
          "Orcas coach: ***ERROR*** no session with the server at host 127.0.0.1 port PORT: the "
          "server refused the init: " +
              quoted("(error ")}},
        {&kCoach,
         "(init " + hostile + tail + ")",
         {"Orcas coach: [-1, 0] received unexpected init message. " + quoted("(init "),
          "Orcas coach: ***ERROR*** no session with the server at host 127.0.0.1 port PORT: the "
          "server refused the init: " +
              quoted("(init ")}},
        {&kTrainer,
         "(error " + hostile + tail + ")",
         {"trainer: send init", "trainer: [0, 0] recv " + quoted("(error "),
          "trainer: ***ERROR*** no session with the server at host 127.0.0.1 port PORT: the "
          "server refused the init: " +
              quoted("(error ")}},
        {&kTrainer,
         "(init " + hostile + tail + ")",
         {"trainer: send init",
          "trainer: Failed to init trainer.. init reply message=[" + quoted("(init ") + "]",
          "trainer: ***ERROR*** no session with the server at host 127.0.0.1 port PORT: the "
          "server refused the init: " +
              quoted("(init ")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program->name) + " " + c.reply.substr(0, 7));
        StandInServer server;
        const ProcessResult r = runAnswered(*c.program, server, c.reply);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_FALSE(holdsControlBytes(r.err));
        std::vector<std::string> expected = c.lines;
        std::string& last = expected.back();
        last.replace(last.find("PORT"), 4, std::to_string(server.port()));
        EXPECT_EQ(expected, linesOf(r.err));
        EXPECT_FALSE(holdsControlBytes(r.out));
    }
}

// Within a session the server's words are escaped on every line that prints them, on both
// streams, and printed whole; the line feed that ends a reply is no part of the line. The
// coach's hearing (a sender it cannot read, a ball message it cannot decode) is among them.
TEST(InitReplyTest, TheServersWordsInASessionAreEscaped) {
    const std::string hostile = "\x1b[2J\x1b]0;owned\x07\nline";
    const std::string escaped = "\\x1b[2J\\x1b]0;owned\\x07\\x0aline";
    // Long, within the client's receive buffer.
    const std::string long_tail(4 * 1024, 'y');
    // Messages whose readers print a part of them: a view without its ball, a parameter the
    // agents do not know, a player type that cannot be read.
    const std::vector<std::string> readers = {
        "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) " + hostile + ")",
        "(server_param (" + hostile + " 1))",
        "(server_param (synch_mode " + hostile + ")(slow_down_factor " + hostile + "))",
        "(player_type (id " + hostile + "))",
    };
    const std::string view_line = " ***ERROR*** invalide message(2)  " + escaped + ")]";
    const std::string param_line =
        "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. name=[" + escaped +
        "] value=[1]";
    const std::string type_line = "PlayerType id read error. (player_type (id " + escaped + "))";
    const struct {
        const Program* program;
        std::vector<std::string> sent;
        std::vector<std::string> err_lines;
        std::vector<std::string> out_lines;
    } cases[] = {
        {&kCoach,
         {"(warning " + hostile + ")\n", "(" + hostile + long_tail + ")",
          "(ok team_names (team l Orcas))\n", "(ok eye " + hostile + ")",
          "(hear 0 (p" + hostile + ")", "(hear 0 (p \"Orcas\" 2) \"b" + hostile + "\")"},
         {"Orcas coach: [-1, 0] recv (warning " + escaped + ")",
          "Orcas coach: [-1, 0] received unsupported Message : [(" + escaped + long_tail + ")]",
          view_line, param_line, type_line,
          " ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. [(hear "
          "0 (p" +
              escaped + ")]",
          " ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. "
          "[\\x1b[2J\\x1b]",
          "***ERROR*** BallMessageParser::parse() Failed to decode ball [" + escaped + "]"},
         {"Orcas coach: [-1, 0] recv (ok team_names (team l Orcas))",
          "Orcas coach: [-1, 0] recv (ok eye " + escaped + ")"}},
        {&kTrainer,
         {"(warning " + hostile + ")\n", "(" + hostile + long_tail + ")",
          "(ok team_names (team l Orcas))\n", "(ok ear " + hostile + ")"},
         {"trainer: [0, 0] recv (warning " + escaped + ")",
          "trainer:[0, 0] received unsupported Message : [(" + escaped + long_tail + ")]",
          view_line, param_line, type_line},
         {"trainer: [0, 0] recv (ok team_names (team l Orcas))",
          "trainer: [0, 0] recv (ok ear " + escaped + ")"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program->name);
        StandInServer server;
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(startInSession(*c.program, server, child));
        for (const std::string& msg : c.sent) {
            ASSERT_TRUE(server.send(msg));
        }
        for (const std::string& msg : readers) {
            ASSERT_TRUE(server.send(msg));
        }
        ASSERT_TRUE(server.send(c.program->time_over));
        const ProcessResult r = child.wait(kWait);
        EXPECT_EQ(0, r.exit_status) << r.err;
        EXPECT_FALSE(holdsControlBytes(r.err));
        EXPECT_FALSE(holdsControlBytes(r.out));
        for (const std::string& line : c.err_lines) {
            EXPECT_TRUE(contains(r.err, line + "\n"))
                << line.substr(0, 60) << "\n"
                << r.err.substr(r.err.size() > 1500 ? r.err.size() - 1500 : 0);
        }
        for (const std::string& line : c.out_lines) {
            EXPECT_TRUE(contains(r.out, line + "\n")) << line.substr(0, 60) << "\n"
                                                      << r.out.substr(0, 2000);
        }
    }
}
