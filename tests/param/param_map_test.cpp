/*
 * Tests ParamMap registration, lookup, removal, help printing and value printing, and how each
 * parameter type's analyze accepts or refuses text. add() returns a chainable registrar taking a
 * long name, short name, target and description, plus an optional IntRange. A refused registration
 * prints a line to standard error, leaves the map unchanged and lets the chain go on. analyze
 * writes the target only on success; otherwise it prints a refusal line naming what the option
 * expects. withoutPosition and captureStderr let the error lines be compared whatever source
 * position they carry.
 */
#include "orvik/param/param_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "support/captured_output.h"

using orvik::BoolSwitch;
using orvik::IntRange;
using orvik::NegateBool;
using orvik::NegateSwitch;
using orvik::ParamGeneric;
using orvik::ParamMap;
using orvik::ParamPtr;
using orvik::ParamSwitch;

namespace {

// Removes a leading "param_map.cpp:<line>" source position; empty when there is none.
std::string withoutPosition(const std::string& line) {
    // A line counts as positioned only when "param_map.cpp:" is followed by at least one digit.
    // For example "param_map.cpp:42 ***ERROR*** x" gives " ***ERROR*** x". The empty result never
    // matches a non-empty expected message, so a line without a position fails the comparison.
    const std::string file = "param_map.cpp:";
    if (line.compare(0, file.size(), file) != 0) return std::string();
    std::string::size_type pos = file.size();
    const std::string::size_type digits = pos;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) ++pos;
    // A colon with no digits after it is not a position.
    if (pos == digits) return std::string();
    return line.substr(pos);
}

// Runs f while standard error is captured and returns what f wrote there; the capture lasts only
// for the call.
template <typename F>
std::string captureStderr(F f) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    f();
    return captured.err();
}

}  // namespace

// A named map prints a blank line, then " Name:", then each option's format padded to a common
// width, its description and one space. With true as printHelp's second argument the current value
// follows the format: off for a switch, a quoted "" for an empty text.
TEST(ParamMapHelp, TrainerSystemOptionsExample) {
    bool help = false;
    std::string config;
    ParamMap map("System options");
    map.add()("help", "", BoolSwitch(&help), "print help message.")(
        "trainer-config", "", &config, "specifies trainer config file.");

    std::ostringstream os;
    map.printHelp(os, true);
    EXPECT_EQ(os.str(),
              "\n"
              " System options:\n"
              "  --help (=off)                  print help message. \n"
              "  --trainer-config <Value> (=\"\") specifies trainer config file. \n");
}

// An unnamed, empty map prints only the leading line end; a named one prints its header even
// without options.
TEST(ParamMapHelp, EmptyMaps) {
    std::ostringstream plain;
    ParamMap().printHelp(plain, true);
    EXPECT_EQ(plain.str(), "\n");

    std::ostringstream grouped;
    ParamMap("Group").printHelp(grouped, false);
    EXPECT_EQ(grouped.str(), "\n Group:\n");
}

// The description column starts at column 23 at the least: a 16-character format gets 7 blanks.
TEST(ParamMapHelp, WidthIsAtLeast23) {
    int x = 0;
    ParamMap map;
    map.add()("abcd", "", &x, "d");  // "  --abcd <Value>" is 16 characters
    std::ostringstream os;
    map.printHelp(os, false);
    EXPECT_EQ(os.str(), "\n  --abcd <Value>" + std::string(23 - 16, ' ') + "d \n");
}

// The width is the longest format plus one: 40 gives 41, so "  --y <Value>" (13) gets 28 blanks.
// An option with an empty description prints its format and a bare line end, without padding.
TEST(ParamMapHelp, WidthFollowsLongestColumn) {
    int x = 0;
    int y = 0;
    ParamMap map;
    // "  --" + 28 characters + " <Value>" is 40 characters: width 41.
    const std::string long_name(28, 'n');
    map.add()(long_name, "", &x, "")("y", "", &y, "why");
    std::ostringstream os;
    map.printHelp(os, false);
    EXPECT_EQ(os.str(), "\n  --" + long_name + " <Value>\n" + "  --y <Value>" +
                            std::string(41 - 13, ' ') + "why \n");
}

// Words are re-spaced with one blank each, so the double blanks vanish. From column 23, five words
// of 9 letters plus a blank reach column 73, and a sixth would reach 83, so it wraps. Continuation
// lines start with 23 blanks.
TEST(ParamMapHelp, WrapsBeforeColumn80) {
    int x = 0;
    int y = 0;
    ParamMap map;
    const std::string word = "abcdefghi";
    std::string description;
    for (int i = 0; i < 10; ++i) description += (i ? "  " : "") + word;
    const std::string huge(70, 'w');
    map.add()("x", "", &x, description.c_str())("y", "", &y, (huge + " tail").c_str());

    std::ostringstream os;
    map.printHelp(os, false);

    const std::string indent(23, ' ');
    std::string five;
    for (int i = 0; i < 5; ++i) five += word + " ";
    // The first word after the blanks stays however long it is.
    EXPECT_EQ(os.str(), "\n  --x <Value>" + std::string(23 - 13, ' ') + five + "\n" + indent +
                            five + "\n" + "  --y <Value>" + std::string(23 - 13, ' ') + huge +
                            " \n" + indent + "tail \n");
}

// A 98-column format makes the width 99, so "  --b" is padded with 94 blanks. No word fits after
// column 99, so a line end follows at once, "one" starts the next line at column 0, and "two" gets
// the full 99-blank indent.
TEST(ParamMapHelp, VeryWidePaddingStartsANewLine) {
    int a = 0;
    bool b = false;
    ParamMap map;
    const std::string long_name(86, 'a');  // column 98, width 99
    map.add()(long_name, "", &a, "")("b", "", BoolSwitch(&b), "one two");

    std::ostringstream os;
    map.printHelp(os, false);
    // The switch column "  --b" gets 94 blanks, then a line end; every later word wraps.
    EXPECT_EQ(os.str(), "\n  --" + long_name + " <Value>\n  --b" + std::string(94, ' ') +
                            "\none \n" + std::string(99, ' ') + "two \n");
}

// printValues writes the name, a tab and the value: switches as on/off, bools as true/false,
// numbers as a stream prints them (1e-06) and texts quoted. The negated kinds show the opposite of
// their variable: neg_sw false shows on, neg_flag true shows false.
TEST(ParamMapPrint, FormatsAndValues) {
    bool sw = true;
    bool neg_sw = false;
    bool flag = true;
    bool neg_flag = true;
    int port = 6000;
    double ratio = 14.02;
    double tiny = 1e-6;
    std::string host = "localhost";
    std::string empty;
    ParamMap map;
    map.add()("sw", "s", BoolSwitch(&sw), "")("neg_sw", "", NegateSwitch(&neg_sw), "")(
        "flag", "f", &flag, "")("neg_flag", "", NegateBool(&neg_flag), "")("port", "p", &port, "")(
        "ratio", "", &ratio, "")("tiny", "", &tiny, "")("host", "", &host, "")("empty", "", &empty,
                                                                               "");

    std::ostringstream values;
    map.printValues(values);
    EXPECT_EQ(values.str(),
              "sw\ton\nneg_sw\ton\nflag\ttrue\nneg_flag\tfalse\nport\t6000\nratio\t14.02\n"
              "tiny\t1e-06\nhost\t\"localhost\"\nempty\t\"\"\n");

    std::ostringstream formats;
    // printFormat shows "--long", then "[ -s ]" when there is a short name, then " <Value>" for
    // every option except the switches.
    for (const ParamPtr& p : map.parameters()) p->printFormat(formats) << '|';
    EXPECT_EQ(formats.str(),
              "--sw [ -s ]|--neg_sw|--flag [ -f ] <Value>|--neg_flag <Value>|"
              "--port [ -p ] <Value>|--ratio <Value>|--tiny <Value>|--host <Value>|"
              "--empty <Value>|");
}

// printValue leaves boolalpha set on the stream, so the later `os << true` prints "true", not "1".
TEST(ParamMapPrint, BoolValueLeavesStreamAlphabetic) {
    bool flag = false;
    ParamGeneric<bool> p("flag", "", &flag, "");
    std::ostringstream os;
    p.printValue(os);
    os << true;
    EXPECT_EQ(os.str(), "falsetrue");
}

TEST(ParamMapAdd, Refusals) {
    int first = 1;
    int other = 2;
    ParamMap map;
    map.add()("port", "p", &first, "");

    // message is compared after the source position only when positioned is true, since only that
    // error carries a position.
    struct Case {
        std::string long_name;
        std::string short_name;
        std::string message;  // after the source position when positioned
        bool positioned;
    };
    // An empty long name, an '=' in either name and a lone "-" as either name are refused. A long
    // or short name already in use is refused even when the other name is new.
    const Case cases[] = {
        {"", "e",
         " ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered.\n",
         true},
        {"a=b", "",
         " ***ERROR***  the option name [a=b] or [] contains an illegal character '='.\n", false},
        {"ab", "x=",
         " ***ERROR***  the option name [ab] or [x=] contains an illegal character '='.\n", false},
        {"-", "", " ***ERROR***  '-' cannot be used as the option name.\n", false},
        {"dash", "-", " ***ERROR***  '-' cannot be used as the option name.\n", false},
        {"port", "q", " ***ERROR***  the option name [port] or [q] has already been registered.\n",
         false},
        {"other", "p",
         " ***ERROR***  the option name [other] or [p] has already been registered.\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.long_name + "/" + c.short_name);
        const std::string err =
            captureStderr([&] { map.add()(c.long_name, c.short_name, &other, ""); });
        EXPECT_EQ(c.positioned ? withoutPosition(err) : err, c.message);
    }
    // After all seven refusals, the list and both name indexes still hold only the first port.
    EXPECT_EQ(map.parameters().size(), 1u);
    EXPECT_EQ(map.longNameMap().size(), 1u);
    EXPECT_EQ(map.shortNameMap().size(), 1u);

    // A second "port" of another type is refused too; values go to the first variable.
    double port_d = 0.0;
    // A reused long name is refused whatever the target's type, so analyze through the found
    // entity writes first and neither other variable.
    const std::string err = captureStderr([&] { map.add()("port", "", &port_d, ""); });
    EXPECT_EQ(err, " ***ERROR***  the option name [port] or [] has already been registered.\n");
    ASSERT_TRUE(map.findLongName("port")->analyze("6001"));
    EXPECT_EQ(first, 6001);
    EXPECT_EQ(other, 2);
    EXPECT_EQ(port_d, 0.0);

    // A null ParamPtr is refused with a positioned error line.
    EXPECT_EQ(withoutPosition(captureStderr([&] { map.add(ParamPtr()); })),
              " ***ERROR*** ParamMap::add(). detected null ParamPtr.\n");
}

// Every target kind refuses a null pointer with one line of its own, and nothing is registered.
TEST(ParamMapAdd, NullTargetsAreRefused) {
    ParamMap map;
    const std::string err = captureStderr([&] {
        map.add()("b", "", static_cast<bool*>(nullptr), "")(
            "i", "", static_cast<int*>(nullptr), "")("d", "", static_cast<double*>(nullptr), "")(
            "s", "", static_cast<std::string*>(nullptr), "")("ns", "", NegateSwitch(nullptr), "")(
            "nb", "", NegateBool(nullptr), "");
    });
    EXPECT_EQ(err,
              "***ERROR*** detected null pointer for the option b\n"
              "***ERROR*** detected null pointer for the option i\n"
              "***ERROR*** detected null pointer for the option d\n"
              "***ERROR*** detected null pointer for the option s\n"
              "***ERROR*** detected null pointer for the option ns\n"
              "***ERROR*** detected null pointer for the option nb\n");
    EXPECT_TRUE(map.parameters().empty());
}

TEST(ParamMapAdd, ChainGoesOnAfterARefusal) {
    int a = 0, b = 0, c = 0;
    ParamMap map;
    // b reuses the short name x and is skipped; the chain still registers c after a.
    captureStderr([&] { map.add()("a", "x", &a, "")("b", "x", &b, "")("c", "", &c, ""); });
    ASSERT_EQ(map.parameters().size(), 2u);
    EXPECT_EQ(map.parameters()[0]->longName(), "a");
    EXPECT_EQ(map.parameters()[1]->longName(), "c");
    // A long name may equal another entity's short name.
    int d = 0;
    // Long and short names are separate indexes: the long name x is allowed while x is a's short
    // name.
    map.add()("x", "", &d, "");
    EXPECT_EQ(map.findLongName("x")->longName(), "x");
    EXPECT_EQ(map.findShortName("x")->longName(), "a");
    EXPECT_FALSE(map.findShortName("c"));
    EXPECT_FALSE(map.findLongName("nothing"));
}

// remove takes a long name, and an unknown name changes nothing. Removing b frees both b and bb,
// so they can be registered again without error, and the new b goes to the end of the list.
TEST(ParamMapRemove, FreesBothNamesAndKeepsOrder) {
    int a = 0, b = 0, c = 0, d = 0;
    ParamMap map;
    map.add()("a", "", &a, "")("b", "bb", &b, "")("c", "", &c, "");

    map.remove("unknown");
    EXPECT_EQ(map.parameters().size(), 3u);

    map.remove("b");
    ASSERT_EQ(map.parameters().size(), 2u);
    EXPECT_EQ(map.parameters()[0]->longName(), "a");
    EXPECT_EQ(map.parameters()[1]->longName(), "c");
    EXPECT_FALSE(map.findLongName("b"));
    EXPECT_FALSE(map.findShortName("bb"));

    const std::string err = captureStderr([&] { map.add()("b", "bb", &d, ""); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(map.parameters().back()->longName(), "b");
}

TEST(ParamAnalyze, BoolWords) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    const Case cases[] = {
        {"true", true, true},   {"on", true, true},   {"1", true, true},  {"yes", true, true},
        {"false", true, false}, {"off", true, false}, {"0", true, false}, {"no", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both variables start opposite to the expected result, so a missed write shows.
        bool plain = !c.value;
        bool negated = c.value;
        ParamGeneric<bool> p("b", "", &plain, "");
        ParamGeneric<bool> n("n", "", NegateBool(&negated), "");
        EXPECT_EQ(captureStderr([&] {
                      EXPECT_EQ(p.analyze(c.text), c.ok);
                      EXPECT_EQ(n.analyze(c.text), c.ok);
                  }),
                  "");
        EXPECT_EQ(plain, c.value);
        EXPECT_EQ(negated, !c.value);

        // A switch takes the same eight words as a bool and stores their value.
        bool sw = !c.value;
        ParamSwitch s("s", "", &sw, "");
        EXPECT_TRUE(ParamSwitch::takesValue(c.text));
        EXPECT_TRUE(s.analyze(c.text));
        EXPECT_EQ(sw, c.value);
    }

    // Words with other case, other digits or a surrounding blank are refused and the variable
    // stays true. The switch's refusal line also names empty as allowed.
    for (const char* bad : {"Yes", "TRUE", "2", " on", "on "}) {
        SCOPED_TRACE(bad);
        bool b = true;
        ParamGeneric<bool> p("b", "", &b, "");
        const std::string err = captureStderr([&] { EXPECT_FALSE(p.analyze(bad)); });
        EXPECT_EQ(err, std::string("***ERROR*** refused value [") + bad +
                           "] of option b: not one of true, on, 1, yes, false, off, 0, no\n");
        EXPECT_TRUE(b);

        ParamSwitch s("s", "", &b, "");
        EXPECT_FALSE(ParamSwitch::takesValue(bad));
        const std::string serr = captureStderr([&] { EXPECT_FALSE(s.analyze(bad)); });
        EXPECT_EQ(serr, std::string("***ERROR*** refused value [") + bad +
                            "] of option s: not empty or one of true, on, 1, yes, false, off, 0, "
                            "no\n");
        EXPECT_TRUE(b);
    }
}

// A bool refuses "" while a switch takes it as set. A NegateSwitch given "" clears its variable
// yet prints "on".
TEST(ParamAnalyze, EmptyText) {
    bool b = true;
    ParamGeneric<bool> p("b", "", &b, "");
    EXPECT_EQ(captureStderr([&] { EXPECT_FALSE(p.analyze("")); }),
              "***ERROR*** refused value [] of option b: not one of true, on, 1, yes, false, off, "
              "0, no\n");
    EXPECT_TRUE(b);

    bool sw = false;
    ParamSwitch s("s", "", &sw, "");
    EXPECT_TRUE(ParamSwitch::takesValue(""));
    EXPECT_TRUE(s.analyze(""));
    EXPECT_TRUE(sw);

    bool neg = true;
    ParamSwitch n("n", "", NegateSwitch(&neg), "");
    EXPECT_TRUE(n.analyze(""));
    EXPECT_FALSE(neg);
    std::ostringstream os;
    n.printValue(os);
    EXPECT_EQ(os.str(), "on");

    bool via_bool_switch = true;
    // NegateSwitch wraps BoolSwitch here; after "off" the variable reads true, as a single
    // negation of off gives.
    ParamSwitch m("m", "", NegateSwitch(BoolSwitch(&via_bool_switch)), "");
    EXPECT_TRUE(m.analyze("off"));
    EXPECT_TRUE(via_bool_switch);
}

TEST(ParamAnalyze, NumbersThroughLexicalCast) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Ints take only a complete decimal form with an optional sign. Blanks, trailing text, hex,
    // fractions and "" are refused, and v keeps 7.
    const Case ints[] = {{"42", true, 42}, {"-3", true, -3}, {"+5", true, 5},    {" 5", false, 0},
                         {"5 ", false, 0}, {"5x", false, 0}, {"0x10", false, 0}, {"1.5", false, 0},
                         {"", false, 0},   {"abc", false, 0}};
    for (const Case& c : ints) {
        SCOPED_TRACE(c.text);
        int v = 7;
        ParamGeneric<int> p("i", "", &v, "");
        const std::string err = captureStderr([&] { EXPECT_EQ(p.analyze(c.text), c.ok); });
        if (c.ok) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(v, c.value);
        } else {
            EXPECT_EQ(err, "***ERROR*** refused value [" + std::string(c.text) +
                               "] of option i: not an integer\n");
            EXPECT_EQ(v, 7);
        }
    }

    struct DCase {
        const char* text;
        bool ok;
        double value;
    };
    // Doubles also take a leading dot and exponents, but refuse blanks, a second dot and "".
    const DCase doubles[] = {{"0.5", true, 0.5},    {".5", true, 0.5},   {"1e3", true, 1000.0},
                             {"1e-3", true, 0.001}, {"-2", true, -2.0},  {" 1", false, 0},
                             {"1 ", false, 0},      {"1.5.2", false, 0}, {"", false, 0}};
    for (const DCase& c : doubles) {
        SCOPED_TRACE(c.text);
        double v = 7.0;
        ParamGeneric<double> p("d", "", &v, "");
        const std::string err = captureStderr([&] { EXPECT_EQ(p.analyze(c.text), c.ok); });
        if (c.ok) {
            EXPECT_EQ(err, "");
            EXPECT_DOUBLE_EQ(v, c.value);
        } else {
            EXPECT_EQ(err, "***ERROR*** refused value [" + std::string(c.text) +
                               "] of option d: not a number\n");
            EXPECT_EQ(v, 7.0);
        }
    }
}

// A text option stores its value whole: empty, surrounding blanks, quotes and '=' are all kept.
TEST(ParamAnalyze, StringsAreStoredWhole) {
    std::string s = "old";
    ParamGeneric<std::string> p("s", "", &s, "");
    EXPECT_TRUE(p.analyze(""));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(p.analyze(" \"quoted value\" "));
    EXPECT_EQ(s, " \"quoted value\" ");
    EXPECT_TRUE(p.analyze("'a=b'"));
    EXPECT_EQ(s, "'a=b'");
}

// An int option with a range refuses a value outside it with the same line as a text that is no
// int, naming the range; the variable keeps its value.
TEST(ParamAnalyze, RangedIntsRefuseValuesOutsideTheirRange) {
    // Both bounds are inclusive. An int-overflowing text like 99999999999 gets the range's line,
    // not a separate one. IntRange() covers the whole int range and is worded just "an integer";
    // atLeast(n) is worded "of n or more".
    const struct {
        IntRange range;
        const char* text;
        bool ok;
        const char* expected;  // the range's words in the refusal line
    } cases[] = {
        {IntRange(1, 65535), "1", true, ""},
        {IntRange(1, 65535), "65535", true, ""},
        {IntRange(1, 65535), "0", false, "an integer from 1 to 65535"},
        {IntRange(1, 65535), "65536", false, "an integer from 1 to 65535"},
        {IntRange(1, 65535), "-6001", false, "an integer from 1 to 65535"},
        {IntRange(1, 65535), "abc", false, "an integer from 1 to 65535"},
        {IntRange(1, 65535), "99999999999", false, "an integer from 1 to 65535"},
        {IntRange::atLeast(1), "1", true, ""},
        {IntRange::atLeast(1), "2147483647", true, ""},
        {IntRange::atLeast(1), "0", false, "an integer of 1 or more"},
        {IntRange::atLeast(1), "-1", false, "an integer of 1 or more"},
        {IntRange::atLeast(0), "0", true, ""},
        {IntRange::atLeast(0), "-2147483648", false, "an integer of 0 or more"},
        {IntRange(), "-2147483648", true, ""},
        {IntRange(), "2147483648", false, "an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int v = 7;
        ParamMap map;
        map.add()("port", "p", &v, "", c.range);
        const ParamPtr p = map.findShortName("p");
        ASSERT_TRUE(p);
        const std::string err = captureStderr([&] { EXPECT_EQ(c.ok, p->analyze(c.text)); });
        if (c.ok) {
            EXPECT_EQ("", err);
            // std::stoll reads the texts without overflow, since they reach the int limits.
            EXPECT_EQ(std::stoll(c.text), v);
        } else {
            EXPECT_EQ(std::string("***ERROR*** refused value [") + c.text +
                          "] of option port: not " + c.expected + "\n",
                      err);
            EXPECT_EQ(7, v);
        }
    }
    // The registrar's null check holds for the ranged form too.
    ParamMap map;
    // A ranged registration of a null target is refused with the same line as the plain form.
    EXPECT_EQ("***ERROR*** detected null pointer for the option n\n", captureStderr([&] {
                  map.add()("n", "", static_cast<int*>(nullptr), "", IntRange());
              }));
    EXPECT_TRUE(map.parameters().empty());
}

// The help shows a ranged option as any valued one.
TEST(ParamMapHelp, ARangedOptionPrintsAsAnyValuedOne) {
    int ranged = 6001;
    int plain = 6001;
    ParamMap with_range;
    with_range.add()("port", "p", &ranged, "the port", IntRange(1, 65535));
    ParamMap without;
    without.add()("port", "p", &plain, "the port");
    std::ostringstream a;
    std::ostringstream b;
    with_range.printHelp(a, true);
    without.printHelp(b, true);
    // The range changes no part of the help line.
    EXPECT_EQ(b.str(), a.str());
}

namespace {

// A team's own option type: only what every option must give, analyze and printValue.
class Colour : public orvik::ParamEntity {
  public:
    // The empty strings leave Colour without a short name and without a description, as its help
    // line shows.
    Colour(const std::string& name, std::string* value)
        : ParamEntity(name, "", ""), M_value(value) {}

    // Only "red" and "blue" are taken. Any other text goes to reportRefusedValue, which prints the
    // common refusal line with "not a value this option takes", and the target keeps its value.
    bool analyze(const std::string& text) override {
        if (text != "red" && text != "blue") {
            orvik::reportRefusedValue(*this, text);
            return false;
        }
        *M_value = text;
        return true;
    }
    // The value is printed unquoted, so the help shows (=blue).
    std::ostream& printValue(std::ostream& os) const override { return os << *M_value; }

  private:
    // Points to the caller's string, which must outlive the entity.
    std::string* M_value;
};

}  // namespace

// An option type of its own needs nothing beyond analyze and printValue: it registers, prints
// and refuses a value with the common line.
TEST(ParamEntityTest, ATypeOfItsOwnNeedsOnlyAnalyzeAndPrintValue) {
    std::string colour = "red";
    ParamMap map("Team options");
    // The entity is handed to the map through a ParamPtr, and from then on it is found by its long
    // name like any built-in option.
    map.add(ParamPtr(new Colour("colour", &colour)));
    ASSERT_TRUE(map.findLongName("colour"));

    EXPECT_TRUE(map.findLongName("colour")->analyze("blue"));
    EXPECT_EQ("blue", colour);
    const std::string err =
        captureStderr([&] { EXPECT_FALSE(map.findLongName("colour")->analyze("green")); });
    EXPECT_EQ("***ERROR*** refused value [green] of option colour: not a value this option takes\n",
              err);
    EXPECT_EQ("blue", colour);

    std::ostringstream os;
    map.printHelp(os, true);
    EXPECT_EQ("\n Team options:\n  --colour <Value> (=blue)\n", os.str());
}

// The refusal lines of the bool options and switches name exactly the words they take.
TEST(ParamAnalyze, TheRefusalNamesTheWordsTheOptionsTake) {
    // Every entry of BOOL_WORDS agrees with isTrueWord and isFalseWord and is taken by a bool
    // option with its value.
    for (const orvik::BoolWord& w : orvik::BOOL_WORDS) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(w.value, orvik::isTrueWord(w.word));
        EXPECT_EQ(!w.value, orvik::isFalseWord(w.word));
        bool b = !w.value;
        ParamGeneric<bool> p("b", "", &b, "");
        EXPECT_TRUE(p.analyze(w.word));
        EXPECT_EQ(w.value, b);
    }
    bool b = false;
    ParamGeneric<bool> p("b", "", &b, "");
    ParamSwitch s("s", "", &b, "");
    // The expected-value texts list the eight words in BOOL_WORDS order; the switch's text adds
    // "empty or" in front.
    EXPECT_EQ("one of true, on, 1, yes, false, off, 0, no", p.expectedValue());
    EXPECT_EQ("empty or one of true, on, 1, yes, false, off, 0, no", s.expectedValue());
}
