/*
 * Tests isValidUnum: 1 to 11 pass; zero, negatives, 12 and the int limits fail.
 */
#include "orvik/types.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Types, ValidUniformNumbersRunFromOneToMaxPlayer) {
    const struct {
        int unum;
        bool valid;
    } cases[] = {
        {INT_MIN, false}, {-1, false}, {0, false},  {1, true},
        {6, true},        {11, true},  {12, false}, {INT_MAX, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.valid, orvik::isValidUnum(c.unum)) << c.unum;
    }
    // These run at compile time, so isValidUnum must stay usable in constant expressions, and they
    // tie its upper bound to MAX_PLAYER.
    static_assert(orvik::isValidUnum(orvik::MAX_PLAYER), "the last player is valid");
    static_assert(!orvik::isValidUnum(orvik::MAX_PLAYER + 1), "one past the last is not");
}
