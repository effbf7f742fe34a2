/*
 * Tests the escaping that makes raw bytes and server replies printable on one line. printable and
 * writePrintable turn every byte below a blank, or from 0x7f up, into "\x" and two lowercase hex
 * digits, and keep the rest. printableReply drops trailing white space and escapes what remains;
 * quotedReply also cuts long text.
 */
#include "orvik/common/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableTextTest, UnprintableBytesAreEscaped) {
    // The ten bytes cover a tab, a newline, DEL and a high byte, all escaped, while the blank and
    // letters pass through.
    EXPECT_EQ(orvik::printable(std::string("a\tb\nc\x7f\xff ok", 10)),
              "a\\x09b\\x0ac\\x7f\\xff ok");
}

// Every byte below a blank is escaped, 0x1f included, and from the blank on printable ASCII is
// kept up to 0x7e.
TEST(PrintableTextTest, TheEscapedBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string all_escaped;  // every escaped byte in one text: four bytes shown for each
    std::string all_shown;
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const std::string byte(1, static_cast<char>(c));
        const bool escaped = c < 0x20 || c >= 0x7f;
        EXPECT_EQ(escaped, orvik::isEscapedByte(byte[0]));
        const std::string expected =
            escaped ? std::string("\\x") + kHex[c >> 4] + kHex[c & 0x0f] : byte;
        EXPECT_EQ(expected, orvik::printable(byte));
        // Four bytes are enough for one input byte, since an escape is "\x" plus two digits; the
        // return value is the length written.
        char out[4];
        EXPECT_EQ(expected, std::string(out, orvik::writePrintable(byte.data(), 1, out)));
        if (escaped) {
            all_escaped += byte;
            all_shown += expected;
        }
    }
    // The edges: 0x1f is escaped, a blank is kept, 0x7f is escaped, and "~" (0x7e) is kept.
    EXPECT_EQ("\\x1f \\x7f~", orvik::printable("\x1f \x7f~"));
    EXPECT_EQ(all_shown, orvik::printable(all_escaped));
}

TEST(PrintableTextTest, ServerTextOnALine) {
    // 7 + 120 + 1 = 128 bytes, the longest text quotedReply keeps whole.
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
