/*
 * Tests GameTime, a pair of a cycle and a stopped count, and the free function isNextStep. A
 * default GameTime is [0, 0]. Two times are equal only when both parts match. They print as
 * "[cycle, stopped]". isNextStep accepts a step only when the next long is exactly one above the
 * previous, with no wrap at the limits of long.
 */
#include "orvik/game_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

using orvik::GameTime;

namespace {

// Goes through operator<< so that the Prints cases compare the exact text the stream receives.
std::string str(const GameTime& t) {
    std::ostringstream os;
    os << t;
    return os.str();
}

}  // namespace

TEST(GameTime, ConstructAndAssign) {
    GameTime t;
    EXPECT_EQ(t.cycle(), 0);
    EXPECT_EQ(t.stopped(), 0);

    // assign returns the object it changed, so calls can chain; the address check proves the
    // reference is to t itself.
    const GameTime& ref = t.assign(120, 3);
    EXPECT_EQ(&ref, &t);
    EXPECT_EQ(t.cycle(), 120);
    EXPECT_EQ(t.stopped(), 3);
}

TEST(GameTime, ComparedAsPair) {
    struct Case {
        GameTime a, b;
        bool equal;
    } cases[] = {
        {GameTime(5, 0), GameTime(5, 0), true},  {GameTime(5, 0), GameTime(5, 1), false},
        {GameTime(5, 1), GameTime(6, 1), false}, {GameTime(-1, 0), GameTime(0, 0), false},
        {GameTime(), GameTime(0, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(c.a != c.b, !c.equal) << c.a << " vs " << c.b;
        // Swapping the operands checks that == gives the same answer in both orders.
        EXPECT_EQ(c.b == c.a, c.equal) << c.b << " vs " << c.a;
    }
}

TEST(GameTime, Prints) {
    EXPECT_EQ(str(GameTime(120, 3)), "[120, 3]");
    EXPECT_EQ(str(GameTime(-1, 0)), "[-1, 0]");
    EXPECT_EQ(str(GameTime(6000, 0)), "[6000, 0]");
}

TEST(GameTime, NextStepIsExactlyOneAheadWithoutOverflow) {
    const long max = std::numeric_limits<long>::max();
    const long min = std::numeric_limits<long>::min();
    const struct {
        long previous, next;
        bool is_next;
    } cases[] = {
        {0, 1, true},         {-1, 0, true},     {41, 42, true}, {max - 1, max, true},
        {min, min + 1, true}, {5, 5, false},     {5, 7, false},  {5, 4, false},
        {max, min, false},    {max, max, false}, {1, 0, false},
    };
    // The {max, min} case would pass if the step were computed as previous + 1 with wraparound,
    // and isNextStep must refuse it. {max, max} and {5, 5} show that a repeated value is never a
    // next step.
    for (const auto& c : cases) {
        EXPECT_EQ(c.is_next, orvik::isNextStep(c.previous, c.next))
            << c.previous << " -> " << c.next;
    }
}
