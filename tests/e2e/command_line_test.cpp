// The programs' command lines and configuration files as a user gives them: what stops a program
// before it connects, what it reports, and what it then runs with.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/event_wait.h"
#include "support/guards.h"
#include "support/process.h"
#include "support/program_session.h"
#include "support/signal_programs.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::ProcessResult;
using orvik_test::StandInServer;

namespace {

const int kWait = orvik_test::kEventWait;

using Program = orvik_test::SignalProgram;
const auto& kPrograms = orvik_test::kSignalPrograms;

// The program against the server, with the extra arguments at the end (so that they come after
// the server's port).
std::vector<std::string> programArgs(const Program& program, const StandInServer& server,
                                     const std::vector<std::string>& extra) {
    return orvik_test::commandLine(program, "127.0.0.1", server.port(), extra);
}

// Runs the program to its end into *r; it must end by itself with status 1, having sent
// nothing. A wait that fails ends the test (callers use ASSERT_NO_FATAL_FAILURE).
void runRefused(const Program& program, StandInServer& server,
                const std::vector<std::string>& extra, ProcessResult* r) {
    *r = orvik_test::runProcess(programArgs(program, server, extra), kWait);
    ASSERT_FALSE(r->timed_out);
    EXPECT_EQ(1, r->exit_status);
    ASSERT_TRUE(server.settle(kWait));
    EXPECT_EQ(std::vector<std::string>{}, server.receivedTexts());
}

// Starts the program, answers its init and ends the game: the session runs to its end with
// status 0, its result in *r. A wait that fails ends the test.
void runSession(const Program& program, StandInServer& server,
                const std::vector<std::string>& extra, ProcessResult* r) {
    ChildProcess child;
    ASSERT_TRUE(child.start(programArgs(program, server, extra)));
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.init_reply));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.time_over));
    *r = child.wait(kWait);
    ASSERT_FALSE(r->timed_out);
    ASSERT_TRUE(server.settle(kWait));
    EXPECT_EQ(0, r->exit_status) << r->err;
    const std::vector<std::string> texts = server.receivedTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(program.init, texts[0]);
}

class CommandLineTest : public ::testing::TestWithParam<const Program*> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_NE("", folder.path());
    }

    void runRefused(const std::vector<std::string>& extra, ProcessResult* r) {
        ::runRefused(*GetParam(), server, extra, r);
    }

    StandInServer server;
    orvik_test::TemporaryFolder folder{"orvik_command_line_"};
};

const char* const kPortRefused =
    "***ERROR*** refused value [] of option port: not an integer from 1 to 65535\n"
    "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[]\n";

// The lines of a text option given "--NAME=".
std::string emptyTextRefused(const std::string& name) {
    return "***ERROR*** refused value [] of option " + name +
           ": not a text\n"
           "***ERROR*** CmdLineParser. Invalid value. name=[" +
           name + "] value=[]\n";
}

}  // namespace

// A value the command line gives that its option refuses, a valued option without its value
// ("--NAME=" included, whatever the option's type) and a configuration file that cannot be opened
// or read (a directory, or a device without an end read to a bound) each end the program with
// status 1 before it connects: it never reaches a server at the port it would otherwise have kept.
TEST_P(CommandLineTest, ARefusalOnTheCommandLineStopsBeforeConnecting) {
    const std::string missing = folder.file("abc");
    const std::string config_name = GetParam()->config_option + 2;
    struct Case {
        std::vector<std::string> extra;
        std::string err;
    };
    std::vector<Case> cases = {
        {{"--port="}, kPortRefused},
        {{"--host="}, emptyTextRefused("host")},
        {{"--team_name="}, emptyTextRefused("team_name")},
        {{GetParam()->config_option + std::string("=")}, emptyTextRefused(config_name)},
        {{"--port", ""}, kPortRefused},
        {{"--port"}, "***ERROR*** CmdLineParser. No value for [--port]\n"},
        {{"-p"}, "***ERROR*** CmdLineParser. No value for [--p]\n"},
        {{"--server_wait_seconds", "0"},
         "***ERROR*** refused value [0] of option server_wait_seconds: not an integer of 1 or "
         "more\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[server_wait_seconds] value=[0]\n"},
        {{"--port", "\x1b[2J\n"},
         "***ERROR*** refused value [\\x1b[2J\\x0a] of option port: not an integer from 1 to "
         "65535\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[\\x1b[2J\\x0a]\n"},
        {{GetParam()->config_option, missing},
         "***ERROR*** ConfFileParser. Failed to open config file [" + missing +
             "]: No such file or directory\n"},
        {{GetParam()->config_option, folder.path() + "/\x1b[2J\n"},
         "***ERROR*** ConfFileParser. Failed to open config file [" + folder.path() +
             "/\\x1b[2J\\x0a]: No such file or directory\n"},
        {{GetParam()->config_option, folder.path()},
         "***ERROR*** ConfFileParser. Parser did not reach the end of file. [" + folder.path() +
             "]: Is a directory\n"},
        {{GetParam()->config_option, "/dev/zero"},
         "***ERROR*** ConfFileParser. Parser did not reach the end of file. [/dev/zero]: line 1 "
         "is longer than 65536 bytes\n"},
    };
    if (GetParam() == &orvik_test::kSignalCoach) {
        cases.push_back({{"--log_dir=", "--debug"}, emptyTextRefused("log_dir")});
        cases.push_back({{"--team_graphic_file="}, emptyTextRefused("team_graphic_file")});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        ProcessResult r;
        ASSERT_NO_FATAL_FAILURE(runRefused(c.extra, &r));
        EXPECT_EQ(c.err, r.err);
        EXPECT_EQ("", r.out);
    }
}

// A separate empty argument is the host's value, which the program refuses before it connects.
TEST_P(CommandLineTest, AnEmptyHostIsRefused) {
    ProcessResult r;
    ASSERT_NO_FATAL_FAILURE(runRefused({"--host", ""}, &r));
    EXPECT_TRUE(contains(r.err, "server host name is empty\n")) << r.err;
    EXPECT_FALSE(contains(r.err, "unsupported options")) << r.err;
}

// "--help=" asks for the help as "--help" does.
TEST_P(CommandLineTest, HelpJoinedToAnEmptyValueIsHelp) {
    ProcessResult help;
    ASSERT_NO_FATAL_FAILURE(runRefused({"--help"}, &help));
    ASSERT_TRUE(contains(help.out, " System options:\n")) << help.out;
    ProcessResult joined;
    ASSERT_NO_FATAL_FAILURE(runRefused({"--help="}, &joined));
    EXPECT_EQ(help.out, joined.out);
    EXPECT_EQ("", joined.err);
}

// A value a configuration file gives that its option refuses has its two lines and leaves the
// option's default; the program goes on and its session runs. These files ran before the
// options had ranges.
TEST_P(CommandLineTest, RefusedValuesInAFileKeepTheDefaultsAndTheSessionRuns) {
    const bool coach = GetParam() == &orvik_test::kSignalCoach;
    std::string content = "use_eye : True\nserver_wait_seconds : 0\n";
    std::string lines =
        "***ERROR*** refused value [True] of option use_eye: not one of true, on, 1, yes, false, "
        "off, 0, no\n"
        "***ERROR*** ConfFileParser. Parse error at line 1 name=[use_eye] value=[True]\n"
        "***ERROR*** refused value [0] of option server_wait_seconds: not an integer of 1 or "
        "more\n"
        "***ERROR*** ConfFileParser. Parse error at line 2 name=[server_wait_seconds] value=[0]\n";
    if (coach) {
        content += "interval_msec : 5\nmax_team_graphic_per_cycle : -1\n";
        lines +=
            "***ERROR*** refused value [5] of option interval_msec: not an integer of 10 or more\n"
            "***ERROR*** ConfFileParser. Parse error at line 3 name=[interval_msec] value=[5]\n"
            "***ERROR*** refused value [-1] of option max_team_graphic_per_cycle: not an integer "
            "of 0 or more\n"
            "***ERROR*** ConfFileParser. Parse error at line 4 name=[max_team_graphic_per_cycle] "
            "value=[-1]\n";
    }
    const std::string path = folder.file("program.conf");
    std::ofstream(path) << content;
    // The eye stays on (its default), so the session begins with "(eye on)".
    ProcessResult r;
    ASSERT_NO_FATAL_FAILURE(runSession(*GetParam(), server, {GetParam()->config_option, path}, &r));
    EXPECT_EQ(0u, r.err.find(lines)) << r.err;
}

// A switch takes a true or false word after it: "--debug off" leaves the coach's debug log off.
// A word that is no such value is no value of the switch: it is named as unsupported.
TEST(CoachCommandLineTest, TheDebugSwitchTakesItsWord) {
    const orvik_test::TemporaryFolder folder("orvik_command_line_");
    ASSERT_NE("", folder.path());
    const std::string log = folder.file("Orcas-coach.log");
    const struct {
        std::vector<std::string> extra;
        bool log;
        const char* warning;
    } cases[] = {
        {{"--debug", "off"}, false, nullptr},
        {{"--debug=off"}, false, nullptr},
        {{"--debug", "false"}, false, nullptr},
        {{"--debug", "on", "--debug_system", "off"}, true, nullptr},
        {{"--debug"}, true, nullptr},
        {{"--debug", "maybe"}, true, "coach: ***WARNING*** detected unsupported options: maybe \n"},
        // The switch takes the first empty argument; the second is shown as "".
        {{"--debug", "", ""}, true, "coach: ***WARNING*** detected unsupported options: \"\" \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.extra));
        StandInServer server;
        ASSERT_TRUE(server.start());
        std::vector<std::string> extra = {"--log_dir", folder.path()};
        extra.insert(extra.end(), c.extra.begin(), c.extra.end());
        ProcessResult r;
        ASSERT_NO_FATAL_FAILURE(runSession(orvik_test::kSignalCoach, server, extra, &r));
        EXPECT_EQ(c.log, access(log.c_str(), F_OK) == 0);
        if (c.warning) {
            EXPECT_TRUE(contains(r.err, c.warning)) << r.err;
        } else {
            EXPECT_FALSE(contains(r.err, "unsupported options")) << r.err;
        }
        unlink(log.c_str());
    }
}

// The init names the version as the option holds it: 13.99999 is taken (it is below 14), and
// written to six significant digits it would be the 14 that both programs refuse.
TEST_P(CommandLineTest, TheInitNamesTheVersionAsGiven) {
    const Program& program = *GetParam();
    std::string init = program.init;
    init.replace(init.find("(version 13)"), 12, "(version 13.99999)");
    ChildProcess child;
    ASSERT_TRUE(child.start(programArgs(program, server, {"--version", "13.99999"})));
    ASSERT_TRUE(server.expect("^" + StandInServer::literal(init) + "$", kWait))
        << child.currentErr();
    ASSERT_TRUE(server.send(program.init_reply));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.time_over));
    const ProcessResult r = child.wait(kWait);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status) << r.err;
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, CommandLineTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<const Program*>& info) {
                             return std::string(info.param->name);
                         });
