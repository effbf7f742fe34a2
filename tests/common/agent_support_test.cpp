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
    // well_formed: the text reads as a level; it is taken only by an agent that asked for it.
    const struct {
        const char* msg;
        bool well_formed;
        int level;
    } cases[] = {
        {"(ok compression 6)", true, 6},           {"(ok compression 1)", true, 1},
        {"(ok compression 9)\n", true, 9},         {"(ok compression 0)", true, 0},
        {"(ok compression -1)", false, 0},         {"(ok compression 10)", false, 0},
        {"(ok compression 6abc)", false, 0},       {"(ok compression 6)x", false, 0},
        {"(ok compression 4294967297)", false, 0}, {"(ok compression 1e308)", false, 0},
        {"(ok compression +6)", false, 0},         {"(ok compression  6)", false, 0},
        {"(ok compression 6", false, 0},           {"(ok compression )", false, 0},
        {"(ok compressio 6)", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        // Asked for none (0, or outside 1 to 9): no reply is taken, whatever level it names.
        for (const int requested : {0, -1, 10}) {
            int level = -7;
            EXPECT_FALSE(orvik::readCompressionReply(c.msg, requested, &level)) << requested;
            EXPECT_EQ(-7, level);
        }
        // Asked for a level: only a well-formed reply of that level.
        for (int requested = 1; requested <= 9; ++requested) {
            int level = -7;
            const bool taken = c.well_formed && c.level == requested;
            EXPECT_EQ(taken, orvik::readCompressionReply(c.msg, requested, &level)) << requested;
            EXPECT_EQ(taken ? requested : -7, level) << requested;
        }
    }
    int level = -7;
    EXPECT_FALSE(orvik::readCompressionReply(nullptr, 6, &level));
    EXPECT_TRUE(orvik::isRequestedCompression(1));
    EXPECT_TRUE(orvik::isRequestedCompression(9));
    EXPECT_FALSE(orvik::isRequestedCompression(0));
    EXPECT_FALSE(orvik::isRequestedCompression(10));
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

TEST(AgentSupportTest, PrefixesCompareTheWholePrefix) {
    EXPECT_TRUE(orvik::startsWith("(think)", "(think)"));
    EXPECT_TRUE(orvik::startsWith("(ok say) x", "(ok "));
    EXPECT_FALSE(orvik::startsWith("(thin", "(think)"));
    EXPECT_FALSE(orvik::startsWith("", "("));
    EXPECT_TRUE(orvik::startsWith("", ""));
}

TEST(AgentSupportTest, AgentTimeRule) {
    using orvik::GameTime;
    using orvik::TimeStep;
    const long kMax = std::numeric_limits<long>::max();
    const struct {
        GameTime before;
        long cycle;
        bool stopped, view;
        TimeStep step;
        GameTime after;
    } cases[] = {
        {{0, 0}, 0, true, true, TimeStep::StoppedStep, {0, 1}},
        {{0, 3}, 0, true, false, TimeStep::Unchanged, {0, 3}},
        {{5, 2}, 6, true, true, TimeStep::Resumed, {6, 0}},
        {{5, 2}, 8, true, false, TimeStep::ResumedOutOfOrder, {8, 0}},
        {{5, 2}, 4, true, true, TimeStep::ResumedOutOfOrder, {4, 0}},
        {{kMax, 0}, -kMax - 1, true, true, TimeStep::ResumedOutOfOrder, {-kMax - 1, 0}},
        {{7, 0}, 8, false, true, TimeStep::NewCycle, {8, 0}},
        {{8, 2}, 8, false, true, TimeStep::SameCycle, {8, 0}},
        {{3, kMax}, 3, true, true, TimeStep::Unchanged, {3, kMax}},
    };
    for (const auto& c : cases) {
        GameTime t = c.before;
        EXPECT_EQ(orvik::advanceAgentTime(&t, c.cycle, c.stopped, c.view), c.step) << c.cycle;
        EXPECT_EQ(t, c.after) << c.cycle;
    }
}

TEST(AgentSupportTest, ARefusedInitQuotesTheServersReplyHarmlessly) {
    const std::string head = "the server refused the init: ";
    const std::string longest = "(error " + std::string(120, 'x') + ")";
    ASSERT_EQ(orvik::MAX_QUOTED_REPLY, longest.size());
    const struct {
        std::string reply;
        std::string quoted;
    } cases[] = {
        {"(error no_such_team)", "(error no_such_team)"},
        {"(error connected_offline_coach_without_coach_mode)\n",
         "(error connected_offline_coach_without_coach_mode)"},
        {"(error \x1b]0;owned\x07)", "(error \\x1b]0;owned\\x07)"},
        {"(error a\nb) \r\n\t ", "(error a\\x0ab)"},
        {longest, longest},
        {longest + "y", longest + "..."},
        {std::string(200, '\x01'), orvik::printable(std::string(128, '\x01')) + "..."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(head + c.quoted, orvik::refusedInitReason(c.reply)) << c.quoted;
    }
}

TEST(AgentSupportTest, LinesForFailedStarts) {
    EXPECT_EQ(orvik::noSessionMessage("127.0.0.1", 6002, "the init was refused"),
              "no session with the server at host 127.0.0.1 port 6002: the init was refused");
}

TEST(AgentSupportTest, InitReplies) {
    using orvik::InitReply;
    const struct {
        const char* reply;
        InitReply kind;
        orvik::SideID side;  // NEUTRAL: left as it was
    } cases[] = {
        {"(init l ok)", InitReply::OnlineCoach, orvik::LEFT},
        {"(init r ok)\n", InitReply::OnlineCoach, orvik::RIGHT},
        {"(init r ok) \t\r\n", InitReply::OnlineCoach, orvik::RIGHT},
        {"(init ok)", InitReply::Trainer, orvik::NEUTRAL},
        {"(init ok)\n", InitReply::Trainer, orvik::NEUTRAL},
        {"(init l 1 before_kick_off)", InitReply::Player, orvik::LEFT},
        {"(init r 11 play_on)\n", InitReply::Player, orvik::RIGHT},
        {"(init l 2 free_kick_l)", InitReply::Player, orvik::LEFT},
        {"(init l okay)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l ok)x", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l ok) )", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l ok", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init x ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init L ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init lok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init okay)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init ok)(init ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init ok )", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init  l ok)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 123 play_on)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 )", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 Play_On)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l x play_on)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 play_on", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init l 1 play_on) x", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init ", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(init)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(error no_such_team)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"(reconnect l 1 play_on)", InitReply::NotAccepted, orvik::NEUTRAL},
        {"", InitReply::NotAccepted, orvik::NEUTRAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        orvik::SideID side = orvik::NEUTRAL;
        EXPECT_EQ(c.kind, orvik::readInitReply(c.reply, &side));
        EXPECT_EQ(c.side, side);
        EXPECT_EQ(c.kind, orvik::readInitReply(c.reply, nullptr));
    }
    EXPECT_EQ(InitReply::NotAccepted, orvik::readInitReply(nullptr, nullptr));
}

TEST(AgentSupportTest, WrongPortReasons) {
    using orvik::InitReply;
    EXPECT_EQ("the port answered as the trainer's port; the online coach's port is 6002",
              orvik::wrongPortReason(InitReply::Trainer, InitReply::OnlineCoach, 6002));
    EXPECT_EQ("the port answered as a player's port; the online coach's port is 6002",
              orvik::wrongPortReason(InitReply::Player, InitReply::OnlineCoach, 6002));
    EXPECT_EQ("the port answered as the online coach's port; the trainer's port is 6001",
              orvik::wrongPortReason(InitReply::OnlineCoach, InitReply::Trainer, 6001));
    EXPECT_EQ("the port answered as a player's port; the trainer's port is 16001",
              orvik::wrongPortReason(InitReply::Player, InitReply::Trainer, 16001));
}

}  // namespace
