/*
 * Checks that CoachConfig's defaults, its registration of options into a ParamMap, and the parsers
 * that write through that map work together. createParamMap binds each field to a named option, so
 * a CmdLineParser or ConfFileParser that parses the map writes straight into the config; the
 * required order is construct, then createParamMap, then parse. The help test pins the
 * registration order and how defaults are printed, and the debug table is checked against the
 * named accessors. A file followed by a command line shows that a later parse overrides an earlier
 * one option by option, and setDefaultParam puts every field back.
 */
#include "orvik/coach/coach_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/conf_file_parser.h"
#include "orvik/param/param_map.h"

using orvik::CmdLineParser;
using orvik::CoachConfig;
using orvik::ConfFileParser;
using orvik::ParamMap;

namespace {

// Applies the arguments (after a program name) to a fresh map bound to config.
void applyArgs(CoachConfig& config, const std::vector<std::string>& args) {
    // The pointers come from c_str of the caller's strings, so args must outlive the parse; that
    // holds because parse runs before this function returns. The first entry stands where a
    // program name would, as in main's argv.
    std::vector<const char*> argv;
    argv.push_back("orvik_coach");
    for (const std::string& a : args) argv.push_back(a.c_str());
    CmdLineParser parser(static_cast<int>(argv.size()), argv.data());
    // The map is local and goes away on return; only the config's fields keep the parsed values,
    // which is why createParamMap must bind them before parse runs.
    ParamMap map("Coach options");
    config.createParamMap(map);
    parser.parse(map);
}

}  // namespace

// Only a default-constructed config is read here; no map is created, so the constructor alone must
// set every default.
TEST(CoachConfigTest, DefaultsOfAFreshConfiguration) {
    const CoachConfig config;
    EXPECT_EQ("ZORLEN_base", config.teamName());
    EXPECT_EQ("Coach_base", config.coachName());
    EXPECT_DOUBLE_EQ(13.0, config.version());
    EXPECT_FALSE(config.useCoachName());
    EXPECT_EQ(50, config.intervalMSec());
    EXPECT_EQ(5, config.serverWaitSeconds());
    EXPECT_EQ("localhost", config.host());
    EXPECT_EQ(6002, config.port());
    EXPECT_EQ(-1, config.compression());
    EXPECT_TRUE(config.useEye());
    EXPECT_TRUE(config.hearSay());
    EXPECT_TRUE(config.analyzePlayerType());
    EXPECT_TRUE(config.useAdvise());
    EXPECT_TRUE(config.useFreeform());
    EXPECT_TRUE(config.useHetero());
    EXPECT_FALSE(config.useTeamGraphic());
    EXPECT_EQ("", config.teamGraphicFile());
    EXPECT_EQ(32, config.maxTeamGraphicPerCycle());
    EXPECT_EQ("/tmp", config.logDir());
    EXPECT_EQ(".log", config.logExt());
    EXPECT_FALSE(config.debug());
    // Looping over DEBUG_SWITCHES covers a switch added to the table without editing this test;
    // the streamed name shows which switch failed.
    for (const CoachConfig::DebugSwitch& s : CoachConfig::DEBUG_SWITCHES) {
        EXPECT_FALSE(config.debugSwitch(s)) << s.name;
    }
}

// The help text is compared whole, so it pins the registration order, the short aliases in
// brackets, the quoted string defaults, a double printed as 13, and switches that show (=off)
// without <Value>.
TEST(CoachConfigTest, HelpListsTheOptionsInRegistrationOrderWithTheirDefaults) {
    CoachConfig config;
    ParamMap map("Coach options");
    config.createParamMap(map);
    std::ostringstream os;
    map.printHelp(os, true);
    EXPECT_EQ(
        "\n Coach options:\n"
        "  --team_name [ -t ] <Value> (=\"ZORLEN_base\")\n"
        "  --version [ -v ] <Value> (=13)\n"
        "  --coach_name <Value> (=\"Coach_base\")\n"
        "  --use_coach_name <Value> (=false)\n"
        "  --interval_msec <Value> (=50)\n"
        "  --server_wait_seconds <Value> (=5)\n"
        "  --host [ -h ] <Value> (=\"localhost\")\n"
        "  --port [ -p ] <Value> (=6002)\n"
        "  --compression <Value> (=-1)\n"
        "  --use_eye <Value> (=true)\n"
        "  --hear_say <Value> (=true)\n"
        "  --analyze_player_type <Value> (=true)\n"
        "  --use_advise <Value> (=true)\n"
        "  --use_freeform <Value> (=true)\n"
        "  --use_hetero <Value> (=true)\n"
        "  --use_team_graphic <Value> (=false)\n"
        "  --team_graphic_file <Value> (=\"\")\n"
        "  --max_team_graphic_per_cycle <Value> (=32)\n"
        "  --log_dir <Value> (=\"/tmp\")\n"
        "  --log_ext <Value> (=\".log\")\n"
        "  --debug (=off)\n"
        "  --debug_system (=off)\n"
        "  --debug_sensor (=off)\n"
        "  --debug_world (=off)\n"
        "  --debug_action (=off)\n"
        "  --debug_intercept (=off)\n"
        "  --debug_kick (=off)\n"
        "  --debug_dribble (=off)\n"
        "  --debug_pass (=off)\n"
        "  --debug_cross (=off)\n"
        "  --debug_shoot (=off)\n"
        "  --debug_clear (=off)\n"
        "  --debug_team (=off)\n"
        "  --debug_role (=off)\n",
        os.str());

    // 34 is the 20 value options, plus debug, plus the 13 debug_* switches, the same lines the
    // help text lists.
    ASSERT_EQ(34u, map.parameters().size());
    for (const auto& param : map.parameters()) {
        // Every option is registered with an empty description.
        EXPECT_TRUE(param->description().empty()) << param->longName();
        // Exactly "debug" and the 13 debug_* options are switches.
        EXPECT_EQ(param->longName().compare(0, 5, "debug") == 0, param->isSwitch())
            << param->longName();
    }
}

// The expected rows must stand in the same order as DEBUG_SWITCHES, because they are compared
// index by index; the last two levels are not in ascending order, so sorting either table would
// break this test.
TEST(CoachConfigTest, DebugSwitchesCarryTheLoggerBits) {
    const struct {
        const char* name;
        int level;
    } expected[] = {
        {"debug_system", 0x1},   {"debug_sensor", 0x2},     {"debug_world", 0x4},
        {"debug_action", 0x8},   {"debug_intercept", 0x10}, {"debug_kick", 0x20},
        {"debug_dribble", 0x80}, {"debug_pass", 0x100},     {"debug_cross", 0x200},
        {"debug_shoot", 0x400},  {"debug_clear", 0x800},    {"debug_team", 0x8000},
        {"debug_role", 0x4000},
    };
    // The count is asserted first so the loop index cannot run past the 13 rows of expected.
    ASSERT_EQ(13u, CoachConfig::DEBUG_SWITCH_COUNT);
    for (std::size_t i = 0; i < CoachConfig::DEBUG_SWITCH_COUNT; ++i) {
        EXPECT_STREQ(expected[i].name, CoachConfig::DEBUG_SWITCHES[i].name);
        EXPECT_EQ(expected[i].level, CoachConfig::DEBUG_SWITCHES[i].level);
    }
}

// The arguments mix short aliases, the --name=value form (coach_name), the spellings on, off, true
// and false for booleans, and bare switches such as --debug that take no value.
TEST(CoachConfigTest, CommandLineFillsTheFields) {
    CoachConfig config;
    applyArgs(config, {"-t",
                       "Blue",
                       "-v",
                       "9.5",
                       "-h",
                       "example.invalid",
                       "-p",
                       "6020",
                       "--use_eye",
                       "false",
                       "--coach_name=Boss",
                       "--use_coach_name",
                       "on",
                       "--interval_msec",
                       "20",
                       "--server_wait_seconds",
                       "2",
                       "--compression",
                       "6",
                       "--hear_say",
                       "off",
                       "--analyze_player_type",
                       "false",
                       "--use_freeform",
                       "false",
                       "--use_hetero",
                       "false",
                       "--use_team_graphic",
                       "true",
                       "--team_graphic_file",
                       "logo.xpm",
                       "--max_team_graphic_per_cycle",
                       "4",
                       "--log_dir",
                       "/var/log/",
                       "--log_ext",
                       ".txt",
                       "--debug",
                       "--debug_world",
                       "--debug_role"});
    EXPECT_EQ("Blue", config.teamName());
    EXPECT_DOUBLE_EQ(9.5, config.version());
    EXPECT_EQ("example.invalid", config.host());
    EXPECT_EQ(6020, config.port());
    EXPECT_FALSE(config.useEye());
    EXPECT_EQ("Boss", config.coachName());
    EXPECT_TRUE(config.useCoachName());
    EXPECT_EQ(20, config.intervalMSec());
    EXPECT_EQ(2, config.serverWaitSeconds());
    EXPECT_EQ(6, config.compression());
    EXPECT_FALSE(config.hearSay());
    EXPECT_FALSE(config.analyzePlayerType());
    EXPECT_FALSE(config.useFreeform());
    EXPECT_FALSE(config.useHetero());
    EXPECT_TRUE(config.useTeamGraphic());
    EXPECT_EQ("logo.xpm", config.teamGraphicFile());
    EXPECT_EQ(4, config.maxTeamGraphicPerCycle());
    EXPECT_EQ("/var/log/", config.logDir());
    EXPECT_EQ(".txt", config.logExt());
    EXPECT_TRUE(config.debug());
    EXPECT_TRUE(config.debugWorld());
    EXPECT_TRUE(config.debugRole());
    // Switches that were not given stay off.
    EXPECT_FALSE(config.debugSystem());
    EXPECT_FALSE(config.debugTeam());
}

// The accessors must be listed in DEBUG_SWITCHES order, since index j picks both the accessor and
// the table entry; each pass gives exactly one switch and checks that both the named accessor and
// the table lookup agree that only that one is on.
TEST(CoachConfigTest, EachDebugSwitchSetsOnlyItsOwnField) {
    bool (CoachConfig::*const accessors[])() const = {
        &CoachConfig::debugSystem,  &CoachConfig::debugSensor,    &CoachConfig::debugWorld,
        &CoachConfig::debugAction,  &CoachConfig::debugIntercept, &CoachConfig::debugKick,
        &CoachConfig::debugDribble, &CoachConfig::debugPass,      &CoachConfig::debugCross,
        &CoachConfig::debugShoot,   &CoachConfig::debugClear,     &CoachConfig::debugTeam,
        &CoachConfig::debugRole,
    };
    for (std::size_t i = 0; i < CoachConfig::DEBUG_SWITCH_COUNT; ++i) {
        SCOPED_TRACE(CoachConfig::DEBUG_SWITCHES[i].name);
        CoachConfig config;
        applyArgs(config, {std::string("--") + CoachConfig::DEBUG_SWITCHES[i].name});
        // A debug_* switch does not turn on the general debug flag.
        EXPECT_FALSE(config.debug());
        for (std::size_t j = 0; j < CoachConfig::DEBUG_SWITCH_COUNT; ++j) {
            EXPECT_EQ(i == j, (config.*accessors[j])());
            EXPECT_EQ(i == j, config.debugSwitch(CoachConfig::DEBUG_SWITCHES[j]));
        }
    }
}

TEST(CoachConfigTest, CommandLineOverridesTheFileOptionByOption) {
    // mkstemp replaces the XXXXXX in place and creates the file, so path names a real file; the
    // descriptor is closed at once because the contents are written again through ofstream.
    char path[] = "/tmp/orvik_coach_config_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        // The three settings use three separators: a colon with spaces, an equals sign, and bare
        // whitespace. The parser is given ":=", and use_hetero is still applied, so whitespace
        // alone separates too. The # line is a comment.
        file << "# coach\n"
                "team_name : FileTeam\n"
                "port=6010\n"
                "use_hetero false\n";
    }

    CoachConfig config;
    ParamMap map("Coach options");
    config.createParamMap(map);
    ConfFileParser conf(path, ":=", "");
    EXPECT_TRUE(conf.parse(map));
    // The values are already in config once parse returns, so the file can be removed before the
    // command line runs.
    std::remove(path);

    const char* argv[] = {"orvik_coach", "-p", "6020"};
    CmdLineParser cmd(3, argv);
    // The same map is parsed a second time, so only port is written again. team_name and
    // use_hetero keep the file's values, and use_freeform keeps its default.
    cmd.parse(map);

    EXPECT_EQ("FileTeam", config.teamName());
    EXPECT_EQ(6020, config.port());
    EXPECT_FALSE(config.useHetero());
    EXPECT_TRUE(config.useFreeform());
}

// The arguments include an empty --log_dir, so the reset must restore "/tmp" from an empty value
// as well as from changed ones.
TEST(CoachConfigTest, SetDefaultParamRestoresEveryField) {
    CoachConfig config;
    applyArgs(config, {"-p", "7000", "-t", "Red", "--use_eye", "false", "--debug", "--debug_kick",
                       "--log_dir", ""});
    ASSERT_TRUE(config.debugKick());
    config.setDefaultParam();
    EXPECT_EQ(6002, config.port());
    EXPECT_EQ("ZORLEN_base", config.teamName());
    EXPECT_TRUE(config.useEye());
    EXPECT_FALSE(config.debug());
    EXPECT_FALSE(config.debugKick());
    EXPECT_EQ("/tmp", config.logDir());
}
