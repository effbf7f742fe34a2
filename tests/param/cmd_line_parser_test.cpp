/*
 * Checks how CmdLineParser splits an argument vector into entries and how parse matches those
 * entries against a ParamMap. makeParser builds an argv with a program name in front, and
 * remaining prints the entries not yet consumed. Options binds a help/h switch, a port/p int and a
 * host text into one map. Build tests compare the printed entries right after construction. Parse
 * tests run parse and then check the bound variables, count, failed, refusedValue, what went to
 * standard error and which entries are left. A parser keeps its entries across parse calls, so
 * several maps can consume one command line in turn.
 */
#include "orvik/param/cmd_line_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvik/param/param_map.h"
#include "support/captured_output.h"

using orvik::BoolSwitch;
using orvik::CmdLineParser;
using orvik::ParamMap;

namespace {

// "program" goes first as argv[0], and no test ever sees it among the printed entries (the empty
// case prints nothing), so it is not an entry. The argv pointers point into the strings of args
// and are valid only while args lives.
CmdLineParser makeParser(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    argv.push_back("program");
    for (const std::string& a : args) argv.push_back(a.c_str());
    return CmdLineParser(static_cast<int>(argv.size()), argv.data());
}

// Gives the entries that print writes, each followed by one space, e.g. "--port 6001 "; an empty
// string means nothing is left.
std::string remaining(const CmdLineParser& parser) {
    std::ostringstream os;
    parser.print(os);
    return os.str();
}

// The defaults 0, false and "localhost" let a test tell an untouched option from a set one. The
// map is bound to the addresses of these fields, so each test builds its Options in place.
struct Options {
    bool help = false;
    int port = 0;
    std::string host = "localhost";
    ParamMap map;

    Options() {
        // help is a switch with short name h, port an int with short name p, and host a text with
        // no short name; descriptions are empty because no help is printed here.
        map.add()("help", "h", BoolSwitch(&help), "")("port", "p", &port, "")("host", "", &host,
                                                                              "");
    }
};

}  // namespace

TEST(CmdLineParserBuild, SplitsAtTheFirstEquals) {
    struct Case {
        std::vector<std::string> args;
        std::string entries;
    };
    // An option entry is split at its first '=' only when no quote comes before it, so "--'x=y'"
    // and "--\"x\"=y" stay whole while "--name='a=b'" splits. An argument without a leading '-' is
    // never split. A lone "=" vanishes, and "--=" yields the name "--" with an empty value.
    const Case cases[] = {
        {{"--port=6001"}, "--port 6001 "},
        {{"-p=6001"}, "-p 6001 "},
        {{"--name=a=b"}, "--name a=b "},
        {{"--name='a=b'"}, "--name 'a=b' "},
        {{"--'x=y'"}, "--'x=y' "},
        {{"--\"x\"=y"}, "--\"x\"=y "},
        // An option's name ending in '=' stays whole, so that parse can refuse it.
        {{"--name="}, "--name= "},
        {{"-p="}, "-p= "},
        {{"--="}, "-- \"\" "},
        {{"-="}, "- \"\" "},
        {{"name=x"}, "name=x "},
        {{"=x"}, "=x "},
        {{"="}, ""},
        {{"a", "=", "b"}, "a b "},
        // An empty argument is shown as "", so that it can be seen.
        {{"a", "", "b"}, "a \"\" b "},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(remaining(makeParser(c.args)), c.entries);
    }
}

// A list given directly is taken as it is: "--port=6001" is not split, the lone "=" is kept and no
// first entry is skipped as a program name.
TEST(CmdLineParserBuild, ListIsTakenUnchanged) {
    CmdLineParser parser(std::list<std::string>{"--port=6001", "="});
    EXPECT_EQ(remaining(parser), "--port=6001 = ");
}

// With nothing to consume, parse succeeds, nothing is marked failed and no entry remains.
TEST(CmdLineParserParse, NoArguments) {
    Options o;
    CmdLineParser parser = makeParser({});
    EXPECT_TRUE(parser.parse(o.map));
    EXPECT_FALSE(parser.failed());
    EXPECT_EQ(remaining(parser), "");
}

// The next-argument, '=' and short-name forms each set port once, print nothing and count one use
// under the long name.
TEST(CmdLineParserParse, ValueForms) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--port", "6001"}, std::vector<std::string>{"--port=6001"},
          std::vector<std::string>{"-p", "6001"}}) {
        Options o;
        CmdLineParser parser = makeParser(args);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_TRUE(parser.parse(o.map));
        EXPECT_EQ(captured.err(), "");
        EXPECT_EQ(o.port, 6001);
        EXPECT_EQ(parser.count("port"), 1);
        EXPECT_FALSE(parser.failed());
    }
}

// A switch given by long and then short name counts twice under the long name "help"; an option
// not given counts 0.
TEST(CmdLineParserParse, Switches) {
    Options o;
    CmdLineParser twice = makeParser({"--help", "-h"});
    EXPECT_TRUE(twice.parse(o.map));
    EXPECT_TRUE(o.help);
    EXPECT_EQ(twice.count("help"), 2);
    EXPECT_EQ(twice.count("port"), 0);
}

// A switch takes a true or false word that follows it, joined by '=' or as the next argument, as
// a configuration file line gives it; any other word is no value of it and stays. A switch
// switched off is not counted as given.
TEST(CmdLineParserParse, SwitchesTakeTheirWords) {
    // left holds the entries expected to remain; parse succeeds exactly when it is empty.
    const struct {
        std::vector<std::string> args;
        bool help;
        bool quiet;  // a negated switch: "--loud" clears it
        std::string left;
    } cases[] = {
        {{"--help=false"}, false, true, ""},
        {{"--help", "off"}, false, true, ""},
        {{"--help", "false"}, false, true, ""},
        {{"-h", "no"}, false, true, ""},
        {{"--help", "0"}, false, true, ""},
        {{"--help=on"}, true, true, ""},
        {{"--help", "yes"}, true, true, ""},
        {{"--help", "1"}, true, true, ""},
        {{"--help", "true"}, true, true, ""},
        {{"--help="}, true, true, ""},
        {{"--loud", "off"}, false, true, ""},
        {{"--loud=on"}, false, false, ""},
        {{"--loud"}, false, false, ""},
        // Not a word a switch takes: the switch is set and the word stays.
        {{"--help", "Off"}, true, true, "Off "},
        {{"--help=maybe"}, true, true, "maybe "},
        {{"--help", "--port", "7"}, true, true, ""},
        {{"--help", "-p", "7"}, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options o;
        bool quiet = true;
        // loud is a NegateSwitch over quiet, so a true word clears quiet and "--loud off" leaves
        // it true.
        o.map.add()("loud", "", orvik::NegateSwitch(&quiet), "");
        CmdLineParser parser = makeParser(c.args);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(c.left.empty(), parser.parse(o.map));
        EXPECT_EQ("", captured.err());
        EXPECT_EQ(c.help, o.help);
        EXPECT_EQ(c.quiet, quiet);
        // The count follows the stored value: "--help=false" sets help to false and counts 0, as
        // the rule above says.
        EXPECT_EQ(c.help ? 1 : 0, parser.count("help"));
        EXPECT_EQ(c.left, remaining(parser));
        // A word a switch does not take is not a refusal: nothing is printed, refusedValue stays
        // false, and the word simply stays as an entry.
        EXPECT_FALSE(parser.refusedValue());
    }
}

// "--name=" is a refused value of every valued option, whatever its type, with the refusal line
// of its type; the option keeps its value and the argument stays. A switch takes it as set. A
// separate empty argument is a value: a text option stores it.
TEST(CmdLineParserParse, NothingAfterTheEqualsIsRefusedByEveryValuedOption) {
    // In "-p=" "7" the error names the option as given, p, and "7" is not taken as port's value
    // but left. In "-h=" "on" the empty word already serves as the switch's value, so "on" stays.
    const struct {
        std::vector<std::string> args;
        std::string err;
        std::string left;
    } cases[] = {
        {{"--host="},
         "***ERROR*** refused value [] of option host: not a text\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[host] value=[]\n",
         "--host= "},
        {{"--port="},
         "***ERROR*** refused value [] of option port: not an integer\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[]\n",
         "--port= "},
        {{"-p=", "7"},
         "***ERROR*** refused value [] of option port: not an integer\n"
         "***ERROR*** CmdLineParser. Invalid value. name=[p] value=[]\n",
         "-p= 7 "},
        {{"--help="}, "", ""},
        {{"-h=", "on"}, "", "on "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options o;
        CmdLineParser parser = makeParser(c.args);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // The refused "--host=" itself stays as an entry, so parse fails in every refusing case.
        EXPECT_EQ(c.left.empty(), parser.parse(o.map));
        EXPECT_EQ(c.err, captured.err());
        EXPECT_EQ(!c.err.empty(), parser.refusedValue());
        EXPECT_EQ("localhost", o.host);
        EXPECT_EQ(0, o.port);
        // help is set only in the switch cases, the ones in which nothing is printed.
        EXPECT_EQ(c.err.empty(), o.help);
        EXPECT_EQ(c.left, remaining(parser));
    }

    // A separate empty argument is an ordinary value: host becomes empty and nothing is refused.
    Options o;
    CmdLineParser separate = makeParser({"--host", ""});
    EXPECT_TRUE(separate.parse(o.map));
    EXPECT_EQ("", o.host);
    EXPECT_FALSE(separate.refusedValue());
}

TEST(CmdLineParserParse, MissingAndInvalidValues) {
    Options o;
    // A valued option as the last argument has no value: parse fails and both failed and
    // refusedValue are set.
    CmdLineParser last = makeParser({"--port"});
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(last.parse(o.map));
    EXPECT_EQ(captured.err(), "***ERROR*** CmdLineParser. No value for [--port]\n");
    EXPECT_TRUE(last.failed());
    // A missing value is refused as a bad one is: the agents stop.
    EXPECT_TRUE(last.refusedValue());

    // The error line shows the short name with two dashes, "--p".
    CmdLineParser last_short = makeParser({"-p"});
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    last_short.parse(o.map);
    EXPECT_EQ(captured2.err(), "***ERROR*** CmdLineParser. No value for [--p]\n");

    // A value the int refuses leaves port at 0, counts no use and keeps both entries.
    CmdLineParser bad = makeParser({"--port", "abc"});
    orvik_test::CapturedOutput captured3(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(bad.parse(o.map));
    EXPECT_EQ(captured3.err(),
              "***ERROR*** refused value [abc] of option port: not an integer\n"
              "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[abc]\n");
    EXPECT_TRUE(bad.refusedValue());
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(bad.count("port"), 0);
    EXPECT_EQ(remaining(bad), "--port abc ");
    EXPECT_TRUE(bad.failed());

    // The value after a refused one is examined as an argument of its own.
    CmdLineParser chained = makeParser({"--port", "--port", "7"});
    orvik_test::CapturedOutput captured4(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(chained.parse(o.map));
    // Only the final state is compared here, not the error lines.
    captured4.end();
    // The first "--port" refuses "--port" as its value; that second entry then takes "7" itself,
    // and only the first "--port" is left.
    EXPECT_EQ(o.port, 7);
    EXPECT_EQ(remaining(chained), "--port ");
}

// The argument after a valued option is its value even when it looks like an option, so port is
// untouched.
TEST(CmdLineParserParse, AnyNextArgumentIsTheValue) {
    Options o;
    CmdLineParser parser = makeParser({"--host", "--port"});
    EXPECT_TRUE(parser.parse(o.map));
    EXPECT_EQ(o.host, "--port");
}

TEST(CmdLineParserParse, EmptyNameAndPositionals) {
    Options o;
    CmdLineParser parser = makeParser({"--", "-", "word"});
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // "--" has an empty name and is the only one that prints an error; "-" and "word" are left
    // without a line.
    EXPECT_FALSE(parser.parse(o.map));
    EXPECT_EQ(captured.err(), "***ERROR*** CmdLineParser. Empty parameter name\n");
    EXPECT_TRUE(parser.failed());
    EXPECT_EQ(remaining(parser), "-- - word ");

    CmdLineParser positional = makeParser({"-", "word"});
    // A lone "-" and a plain word are left without marking failed, though parse still returns
    // false because entries remain.
    EXPECT_FALSE(positional.parse(o.map));
    EXPECT_FALSE(positional.failed());

    // "-5" looks like an option with the short name 5.
    CmdLineParser dash_five = makeParser({"-5"});
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    // "-5" is left unmatched in option form: nothing is printed, but failed becomes true.
    dash_five.parse(o.map);
    EXPECT_EQ(captured2.err(), "");
    EXPECT_TRUE(dash_five.failed());
}

TEST(CmdLineParserParse, ConsumesAcrossSeveralMaps) {
    bool help = false;
    ParamMap system("System options");
    system.add()("help", "", BoolSwitch(&help), "");
    int port = 0;
    int port_again = 0;
    ParamMap own("Own options");
    own.add()("port", "", &port, "");
    ParamMap late;
    late.add()("port", "", &port_again, "");
    ParamMap empty;

    // help lives only in system; port lives in both own and late, so whichever parses first takes
    // it.
    CmdLineParser parser = makeParser({"--port", "6000", "--help", "x", "--unknown"});
    EXPECT_FALSE(parser.parse(system));
    EXPECT_TRUE(help);
    EXPECT_EQ(parser.count("help"), 1);
    // system consumes only "--help"; "x" is no switch word, so it stays, as do the port and
    // unknown entries.
    EXPECT_EQ(remaining(parser), "--port 6000 x --unknown ");

    EXPECT_FALSE(parser.parse(own));
    EXPECT_EQ(port, 6000);
    EXPECT_FALSE(parser.parse(late));
    // own already consumed "--port 6000", so late finds nothing to take and port_again stays 0.
    EXPECT_EQ(port_again, 0);

    EXPECT_FALSE(parser.parse(empty));
    EXPECT_TRUE(parser.failed());
    // An empty map consumes nothing. After all maps, "--unknown" is left and failed is true, and
    // counts keep adding up across the parse calls.
    EXPECT_EQ(remaining(parser), "x --unknown ");
    EXPECT_EQ(parser.count("help"), 1);
    EXPECT_EQ(parser.count("port"), 1);
}

// Arguments reach the error lines and the list of arguments left escaped: an escape sequence or a
// line break in them never reaches the terminal.
TEST(CmdLineParserParse, OutsideTextIsPrintedEscaped) {
    Options o;
    // The port value and the third argument carry control bytes, including a line break. Each such
    // byte is shown as \x and two hex digits, for example the line feed as \x0a.
    CmdLineParser parser = makeParser({"--port", "\x1b[2J\n7", "\x1b]0;x\x07"});
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(parser.parse(o.map));
    EXPECT_EQ(captured.err(),
              "***ERROR*** refused value [\\x1b[2J\\x0a7] of option port: not an integer\n"
              "***ERROR*** CmdLineParser. Invalid value. name=[port] value=[\\x1b[2J\\x0a7]\n");
    // The entries left are escaped the same way as the error lines.
    EXPECT_EQ(remaining(parser), "--port \\x1b[2J\\x0a7 \\x1b]0;x\\x07 ");
}
