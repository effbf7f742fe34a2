/*
 * Checks how RCSSParamParser splits a (server_param ...) message into name and value pairs and
 * hands each value to a ParamMap. Each test binds a map to local variables or to a Recorder, runs
 * parseInto to capture what is written to standard error, and compares both the applied values and
 * the exact error lines. The cases cover blanks, quoting and unescaping, and messages with no
 * pairs. They also cover messages that fail to split and so apply nothing, and unknown or refused
 * pairs that are reported while the others still apply. A last test runs a full captured server
 * message through a small map.
 */
#include "orvik/param/rcss_param_parser.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/param/param_map.h"
#include "support/captured_output.h"
#include "support/fixtures.h"

using orvik::ParamMap;
using orvik::RCSSParamParser;

namespace {

// Every parser error line starts with this text and ends with a newline, as the expected strings
// below assume.
const std::string PREFIX = "***ERROR*** RCSSParamParser. ";

// A map of string options that records every value it is given, in order.
struct Recorder {
    ParamMap map;
    std::vector<std::string> values;

    // values is sized before any address is taken and is never resized, so the pointers handed to
    // map stay valid; a copied Recorder would leave its map pointing into the original's values.
    // Each option starts empty, so an untouched option reads as "".
    explicit Recorder(const std::vector<std::string>& names) : values(names.size()) {
        for (std::size_t i = 0; i < names.size(); ++i) map.add()(names[i], "", &values[i], "");
    }
};

// Captures standard error only while the parser runs, checks what parse returns against expect,
// and returns the captured text. msg outlives parser, which is built from its c_str.
std::string parseInto(ParamMap& map, const std::string& msg, bool expect) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    RCSSParamParser parser(msg.c_str());
    EXPECT_EQ(parser.parse(map), expect);
    return captured.err();
}

}  // namespace

TEST(RCSSParamParser, TwoPairsWithAndWithoutBlanks) {
    // Both forms must parse alike: blanks after an opening parenthesis and between pairs, and a
    // newline before the last closing parenthesis, are skipped.
    for (const std::string msg : {"(server_param (goal_width 14.02)(inertia_moment 5.0))",
                                  "  ( server_param  (goal_width 14.02) (inertia_moment 5.0)\n)"}) {
        SCOPED_TRACE(msg);
        double goal_width = 0.0;
        double inertia_moment = 0.0;
        ParamMap map;
        map.add()("goal_width", "", &goal_width, "")("inertia_moment", "", &inertia_moment, "");
        EXPECT_EQ(parseInto(map, msg, true), "");
        EXPECT_DOUBLE_EQ(goal_width, 14.02);
        EXPECT_DOUBLE_EQ(inertia_moment, 5.0);
    }
}

TEST(RCSSParamParser, QuotedValues) {
    Recorder r({"a", "b", "c", "d", "e"});
    // A double-quoted value may hold parentheses, a single-quoted one may hold an escaped quote,
    // and an empty pair of quotes gives an empty value. An unquoted value runs to its closing
    // parenthesis and keeps its inner blank.
    EXPECT_EQ(parseInto(r.map,
                        "(server_param (a \"x (y) z\")(b 'it\\'s')(c \"\")(d \"back\\\"slash\")"
                        "(e plain value))",
                        true),
              "");
    EXPECT_EQ(r.values[0], "x (y) z");
    EXPECT_EQ(r.values[1], "it's");
    EXPECT_EQ(r.values[2], "");
    // A double quote ends the value even after a backslash.
    EXPECT_EQ(r.values[3], "back\\");
    EXPECT_EQ(r.values[4], "plain value");
}

TEST(RCSSParamParser, ServerParamWithAQuotedString) {
    std::string dir = "unset";
    std::string format = "unset";
    int port = 0;
    ParamMap map;
    map.add()("game_log_dir", "", &dir, "")("log_date_format", "", &format, "")("port", "", &port,
                                                                                "");
    EXPECT_EQ(parseInto(map,
                        "(server_param (game_log_dir \"/var/tmp/rcss/logs\")"
                        "(log_date_format \"%Y%m%d%H%M%S-\")(port 6000))",
                        true),
              "");
    EXPECT_EQ(dir, "/var/tmp/rcss/logs");
    EXPECT_EQ(format, "%Y%m%d%H%M%S-");
    EXPECT_EQ(port, 6000);
}

TEST(RCSSParamParser, CleanString) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A string is unwrapped only when it opens and ends with the same quote, and only the escape
    // of that quote is undone. A string opening with a single quote and ending with a double quote
    // is returned whole, and a backslashed single quote inside double quotes stays. A lone quote
    // character gives an empty result.
    const Case cases[] = {
        {"", ""},
        {"'", ""},
        {"\"", ""},
        {"''", ""},
        {"'abc'", "abc"},
        {"\"abc\"", "abc"},
        {"'a\\'b'", "a'b"},
        {"\"a\\\"b\"", "a\"b"},
        {"'a\\\\'b'", "a'b"},  // replaced again from the start until none is left
        {"'a\"", "'a\""},
        {"abc", "abc"},
        {"\"a\\'b\"", "a\\'b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RCSSParamParser::cleanString(c.in), c.out);
    }
}

// A message that yields no pairs makes parse return false without writing an error, both when the
// list is empty and when it is cut off.
TEST(RCSSParamParser, NoPairsGivesFalseSilently) {
    ParamMap map;
    EXPECT_EQ(parseInto(map, "(server_param)", false), "");
    EXPECT_EQ(parseInto(map, "(server_param ", false), "");
}

TEST(RCSSParamParser, SplitFailures) {
    struct Case {
        std::string msg;
        std::string error;
    };
    const std::string no_blank = "(server_param (a)(b 1))";
    const std::string no_blank_last = "(server_param (a 1)(b))";
    const std::string nested = "(server_param (a(b 1))";
    const std::string no_close = "(server_param (a 1";
    const std::string open_quote = "(server_param (a \"x)";
    const std::string no_paren = "server_param (a 1)";
    // Each malformed message makes parse fail. The error names the step that failed and repeats
    // the whole message, and value failures also name the pair in brackets.
    const Case cases[] = {
        {no_blank, "Failed to parse parameter name. " + no_blank},
        {no_blank_last, "Failed to parse parameter name. " + no_blank_last},
        {nested, "Failed to parse parameter name. " + nested},
        {no_close, "Failed to parse parameter value for [a] in " + no_close},
        {open_quote, "Failed to parse string parameter value for [a] in " + open_quote},
        {no_paren, "Failed to parse parameter type name. " + no_paren},
        {"  (  ", "Failed to parse parameter type name.   (  "},
        {"", "Failed to parse parameter type name. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        Recorder r({"a", "b"});
        // The parser writes exactly one error line per failure.
        EXPECT_EQ(parseInto(r.map, c.msg, false), PREFIX + c.error + "\n");
        // Nothing is applied, not even the pairs before the failure.
        EXPECT_EQ(r.values[0], "");
        EXPECT_EQ(r.values[1], "");
    }
}

TEST(RCSSParamParser, UnknownOrRefusedPairsDoNotStopTheOthers) {
    int a = 0;
    int b = 0;
    int c = 0;
    ParamMap map;
    map.add()("a", "", &a, "")("b", "", &b, "")("c", "", &c, "");
    // (b  3) has two blanks, so its value is " 3" with a leading blank. The map refuses it as an
    // integer, and then the parser reports the pair too. Unknown and refused pairs are reported in
    // message order, yet parse still returns true and the remaining pairs apply.
    const std::string err = parseInto(map, "(server_param (a 1)(zzz 2)(b  3)(c 4))", true);
    EXPECT_EQ(err, PREFIX + "unknown parameter name or invalid value. name=[zzz] value=[2]\n" +
                       "***ERROR*** refused value [ 3] of option b: not an integer\n" + PREFIX +
                       "unknown parameter name or invalid value. name=[b] value=[ 3]\n");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 4);
}

TEST(RCSSParamParser, CapturedServerParamMessage) {
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/server_param.txt");
    // The fixture must be a single line holding one whole server_param message.
    ASSERT_EQ(lines.size(), 1u);

    double goal_width = 0.0;
    double inertia_moment = 0.0;
    double ball_speed_max = 0.0;
    bool synch_mode = false;
    std::string game_log_dir;
    std::string team_l_start = "unset";
    ParamMap map;
    map.add()("goal_width", "", &goal_width, "")("inertia_moment", "", &inertia_moment, "")(
        "ball_speed_max", "", &ball_speed_max, "")("synch_mode", "", &synch_mode, "")(
        "game_log_dir", "", &game_log_dir, "")("team_l_start", "", &team_l_start, "");

    const std::string err = parseInto(map, lines[0], true);
    EXPECT_DOUBLE_EQ(goal_width, 14.02);
    EXPECT_DOUBLE_EQ(inertia_moment, 5.0);
    EXPECT_DOUBLE_EQ(ball_speed_max, 3.0);
    EXPECT_TRUE(synch_mode);
    EXPECT_EQ(game_log_dir, "/var/tmp/rcss/logs");
    // A quoted empty value replaces the preset text with an empty string.
    EXPECT_EQ(team_l_start, "");

    // The only lines are about the names this small map does not hold.
    const std::string unknown = PREFIX + "unknown parameter name or invalid value. name=[";
    std::istringstream in(err);
    std::string line;
    int count = 0;
    // Every error line must be an unknown-name report for a name outside the map, which shows that
    // every name the map holds was applied without error.
    while (std::getline(in, line)) {
        ++count;
        ASSERT_EQ(line.compare(0, unknown.size(), unknown), 0) << line;
        // The name runs from the end of the prefix to the first closing bracket.
        const std::string name = line.substr(unknown.size(), line.find(']') - unknown.size());
        EXPECT_FALSE(map.findLongName(name)) << line;
    }
    // More than 100 such lines shows the parser kept walking the message after its first unknown
    // name.
    EXPECT_GT(count, 100);
}
