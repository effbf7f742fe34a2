/*
 * Tests ScanReader, a cursor over C text. Its number reads are checked against strtol, both for
 * the value and for where reading stops. A failed read must leave the cursor and the output
 * untouched. Pattern matching, skipping and reading a character are each checked near and past the
 * end of the text.
 */
#include "orvik/common/scan_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

using orvik::ScanReader;

// %ld and %d read as strtol reads base 10, clamped: the oracle is strtol itself.
TEST(ScanReaderTest, NumbersReadAsStrtolReadsThem) {
    // Inputs cover every kind of leading whitespace, both signs, trailing text, leading zeros, and
    // values just inside and just past the int and long limits.
    const char* const texts[] = {
        "0",
        "42)",
        "  -17 x",
        "+5",
        "\t\n\v\f\r9",
        "2147483647",
        "2147483648",
        "-2147483649",
        "9223372036854775807",
        "9223372036854775808",
        "-9223372036854775808",
        "-9223372036854775809",
        "18446744073709551615",
        "18446744073709551616",
        "99999999999999999999999999999999999999",
        "-99999999999999999999999999999999999999",
        "00000000000000000000000000000000000012",
    };
    for (const char* text : texts) {
        char* end = nullptr;
        errno = 0;
        const long expected = std::strtol(text, &end, 10);
        ScanReader r(text);
        long value = 0;
        ASSERT_TRUE(r.readLong(&value)) << text;
        EXPECT_EQ(expected, value) << text;
        // Comparing end pointers shows that readLong consumes exactly what strtol consumes, so for
        // "42)" the cursor stops on the ')'.
        EXPECT_EQ(end, r.pos()) << text;

        ScanReader ri(text);
        int as_int = 0;
        ASSERT_TRUE(ri.readInt(&as_int)) << text;
        // readInt must saturate rather than wrap: a long of 2147483648 becomes INT_MAX, and
        // -2147483649 becomes INT_MIN.
        const long clamped = expected > INT_MAX ? INT_MAX : expected < INT_MIN ? INT_MIN : expected;
        EXPECT_EQ(clamped, as_int) << text;
    }
}

TEST(ScanReaderTest, NoNumberLeavesThePositionAndValue) {
    // None of these has a digit after the optional blanks and sign. In " - 1" the blank after the
    // sign ends the number before it starts.
    for (const char* text : {"", " ", "-", "+", " - 1", "x1", ".5"}) {
        ScanReader r(text);
        long value = 7;
        EXPECT_FALSE(r.readLong(&value)) << text;
        EXPECT_EQ(7, value);
        // A failed read consumes nothing, not even the leading blanks.
        EXPECT_EQ(text, r.pos());
    }
}

TEST(ScanReaderTest, PatternsAndTheEnd) {
    ScanReader r("(ok  team_graphic\t3 2)");
    // A blank in the pattern matches a run of whitespace, here two spaces and then a tab.
    EXPECT_TRUE(r.match("(ok team_graphic "));
    EXPECT_EQ('3', r.peek());
    EXPECT_FALSE(r.match("4"));
    EXPECT_EQ('3', r.peek());
    r.skipTo(')');
    char c = 0;
    EXPECT_TRUE(r.readChar(&c));
    EXPECT_EQ(')', c);
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readChar(&c));
    // Advancing and skipping at the end must not move past the terminator.
    r.advance();
    r.skipTo('x');
    EXPECT_TRUE(r.atEnd());
    // A pattern blank also matches no whitespace at all, so it succeeds at the end, while ")" does
    // not.
    EXPECT_TRUE(r.match(" "));
    EXPECT_FALSE(r.match(")"));
}

}  // namespace
