/*
 * Tests TrainerConfig: its defaults, the eight options that createParamMap binds into a ParamMap,
 * and the help text that map prints. Parsing a bound map, whether from the command line or a conf
 * file, writes straight into the config's fields. Later parses override earlier ones only for the
 * options they name. setDefaultParam brings every field back to its default.
 */
#include "orvik/trainer/trainer_config.h"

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
using orvik::ConfFileParser;
using orvik::ParamMap;
using orvik::TrainerConfig;

namespace {

// Applies the arguments (after a program name) to a fresh map bound to config.
void applyArgs(TrainerConfig& config, const std::vector<std::string>& args) {
    // argv holds pointers into the strings of args, so args must outlive the parse; the map is
    // local, but the values it writes stay in config.
    std::vector<const char*> argv;
    // The program name fills argv[0] as on a real command line, so the given arguments follow it.
    argv.push_back("orvik_trainer");
    for (const std::string& a : args) argv.push_back(a.c_str());
    CmdLineParser parser(static_cast<int>(argv.size()), argv.data());
    ParamMap map("Trainer options");
    // Binding must come before parse, or the parser would have no options to fill.
    config.createParamMap(map);
    parser.parse(map);
}

}  // namespace

TEST(TrainerConfigTest, DefaultsOfAFreshConfiguration) {
    const TrainerConfig config;
    EXPECT_EQ("ZORLEN_base", config.teamName());
    EXPECT_DOUBLE_EQ(13.0, config.version());
    EXPECT_EQ(5, config.serverWaitSeconds());
    EXPECT_EQ("localhost", config.host());
    EXPECT_EQ(6001, config.port());
    EXPECT_EQ(-1, config.compression());
    EXPECT_TRUE(config.useEye());
    EXPECT_FALSE(config.useEar());
}

TEST(TrainerConfigTest, RegistersEightOptionsInOrderWithShortNames) {
    TrainerConfig config;
    ParamMap map("Trainer options");
    config.createParamMap(map);

    const char* const long_names[] = {"team_name", "version", "server_wait_seconds",
                                      "host",      "port",    "compression",
                                      "use_eye",   "use_ear"};
    // An empty short name means the option has none, and its help line then has no "[ -x ]" part.
    const char* const short_names[] = {"t", "v", "", "h", "p", "", "", ""};
    ASSERT_EQ(8u, map.parameters().size());
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(long_names[i]);
        EXPECT_EQ(long_names[i], map.parameters()[i]->longName());
        EXPECT_EQ(short_names[i], map.parameters()[i]->shortName());
        EXPECT_TRUE(map.parameters()[i]->description().empty());
        // use_eye and use_ear take a value: they are not switches.
        EXPECT_FALSE(map.parameters()[i]->isSwitch());
    }
}

TEST(TrainerConfigTest, HelpShowsTheOptionsWithTheirValues) {
    TrainerConfig config;
    ParamMap map("Trainer options");
    config.createParamMap(map);
    std::ostringstream os;
    map.printHelp(os, true);
    EXPECT_EQ(
        "\n Trainer options:\n"
        "  --team_name [ -t ] <Value> (=\"ZORLEN_base\")\n"
        "  --version [ -v ] <Value> (=13)\n"
        "  --server_wait_seconds <Value> (=5)\n"
        "  --host [ -h ] <Value> (=\"localhost\")\n"
        "  --port [ -p ] <Value> (=6001)\n"
        "  --compression <Value> (=-1)\n"
        "  --use_eye <Value> (=true)\n"
        "  --use_ear <Value> (=false)\n",
        os.str());
}

TEST(TrainerConfigTest, CommandLineFillsTheFields) {
    TrainerConfig config;
    // Mixes short names, long names and the "--use_eye=off" form, where the value is attached with
    // '='; the test expects "off" to read as false.
    applyArgs(config, {"-p", "6010", "-t", "Blue", "--use_ear", "true", "--use_eye=off",
                       "--version", "12.5", "-h", "example.invalid", "--compression", "6",
                       "--server_wait_seconds", "2"});
    EXPECT_EQ(6010, config.port());
    EXPECT_EQ("Blue", config.teamName());
    EXPECT_TRUE(config.useEar());
    EXPECT_FALSE(config.useEye());
    EXPECT_DOUBLE_EQ(12.5, config.version());
    EXPECT_EQ("example.invalid", config.host());
    EXPECT_EQ(6, config.compression());
    EXPECT_EQ(2, config.serverWaitSeconds());
}

TEST(TrainerConfigTest, CommandLineOverridesTheFileOptionByOption) {
    // mkstemp replaces the trailing XXXXXX in place and creates the file; the descriptor is closed
    // because an ofstream writes the content.
    char path[] = "/tmp/orvik_trainer_config_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        file << "# trainer\n"
                "team_name : FileTeam\n"
                "port=6100\n"
                "use_ear true\n";
    }

    TrainerConfig config;
    ParamMap map("Trainer options");
    config.createParamMap(map);
    // With ":=" as separators, "team_name : FileTeam" and "port=6100" both parse, and the test
    // also expects the space-separated "use_ear true" to be read.
    ConfFileParser conf(path, ":=", "");
    EXPECT_TRUE(conf.parse(map));
    std::remove(path);

    const char* argv[] = {"orvik_trainer", "--port", "6200"};
    CmdLineParser cmd(3, argv);
    // The command line is parsed second, so port 6200 replaces the file's 6100, while team_name
    // and use_ear keep their file values and use_eye keeps its default.
    cmd.parse(map);

    EXPECT_EQ("FileTeam", config.teamName());
    EXPECT_EQ(6200, config.port());
    EXPECT_TRUE(config.useEar());
    EXPECT_TRUE(config.useEye());
}

TEST(TrainerConfigTest, SetDefaultParamRestoresEveryField) {
    TrainerConfig config;
    applyArgs(config, {"-p", "7000", "-t", "Red", "--use_eye", "false", "--compression", "3"});
    ASSERT_EQ(7000, config.port());
    // Restores the fields directly, with no ParamMap involved.
    config.setDefaultParam();
    EXPECT_EQ(6001, config.port());
    EXPECT_EQ("ZORLEN_base", config.teamName());
    EXPECT_TRUE(config.useEye());
    EXPECT_EQ(-1, config.compression());
}
