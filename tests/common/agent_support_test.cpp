#include "orvik/common/agent_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AgentSupportTest, SupportedClientVersions) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double version;
        bool supported;
    } cases[] = {
        {1.0, true},   {13.0, true}, {13.999, true}, {0.999, false},        {14.0, false},
        {-1.0, false}, {inf, false}, {-inf, false},  {std::nan(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvik::isSupportedClientVersion(c.version), c.supported) << c.version;
    }
}

TEST(AgentSupportTest, CompressionReplies) {
    const struct {
        const char* msg;
        bool read;
        int level;
    } cases[] = {
        {"(ok compression 6)", true, 6},      {"(ok compression 0)", true, 0},
        {"(ok compression 9)\n", true, 9},    {"(ok compression -1)", false, 0},
        {"(ok compression 10)", false, 0},    {"(ok compression 6abc)", false, 0},
        {"(ok compression 6)x", false, 0},    {"(ok compression 4294967297)", false, 0},
        {"(ok compression 1e308)", false, 0}, {"(ok compression +6)", false, 0},
        {"(ok compression  6)", false, 0},    {"(ok compression 6", false, 0},
        {"(ok compression )", false, 0},      {"(ok compressio 6)", false, 0},
    };
    for (const auto& c : cases) {
        int level = -7;
        EXPECT_EQ(orvik::readCompressionReply(c.msg, &level), c.read) << c.msg;
        EXPECT_EQ(level, c.read ? c.level : -7) << c.msg;
    }
    int level = -7;
    EXPECT_FALSE(orvik::readCompressionReply(nullptr, &level));
}

TEST(AgentSupportTest, SafeTeamNames) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"Orcas", true}, {"team-1_x.y", true}, {"", false},      {"a b", false},
        {"a\tb", false}, {"a(b", false},       {"a)b", false},   {"a\"b", false},
        {"../x", false}, {"a\nb", false},      {"a\x7f", false}, {"a\x01", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvik::isSafeTeamName(c.name), c.safe) << c.name;
    }
}

TEST(AgentSupportTest, SecondsToMSecDoesNotOverflow) {
    EXPECT_EQ(orvik::secondsToMSec(5), 5000);
    EXPECT_EQ(orvik::secondsToMSec(3000000), 3000000000LL);
    EXPECT_EQ(orvik::secondsToMSec(std::numeric_limits<int>::max()), 2147483647000LL);
}

}  // namespace
