/*
 * Tests for the agent support helpers: the checks on client versions, compression replies, team
 * names and init replies; the conversion of seconds to milliseconds; the step of the agent's game
 * time; and the lines printed for failed starts. The second half runs readAgentOptions over a
 * coach's or a trainer's options through readOptions. That helper fills a parameter map from the
 * configuration, so values that are taken land in the configuration itself. Each test then checks
 * the returned flag, the exact standard-error text and the stored values.
 */
#include "orvik/common/agent_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "orvik/coach/coach_config.h"
#include "orvik/common/basic_client.h"
#include "orvik/net/basic_socket.h"
#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/param_map.h"
#include "orvik/trainer/trainer_config.h"
#include "support/captured_output.h"
#include "support/guards.h"

namespace {

// readAgentOptions over the options of one program (its configuration's map) from a command
// line; gives the result and what it printed on standard error.
struct OptionsRead {
    // What readAgentOptions returned: true when the options were taken and the program may go on.
    bool ok;
    // Everything written to standard error during the call, compared whole by the tests.
    std::string err;
};

// Config is changed in place: createParamMap binds the map to its members, so the caller reads the
// values taken through its getters afterwards.
template <class Config>
OptionsRead readOptions(Config& config, const std::vector<std::string>& args) {
    // "program" stands as argv[0]. The pointers point into args, which outlives the whole call.
    std::vector<const char*> argv = {"program"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    orvik::CmdLineParser cmd_parser(static_cast<int>(argv.size()), argv.data());
    orvik::ParamMap map("Options");
    // The map is filled from the configuration before reading, so a refused value never reaches
    // the configuration and its default stays.
    config.createParamMap(map);
    // The capture starts right before the call, so err holds only what readAgentOptions printed,
    // and it is read before the capture ends.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    OptionsRead r;
    // "program-config" is the option that names the configuration file, given below as
    // "--program-config PATH".
    r.ok = orvik::readAgentOptions(cmd_parser, "program-config", "", map);
    r.err = captured.err();
    return r;
}

// The words a boolean option takes, as quoted in its refusal line. "On" and "True" are refused
// below, so the match is case-sensitive.
const char* const kBoolWords = "one of true, on, 1, yes, false, off, 0, no";

TEST(AgentSupportTest, SupportedClientVersions) {
    // Versions from 1 up to, but not including, 14 are supported: 13.999 is taken and 14.0 is not.
    // Infinities and NaN are refused as well, so a NaN, which fails every comparison, must still
    // fall on the refused side.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double version;
        bool supported;
    } cases[] = {
        {1.0, true},   {13.0, true}, {13.999, true}, {0.999, false},        {14.0, false},
        {-1.0, false}, {inf, false}, {-inf, false},  {std::nan(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvik::isSupportedClientVersion(c.version), c.supported) << c.version;
    }
}

TEST(AgentSupportTest, CompressionReplies) {
    // well_formed: the text reads as a level; it is taken only by an agent that asked for it.
    const struct {
        const char* msg;
        bool well_formed;
        int level;
    } cases[] = {
        {"(ok compression 6)", true, 6},           {"(ok compression 1)", true, 1},
        {"(ok compression 9)\n", true, 9},         {"(ok compression 0)", true, 0},
        {"(ok compression -1)", false, 0},         {"(ok compression 10)", false, 0},
        {"(ok compression 6abc)", false, 0},       {"(ok compression 6)x", false, 0},
        {"(ok compression 4294967297)", false, 0}, {"(ok compression 1e308)", false, 0},
        {"(ok compression +6)", false, 0},         {"(ok compression  6)", false, 0},
        {"(ok compression 6", false, 0},           {"(ok compression )", false, 0},
        {"(ok compressio 6)", false, 0},
    };
    // Each reply is tried with three requests that name no level and with every level from 1 to 9.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        // Asked for none (0, or outside 1 to 9): no reply is taken, whatever level it names.
        for (const int requested : {0, -1, 10}) {
            // -7 is a marker. level is written only when the reply is taken, so a refusal must
            // leave it at -7.
            int level = -7;
            EXPECT_FALSE(orvik::readCompressionReply(c.msg, requested, &level)) << requested;
            EXPECT_EQ(-7, level);
        }
        // Asked for a level: only a well-formed reply of that level.
        for (int requested = 1; requested <= 9; ++requested) {
            int level = -7;
            // For example, "(ok compression 6)" is taken only when 6 was asked for. "(ok
            // compression 0)" is well formed but never taken, because 0 is never a requested
            // level.
            const bool taken = c.well_formed && c.level == requested;
            EXPECT_EQ(taken, orvik::readCompressionReply(c.msg, requested, &level)) << requested;
            EXPECT_EQ(taken ? requested : -7, level) << requested;
        }
    }
    int level = -7;
    // A null reply is refused even with a valid request, and level is left alone.
    EXPECT_FALSE(orvik::readCompressionReply(nullptr, 6, &level));
    EXPECT_TRUE(orvik::isRequestedCompression(1));
    EXPECT_TRUE(orvik::isRequestedCompression(9));
    EXPECT_FALSE(orvik::isRequestedCompression(0));
    EXPECT_FALSE(orvik::isRequestedCompression(10));
}

// The allowed examples use letters, digits, '-', '_' and '.'. Whitespace, parentheses, quotes,
// '/', DEL and control bytes are refused, and so is the empty name.
TEST(AgentSupportTest, SafeTeamNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Orcas", true}, {"team-1_x.y", true}, {"", false},      {"a b", false},
        {"a\tb", false}, {"a(b", false},       {"a)b", false},   {"a\"b", false},
        {"../x", false}, {"a\nb", false},      {"a\x7f", false}, {"a\x01", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvik::isSafeTeamName(c.name), c.safe) << c.name;
    }
}

// The result is wider than int: 3000000 s gives 3000000000 ms, past INT_MAX (2147483647), and
// INT_MAX seconds gives 2147483647000.
TEST(AgentSupportTest, SecondsToMSecDoesNotOverflow) {
    EXPECT_EQ(orvik::secondsToMSec(5), 5000);
    EXPECT_EQ(orvik::secondsToMSec(3000000), 3000000000LL);
    EXPECT_EQ(orvik::secondsToMSec(std::numeric_limits<int>::max()), 2147483647000LL);
}

// A text shorter than its prefix is false, so nothing is read past its end. An empty prefix
// matches any text, the empty one included.
TEST(AgentSupportTest, PrefixesCompareTheWholePrefix) {
    EXPECT_TRUE(orvik::startsWith("(think)", "(think)"));
    EXPECT_TRUE(orvik::startsWith("(ok say) x", "(ok "));
    EXPECT_FALSE(orvik::startsWith("(thin", "(think)"));
    EXPECT_FALSE(orvik::startsWith("", "("));
    EXPECT_TRUE(orvik::startsWith("", ""));
}

TEST(AgentSupportTest, AgentTimeRule) {
    using orvik::GameTime;
    using orvik::TimeStep;
    // kMax checks the edges. From cycle kMax, a cycle of -kMax - 1 is out of order and not a wrap.
    // At the same stopped cycle with a second part of kMax, the result is Unchanged, so the second
    // part is not raised past kMax.
    const long kMax = std::numeric_limits<long>::max();
    const struct {
        GameTime before;
        long cycle;
        bool stopped, view;
        TimeStep step;
        GameTime after;
    } cases[] = {
        {{0, 0}, 0, true, true, TimeStep::StoppedStep, {0, 1}},
        {{0, 3}, 0, true, false, TimeStep::Unchanged, {0, 3}},
        {{5, 2}, 6, true, true, TimeStep::Resumed, {6, 0}},
        {{5, 2}, 8, true, false, TimeStep::ResumedOutOfOrder, {8, 0}},
        {{5, 2}, 4, true, true, TimeStep::ResumedOutOfOrder, {4, 0}},
        {{kMax, 0}, -kMax - 1, true, true, TimeStep::ResumedOutOfOrder, {-kMax - 1, 0}},
        {{7, 0}, 8, false, true, TimeStep::NewCycle, {8, 0}},
        {{8, 2}, 8, false, true, TimeStep::SameCycle, {8, 0}},
        {{3, kMax}, 3, true, true, TimeStep::Unchanged, {3, kMax}},
    };
    // Each case starts from its own copy of before. advanceAgentTime changes it in place and
    // returns which kind of step it was. Worked case: {5, 2} with cycle 6, stopped and a view, is
    // Resumed and becomes {6, 0}. With cycle 8 and no view, it is ResumedOutOfOrder, because it is
    // more than one cycle ahead.
    for (const auto& c : cases) {
        GameTime t = c.before;
        EXPECT_EQ(orvik::advanceAgentTime(&t, c.cycle, c.stopped, c.view), c.step) << c.cycle;
        EXPECT_EQ(t, c.after) << c.cycle;
    }
}

TEST(AgentSupportTest, ARefusedInitQuotesTheServersReplyHarmlessly) {
    const std::string head = "the server refused the init: ";
    // "(error " has 7 characters, so this text has 7 + 120 + 1 = 128. The assertion ties it to
    // MAX_QUOTED_REPLY: a reply of 128 is quoted whole, and one of 129 is cut to 128 with "..."
    // added.
    const std::string longest = "(error " + std::string(120, 'x') + ")";
    ASSERT_EQ(orvik::MAX_QUOTED_REPLY, longest.size());
    const struct {
        std::string reply;
        std::string quoted;
    } cases[] = {
        {"(error no_such_team)", "(error no_such_team)"},
        {"(error connected_offline_coach_without_coach_mode)\n",
         "(error connected_offline_coach_without_coach_mode)"},
        {"(error \x1b]0;owned\x07)", "(error \\x1b]0;owned\\x07)"},
        {"(error a\nb) \r\n\t ", "(error a\\x0ab)"},
        {longest, longest},
        {longest + "y", longest + "..."},
        {std::string(200, '\x01'), orvik::printable(std::string(128, '\x01')) + "..."},
        {"", ""},
    };
    // Trailing whitespace is dropped before quoting ("(error a\nb) \r\n\t " gives "(error
    // a\x0ab)"), and control bytes appear as lowercase \xNN. The 200-byte case is cut at 128 bytes
    // before escaping, so the limit counts the reply's bytes and not the length of the escaped
    // text.
    for (const auto& c : cases) {
        EXPECT_EQ(head + c.quoted, orvik::refusedInitReason(c.reply)) << c.quoted;
    }
}

TEST(AgentSupportTest, LinesForFailedStarts) {
    // The host is printed escaped, like the server's reply, because it comes straight from the
    // command line.
    EXPECT_EQ(orvik::noSessionMessage("127.0.0.1", 6002, "the init was refused"),
              "no session with the server at host 127.0.0.1 port 6002: the init was refused");
    // A host from the command line reaches the terminal escaped.
    EXPECT_EQ(orvik::noSessionMessage("a\x1b[2J\nb", 6001, "the connection failed"),
              "no session with the server at host a\\x1b[2J\\x0ab port 6001: the connection "
              "failed");
}

TEST(AgentSupportTest, InitReplies) {
    using orvik::InitReply;
    const struct {
        const char* reply;
        InitReply kind;
        orvik::SideID side;  // NEUTRAL: left as it was
    } cases[] = {
        {"(init l ok)", InitReply::OnlineCoach, orvik::LEFT},
        {"(init r ok)\n", InitReply::OnlineCoach, orvik::RIGHT},
        {"(init r ok) \t\r\n", InitReply::OnlineCoach, orvik::RIGHT},
        {"(init ok)", InitReply::Trainer, orvik::NEUTRAL},
        {"(init ok)\n", InitReply::Trainer, orvik::NEUTRAL},
        {"(init l 1 before_kick_off)", InitReply::Player, orvik::LEFT},
        {"(init r 11 play_on)\n", InitReply::Player, orvik::RIGHT},
        {"(init l 2 free_kick_l)", InitReply::Player, orvik::LEFT},
        {"(init l okay)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l ok)x", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l ok) )", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l ok", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init x ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init L ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init lok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init okay)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init ok)(init ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init ok )", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init  l ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 123 play_on)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 )", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 Play_On)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l x play_on)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 play_on", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 play_on) x", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init ", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(error no_such_team)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(reconnect l 1 play_on)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"", InitReply::NotAccepted, orvik::NEUTRAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // side starts at NEUTRAL. A trainer's reply and every refused reply must leave it there,
        // and only a coach's or a player's reply sets it.
        orvik::SideID side = orvik::NEUTRAL;
        // Parsing is strict. It takes single spaces, a lowercase l or r, a one- or two-digit
        // number, a lowercase play mode and nothing after the ')' but whitespace. So "(init  l
        // ok)", "(init L ok)", "(init l 123 play_on)" and "(init l ok) )" are all NotAccepted.
        EXPECT_EQ(c.kind, orvik::readInitReply(c.reply, &side));
        EXPECT_EQ(c.side, side);
        // A null side pointer is allowed and gives the same kind; nothing is written through it.
        EXPECT_EQ(c.kind, orvik::readInitReply(c.reply, nullptr));
    }
    // A null reply is NotAccepted.
    EXPECT_EQ(InitReply::NotAccepted, orvik::readInitReply(nullptr, nullptr));
}

TEST(AgentSupportTest, WrongPortReasons) {
    using orvik::InitReply;
    // The first argument is what the port answered as, the second is the program's own kind, and
    // the third is the port printed as the right one. The 16001 case shows that the number is
    // passed through as given.
    EXPECT_EQ("the port answered as the trainer's port; the online coach's port is 6002",
              orvik::wrongPortReason(InitReply::Trainer, InitReply::OnlineCoach, 6002));
    EXPECT_EQ("the port answered as a player's port; the online coach's port is 6002",
              orvik::wrongPortReason(InitReply::Player, InitReply::OnlineCoach, 6002));
    EXPECT_EQ("the port answered as the online coach's port; the trainer's port is 6001",
              orvik::wrongPortReason(InitReply::OnlineCoach, InitReply::Trainer, 6001));
    EXPECT_EQ("the port answered as a player's port; the trainer's port is 16001",
              orvik::wrongPortReason(InitReply::Player, InitReply::Trainer, 16001));
}

}  // namespace

// A value that does not read as its option's type, or lies outside its range, is refused with
// the same line whatever the option and the program, and the options are not taken: the
// program stops. The option keeps its default.
TEST(AgentSupportTest, BadOptionValuesAreRefusedAlike) {
    const struct {
        bool coach;  // the program: the coach or the trainer
        const char* option;
        const char* value;
        // The wording after "not " in the refusal line for this option's type or range.
        const char* expected;
    } cases[] = {
        {true, "port", "abc", "an integer from 1 to 65535"},
        {false, "port", "abc", "an integer from 1 to 65535"},
        {true, "port", "0", "an integer from 1 to 65535"},
        {false, "port", "65536", "an integer from 1 to 65535"},
        {false, "port", "-6001", "an integer from 1 to 65535"},
        {true, "server_wait_seconds", "abc", "an integer of 1 or more"},
        {true, "server_wait_seconds", "-1", "an integer of 1 or more"},
        {false, "server_wait_seconds", "0", "an integer of 1 or more"},
        {false, "server_wait_seconds", "5s", "an integer of 1 or more"},
        {true, "interval_msec", "0", "an integer of 10 or more"},
        {true, "interval_msec", "9", "an integer of 10 or more"},
        {true, "max_team_graphic_per_cycle", "-1", "an integer of 0 or more"},
        {true, "compression", "x", "an integer"},
        {false, "compression", "1.5", "an integer"},
        {true, "version", "abc", "a number"},
        {false, "version", "13x", "a number"},
        {true, "use_eye", "maybe", kBoolWords},
        {false, "use_ear", "On", kBoolWords},
        {true, "hear_say", "", kBoolWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.coach ? "coach " : "trainer ") + c.option + " [" + c.value +
                     "]");
        // Both configurations are built fresh in each case but only one is read. The checks below
        // on both therefore also show that a refusal of one option leaves port and wait at their
        // defaults.
        orvik::CoachConfig coach;
        orvik::TrainerConfig trainer;
        // The value is given as the next argument, so even the empty value of hear_say is one
        // argument and is refused.
        const std::vector<std::string> args = {std::string("--") + c.option, c.value};
        const OptionsRead r = c.coach ? readOptions(coach, args) : readOptions(trainer, args);
        EXPECT_FALSE(r.ok);
        // Each refusal prints two lines: the option's own line, naming the accepted form, and then
        // the parser's general invalid-value line.
        EXPECT_EQ(std::string("***ERROR*** refused value [") + c.value + "] of option " + c.option +
                      ": not " + c.expected + "\n***ERROR*** CmdLineParser. Invalid value. name=[" +
                      c.option + "] value=[" + c.value + "]\n",
                  r.err);
        EXPECT_EQ(orvik::CoachConfig::DEFAULT_RCSSSERVER_PORT, coach.port());
        EXPECT_EQ(orvik::TrainerConfig::DEFAULT_RCSSSERVER_PORT, trainer.port());
        EXPECT_EQ(orvik::CoachConfig::DEFAULT_SERVER_WAIT_SECONDS, coach.serverWaitSeconds());
        EXPECT_EQ(orvik::TrainerConfig::DEFAULT_SERVER_WAIT_SECONDS, trainer.serverWaitSeconds());
    }
    // The edges of the ranges are taken.
    orvik::CoachConfig coach;
    // compression -1 is taken even though isRequestedCompression(-1) is false. The option takes
    // any integer, and -1 simply asks for no compression.
    EXPECT_TRUE(
        readOptions(coach, {"--port", "65535", "--server_wait_seconds", "1", "--interval_msec",
                            "10", "--max_team_graphic_per_cycle", "0", "--compression", "-1"})
            .ok);
    EXPECT_EQ(65535, coach.port());
    orvik::TrainerConfig trainer;
    EXPECT_TRUE(readOptions(trainer, {"--port", "1", "--server_wait_seconds", "1"}).ok);
    EXPECT_EQ(1, trainer.port());
}

// A bad value in the configuration file has its lines and leaves the option as it was; the
// options are taken, so a stored file that ran keeps running. The command line still wins.
TEST(AgentSupportTest, BadOptionValuesInTheFileKeepTheDefaults) {
    const orvik_test::TemporaryFolder dir("orvik_options_");
    ASSERT_NE("", dir.path());
    const std::string file = dir.file("program.conf");
    std::ofstream(file) << "team_name Orcas\n"
                           "interval_msec : 5\n"
                           "use_eye : True\n"
                           "server_wait_seconds : 0\n"
                           "max_team_graphic_per_cycle : -1\n"
                           "port: 70000\n";
    orvik::CoachConfig coach;
    // The command line's --port 6001 overrides the file's refused port line, although that line
    // still prints its two errors.
    const OptionsRead r = readOptions(coach, {"--program-config", file, "--port", "6001"});
    // Five values in the file are refused, and still the options are taken.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(
        "***ERROR*** refused value [5] of option interval_msec: not an integer of 10 or more\n"
        "***ERROR*** ConfFileParser. Parse error at line 2 name=[interval_msec] value=[5]\n"
        "***ERROR*** refused value [True] of option use_eye: not one of true, on, 1, yes, false, "
        "off, 0, no\n"
        "***ERROR*** ConfFileParser. Parse error at line 3 name=[use_eye] value=[True]\n"
        "***ERROR*** refused value [0] of option server_wait_seconds: not an integer of 1 or more\n"
        "***ERROR*** ConfFileParser. Parse error at line 4 name=[server_wait_seconds] value=[0]\n"
        "***ERROR*** refused value [-1] of option max_team_graphic_per_cycle: not an integer of 0 "
        "or more\n"
        "***ERROR*** ConfFileParser. Parse error at line 5 name=[max_team_graphic_per_cycle] "
        "value=[-1]\n"
        "***ERROR*** refused value [70000] of option port: not an integer from 1 to 65535\n"
        "***ERROR*** ConfFileParser. Parse error at line 6 name=[port] value=[70000]\n",
        r.err);
    // The accepted line of the file is stored, each refused option keeps its default, and the port
    // comes from the command line.
    EXPECT_EQ("Orcas", coach.teamName());
    EXPECT_EQ(orvik::CoachConfig::DEFAULT_INTERVAL_MSEC, coach.intervalMSec());
    EXPECT_EQ(orvik::CoachConfig::DEFAULT_USE_EYE, coach.useEye());
    EXPECT_EQ(orvik::CoachConfig::DEFAULT_SERVER_WAIT_SECONDS, coach.serverWaitSeconds());
    EXPECT_EQ(orvik::CoachConfig::DEFAULT_MAX_TEAM_GRAPHIC_PER_CYCLE,
              coach.maxTeamGraphicPerCycle());
    EXPECT_EQ(6001, coach.port());
}

// A configuration file that is named but cannot be opened or read (a directory) stops the
// program, its line giving the system's reason and the path escaped.
TEST(AgentSupportTest, AConfigurationFileThatCannotBeOpenedStops) {
    const orvik_test::TemporaryFolder dir("orvik_options_");
    ASSERT_NE("", dir.path());
    // Case one is a path that does not exist. Case two has an escape sequence and a newline, which
    // come out escaped in the line. Case three is a directory: it is opened but cannot be read, so
    // the line differs and its reason is "Is a directory".
    const std::string not_opened = "***ERROR*** ConfFileParser. Failed to open config file ";
    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {dir.file("abc"), not_opened + "[" + dir.file("abc") + "]: No such file or directory"},
        {dir.path() + "/\x1b[2J\n",
         not_opened + "[" + dir.path() + "/\\x1b[2J\\x0a]: No such file or directory"},
        {dir.path(), "***ERROR*** ConfFileParser. Parser did not reach the end of file. [" +
                         dir.path() + "]: Is a directory"},
    };
    for (const auto& c : cases) {
        orvik::TrainerConfig trainer;
        // "--port 7" is a valid value, so the failure comes from the file alone.
        const OptionsRead r = readOptions(trainer, {"--program-config", c.path, "--port", "7"});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(c.line + "\n", r.err);
    }
}

// A valued option without its value ("--NAME=" included) stops the program as a refused value
// does, whether it is the program's own option or the configuration file's.
TEST(AgentSupportTest, AnOptionWithoutItsValueStops) {
    // A missing value gives one line, and "-p" is named as "--p". An empty value after '=' goes
    // through the option's refusal like any bad value and gives two lines; a text option refuses
    // it as "not a text".
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--port"}, "***ERROR*** CmdLineParser. No value for [--port]\n"},
        {{"-p"}, "***ERROR*** CmdLineParser. No value for [--p]\n"},
        {{"--program-config"}, "***ERROR*** CmdLineParser. No value for [--program-config]\n"},
        {{"--port="},
         "***ERROR*** refused value [] of option port: not an integer from 1 to 65535\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[]\n"},
        {{"--program-config="},
         "***ERROR*** refused value [] of option program-config: not a text\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[program-config] value=[]\n"},
        {{"--team_name="},
         "***ERROR*** refused value [] of option team_name: not a text\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[team_name] value=[]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        orvik::TrainerConfig trainer;
        const OptionsRead r = readOptions(trainer, c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ(orvik::TrainerConfig::DEFAULT_RCSSSERVER_PORT, trainer.port());
    }
}

// The coach's switches take a true or false word as a configuration file gives them, joined by
// '=' or as the next argument; "--debug off" leaves the debug log off.
TEST(AgentSupportTest, TheCoachsSwitchesTakeTheirWords) {
    // A bare "--debug" is true when the next argument is another option. "--debug off" takes "off"
    // as its value rather than leaving it as a stray word.
    const struct {
        std::vector<std::string> args;
        bool debug;
        bool debug_system;
    } cases[] = {
        {{"--debug"}, true, false},
        {{"--debug", "off"}, false, false},
        {{"--debug=off"}, false, false},
        {{"--debug", "false"}, false, false},
        {{"--debug", "--debug_system", "off"}, true, false},
        {{"--debug", "on", "--debug_system=no"}, true, false},
        {{"--debug_system", "on"}, false, true},
        {{"--debug_system=1", "--debug=0"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        orvik::CoachConfig coach;
        const OptionsRead r = readOptions(coach, c.args);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ("", r.err);
        EXPECT_EQ(c.debug, coach.debug());
        EXPECT_EQ(c.debug_system, coach.debugSystem());
        // Every other debug switch stays off, so a value word never turns on another switch.
        // debug_system was checked above.
        for (const orvik::CoachConfig::DebugSwitch& s : orvik::CoachConfig::DEBUG_SWITCHES) {
            if (std::string(s.name) != "debug_system") {
                EXPECT_FALSE(coach.debugSwitch(s)) << s.name;
            }
        }
    }
}

// The interval and the port are refused by the options where the client and the socket draw
// their lines.
TEST(AgentSupportTest, TheIntervalAndPortOptionsFollowTheClientAndTheSocket) {
    // The limits come from the client's and the socket's constants, so a change there must move
    // the option's limit with it. below is one under the least interval.
    const std::string below = std::to_string(orvik::BasicClient::MIN_INTERVAL_MSEC - 1);
    const std::string least = std::to_string(orvik::BasicClient::MIN_INTERVAL_MSEC);
    orvik::CoachConfig coach;
    EXPECT_FALSE(readOptions(coach, {"--interval_msec", below}).ok);
    EXPECT_TRUE(readOptions(coach, {"--interval_msec", least}).ok);
    EXPECT_EQ(orvik::BasicClient::MIN_INTERVAL_MSEC, coach.intervalMSec());

    // One past each end of the port range is refused by both programs.
    for (const int port : {orvik::MIN_PORT - 1, orvik::MAX_PORT + 1}) {
        orvik::CoachConfig c;
        orvik::TrainerConfig t;
        EXPECT_FALSE(readOptions(c, {"--port", std::to_string(port)}).ok) << port;
        EXPECT_FALSE(readOptions(t, {"--port", std::to_string(port)}).ok) << port;
    }
    // Each end of the port range is taken by both programs and stored as given.
    for (const int port : {orvik::MIN_PORT, orvik::MAX_PORT}) {
        orvik::CoachConfig c;
        orvik::TrainerConfig t;
        EXPECT_TRUE(readOptions(c, {"--port", std::to_string(port)}).ok) << port;
        EXPECT_TRUE(readOptions(t, {"--port", std::to_string(port)}).ok) << port;
        EXPECT_EQ(port, c.port());
        EXPECT_EQ(port, t.port());
    }
}

// After a refused value the sample agents add no "unsupported options" warning for it: its line
// has been printed and the program stops. Unknown options alone are still warned of.
TEST(AgentSupportTest, ARefusedValueIsNoUnsupportedOption) {
    const struct {
        std::vector<std::string> args;
        const char* warning;
    } cases[] = {
        {{"--port", "abc"}, ""},
        {{"--port"}, ""},
        {{"--foo", "1"}, "trainer: ***WARNING*** detected unsupported options: --foo 1 \n"},
        // Words no option takes are named too, escaped.
        {{"word"}, "trainer: ***WARNING*** detected unsupported options: word \n"},
        {{"--use_eye", "false", "x", "\x1b[2J\n"},
         "trainer: ***WARNING*** detected unsupported options: x \\x1b[2J\\x0a \n"},
        {{"--foo=\x1b]0;t\x07"},
         "trainer: ***WARNING*** detected unsupported options: --foo \\x1b]0;t\\x07 \n"},
        {{"word", ""}, "trainer: ***WARNING*** detected unsupported options: word \"\" \n"},
    };
    // Each case runs readAgentOptions first on its own parser. captured.end() drops that output,
    // so sample holds only what readSampleOptions printed.
    for (const auto& c : cases) {
        std::vector<const char*> argv = {"program"};
        for (const std::string& a : c.args) argv.push_back(a.c_str());
        orvik::CmdLineParser cmd_parser(static_cast<int>(argv.size()), argv.data());
        orvik::TrainerConfig trainer;
        orvik::ParamMap map("Options");
        trainer.createParamMap(map);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        orvik::readAgentOptions(cmd_parser, "program-config", "", map);
        captured.end();
        orvik_test::CapturedOutput sample(orvik_test::CapturedOutput::Both);
        // readSampleOptions returns true in every case, a refused value included. Its warning
        // names each word that is left, each followed by a space: "--foo=value" is split into two
        // words, an empty word is shown as "", and the value consumed by --use_eye is not named.
        EXPECT_TRUE(orvik::readSampleOptions(cmd_parser, "trainer"));
        EXPECT_EQ(c.warning, sample.err());
        EXPECT_EQ("", sample.out());
    }
}
