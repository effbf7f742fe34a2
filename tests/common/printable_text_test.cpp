#include "orvik/common/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTextTest, UnprintableBytesAreEscaped) {
    EXPECT_EQ(orvik::printable(std::string("a\tb\nc\x7f\xff ok", 10)),
              "a\\x09b\\x0ac\\x7f\\xff ok");
}

TEST(PrintableTextTest, ServerTextOnALine) {
    const std::string longest = "(error " + std::string(120, 'x') + ")";
    const struct {
        std::string text;
        std::string printed;  // printableReply
        std::string quoted;   // quotedReply
    } cases[] = {
        {"(ok team_names (team l Orcas))\n", "(ok team_names (team l Orcas))",
         "(ok team_names (team l Orcas))"},
        {"(warning \x1b[2J\x1b]0;owned\x07) \r\n", "(warning \\x1b[2J\\x1b]0;owned\\x07)",
         "(warning \\x1b[2J\\x1b]0;owned\\x07)"},
        {"(error a\nb)\n\n", "(error a\\x0ab)", "(error a\\x0ab)"},
        {" \t\n", "", ""},
        {longest, longest, longest},
        {longest + "y\n", longest + "y", longest + "..."},
        {std::string(129, '\n') + "z", orvik::printable(std::string(129, '\n')) + "z",
         orvik::printable(std::string(128, '\n')) + "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(c.printed, orvik::printableReply(c.text));
        EXPECT_EQ(c.quoted, orvik::quotedReply(c.text));
    }
}

TEST(PrintableTextTest, TheWhiteSpaceThatEndsAReply) {
    const struct {
        const char* text;
        bool only;
    } cases[] = {
        {"", true},     {" ", true},   {"\t\r\n ", true}, {"\n\n", true},  {"x", false},
        {" x ", false}, {"\v", false}, {"\f", false},     {"\x7f", false}, {" )", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.only, orvik::onlyWhiteSpace(c.text)) << orvik::printable(c.text);
        // printableReply leaves out exactly that white space.
        EXPECT_EQ(c.only, orvik::printableReply(c.text).empty()) << orvik::printable(c.text);
    }
}

}  // namespace
