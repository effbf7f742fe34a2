/*
 * Tests the ServerParam singleton: its defaults and derived values, and its defaults during static
 * initialisation. It also checks toStr's printed form and the dash-direction helpers. Messages are
 * parsed in two forms, named (name value) pairs for versions 8 and 13 and bare positional values
 * for version 7. pairsOf splits a message into pairs, and sameValue compares a printed value with
 * a sent one, so a captured message can be checked against toStr. The fixture's parse helper
 * captures standard error so that tests can assert both the result and any error text.
 */
#include "orvik/common/server_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

namespace {

using orvik::ServerParam;

// Read during static initialisation, as the programs' global agents do.
const std::string g_static_landmark_file = ServerParam::i().landmarkFile();
const std::string g_static_log_date_format = ServerParam::i().logDateFormat();
// These globals are set before main runs; the static-initialisation test checks them, including a
// derived value.
const double g_static_real_speed_max = ServerParam::i().defaultRealSpeedMax();

// The (name value) pairs of a parameter message, values as written (quotes kept).
std::map<std::string, std::string> pairsOf(const std::string& msg) {
    // Searching from index 1 skips the outer opening parenthesis. A name runs up to the first
    // blank. A quoted value runs to its closing quote, quotes included; any other value runs to
    // the next ')'. Parsing stops silently at the first incomplete pair. For example,
    // "(server_param (a 1)(b \"x y\"))" gives a=1 and b="x y", quotes kept. A repeated name keeps
    // its last value.
    std::map<std::string, std::string> pairs;
    std::string::size_type pos = msg.find('(', 1);
    while (pos != std::string::npos) {
        const std::string::size_type blank = msg.find(' ', pos);
        if (blank == std::string::npos) {
            break;
        }
        std::string::size_type end = blank + 1;
        if (end < msg.size() && msg[end] == '"') {
            end = msg.find('"', end + 1);
            if (end == std::string::npos) {
                break;
            }
            ++end;
        } else {
            end = msg.find(')', end);
            if (end == std::string::npos) {
                break;
            }
        }
        // end is one past a closing quote but on a closing parenthesis, so quotes stay in the
        // value and the ')' does not.
        pairs[msg.substr(pos + 1, blank - pos - 1)] = msg.substr(blank + 1, end - blank - 1);
        pos = msg.find('(', end);
    }
    return pairs;
}

// Whether a value printed by toStr() stands for the value a server sent.
bool sameValue(const std::string& printed, const std::string& sent) {
    // Booleans printed as true/false or on/off also match 1/0 and either spelling.
    if (printed == sent) {
        return true;
    }
    if (printed == "true" || printed == "on") {
        return sent == "1" || sent == "true" || sent == "on";
    }
    if (printed == "false" || printed == "off") {
        return sent == "0" || sent == "false" || sent == "off";
    }
    char* end_p = nullptr;
    char* end_s = nullptr;
    const double p = std::strtod(printed.c_str(), &end_p);
    const double s = std::strtod(sent.c_str(), &end_s);
    // Both strings must convert completely, and the difference must be within 1e-9 of the sent
    // value. A sent 0 therefore needs an exact 0.
    return *end_p == '\0' && *end_s == '\0' && std::fabs(p - s) <= 1e-9 * std::fabs(s);
}

class ServerParamTest : public orvik_test::ServerModelTest {
  protected:
    // Runs the parse with standard error captured and returns that text through err.
    bool parse(const std::string& msg, double version, std::string* err) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const bool result = ServerParam::instance().parse(msg.c_str(), version);
        *err = captured.err();
        return result;
    }
};

TEST_F(ServerParamTest, FreshInstanceHasDefaultsAndDerivedValues) {
    const ServerParam& sp = ServerParam::i();
    EXPECT_DOUBLE_EQ(sp.ballSpeedMax(), 2.7);
    EXPECT_EQ(sp.simulatorStep(), 100);
    EXPECT_EQ(sp.slowDownFactor(), 1);
    EXPECT_FALSE(sp.synchMode());
    EXPECT_EQ(sp.coachSayCountMax(), 128);
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 1.085);
    EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 1.7);
    // The catchable area here is the square root of 4.25; with a catch area length of 1.2 it
    // becomes sqrt(0.25 + 1.44), as the captured tests show.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(4.25));
    EXPECT_DOUBLE_EQ(sp.defaultRealSpeedMax(), 1.0);
    EXPECT_DOUBLE_EQ(sp.goalHalfWidth(), 7.01);
    EXPECT_DOUBLE_EQ(sp.pitchHalfLength(), 52.5);
    EXPECT_DOUBLE_EQ(sp.pitchHalfWidth(), 34.0);

    // Defaults worth noting, and members whose names differ from the parameter's.
    EXPECT_DOUBLE_EQ(sp.maxDashAngle(), 0.0);
    EXPECT_DOUBLE_EQ(sp.minDashAngle(), 0.0);
    EXPECT_DOUBLE_EQ(sp.dashAngleStep(), 180.0);
    // A value of -1 is used as a default by several members here.
    EXPECT_DOUBLE_EQ(sp.staminaCapacity(), -1.0);
    EXPECT_EQ(sp.keepawayStart(), -1);
    EXPECT_EQ(sp.maxMonitors(), -1);
    EXPECT_EQ(sp.playerPort(), 6000);
    EXPECT_EQ(sp.trainerPort(), 6001);
    EXPECT_EQ(sp.onlineCoachPort(), 6002);
    EXPECT_TRUE(sp.kickoffOffside());
    EXPECT_DOUBLE_EQ(sp.distQuantizeStep(), 0.1);
    EXPECT_DOUBLE_EQ(sp.landmarkDistQuantizeStep(), 0.01);
    EXPECT_DOUBLE_EQ(sp.dirQuantizeStep(), 0.1);
    EXPECT_DOUBLE_EQ(sp.distQuantizeSteqLeft(), 0.1);
    EXPECT_DOUBLE_EQ(sp.landmarkDistQuantizeStepRight(), 0.01);
    EXPECT_EQ(sp.lcmStep(), 300);
    EXPECT_EQ(sp.coachMsgFile(), "");
    EXPECT_EQ(sp.landmarkFile(), "~/.rcssserver-landmark.xml");
    EXPECT_EQ(sp.logDateFormat(), "%Y%m%d%H%M-");
    EXPECT_EQ(sp.textLogDir(), "./");
    EXPECT_EQ(sp.keepawayLogFixedName(), "rcssserver");
    EXPECT_EQ(sp.teamLeftStartCommand(), "");
    EXPECT_FALSE(sp.sendComms());
    EXPECT_TRUE(sp.textLogDated());
    EXPECT_EQ(sp.stargGoalRight(), 0);
    EXPECT_EQ(sp.coachSendVIStep(), 100);
    // With defaults, the maximum effort equals the initial effort.
    EXPECT_DOUBLE_EQ(sp.defaultEffortMax(), sp.effortInit());
    EXPECT_DOUBLE_EQ(sp.recoverDecThrValue(), 1200.0);
    EXPECT_DOUBLE_EQ(sp.effortIncThrValue(), 2400.0);
    EXPECT_DOUBLE_EQ(sp.penMaxGoalieDistX(), 14.0);
    EXPECT_TRUE(sp.penAllowMultKicks());
    EXPECT_EQ(ServerParam::maxPlayer(), 11);
    EXPECT_DOUBLE_EQ(ServerParam::penaltyAreaWidth(), 40.32);
    EXPECT_DOUBLE_EQ(ServerParam::goalPostRadius(), 0.06);
}

// Reads the globals set above, so defaults and derived values must already be in place when other
// static objects call i().
TEST(ServerParamConstants, DefaultsAreInPlaceDuringStaticInitialisation) {
    EXPECT_EQ(g_static_landmark_file, "~/.rcssserver-landmark.xml");
    EXPECT_EQ(g_static_log_date_format, "%Y%m%d%H%M-");
    EXPECT_DOUBLE_EQ(g_static_real_speed_max, 1.0);
}

// Because of static_assert these must be compile-time constants, and the landmark file name must
// fit in a constexpr pointer.
TEST(ServerParamConstants, AreCompileTimeConstants) {
    static_assert(ServerParam::DEFAULT_GOAL_WIDTH == 14.02, "");
    static_assert(ServerParam::DEFAULT_SYNC_MODE == false, "");
    static_assert(ServerParam::DEFAULT_SYNC_OFFSET == 60, "");
    static_assert(ServerParam::DEFAULT_SYNCH_SEE_OFFSET == 30, "");
    static_assert(ServerParam::DEFAULT_RECORD_MESSAGES == false, "");
    static_assert(ServerParam::EXTRA_HALF_TIME == 100, "");
    static_assert(ServerParam::MIN_DASH_POWER == -100.0, "");
    static_assert(ServerParam::DEFAULT_SEND_COMMS == 0, "");
    static_assert(ServerParam::DEFAULT_TRAINER_PORT == 6001, "");
    constexpr const char* landmark = ServerParam::DEFAULT_LANDMARK_FILE;
    EXPECT_STREQ(landmark, "~/.rcssserver-landmark.xml");
    EXPECT_STREQ(ServerParam::DEFAULT_KEEPAWAY_LOG_DIR, "./");
    EXPECT_STREQ(ServerParam::DEFAULT_REPLAY_FILE, "");
}

// toStr prints "(server_param ", then every pair in name order, then a closing parenthesis.
// Booleans print as true/false or on/off depending on the parameter. Strings are quoted, even when
// empty.
TEST_F(ServerParamTest, ToStrListsEveryParameterInNameOrder) {
    const std::string str = ServerParam::i().toStr();
    EXPECT_EQ(
        str.rfind("(server_param (audio_cut_dist 50)(auto_mode false)(back_dash_rate 0.5)", 0), 0u)
        << str;
    const std::string tail = "(wind_random off))";
    ASSERT_GE(str.size(), tail.size());
    EXPECT_EQ(str.substr(str.size() - tail.size()), tail);
    EXPECT_EQ(pairsOf(str).size(), 188u);
    EXPECT_NE(str.find("(landmark_file \"~/.rcssserver-landmark.xml\")"), std::string::npos);
    EXPECT_NE(str.find("(replay \"\")"), std::string::npos);
    EXPECT_NE(str.find("(coach off)"), std::string::npos);
    EXPECT_NE(str.find("(goal_width 14.02)"), std::string::npos);
    // The first ")(" is the join between the first two pairs, so pairs follow each other with no
    // blank.
    EXPECT_EQ(str.find(")("), str.find("(auto_mode") - 1);
    EXPECT_EQ(str.find(") ("), std::string::npos);
}

// The kickable area is derived again after parsing: margin 0.8 + player size 0.3 + ball size 0.1 =
// 1.2. A parameter absent from the message, such as ball speed, keeps its value.
TEST_F(ServerParamTest, Version13MessageSetsNamedValuesAndDerivesAgain) {
    std::string err;
    EXPECT_TRUE(parse("(server_param (ball_size 0.1)(kickable_margin 0.8))", 13.0, &err));
    EXPECT_EQ(err, "");
    const ServerParam& sp = ServerParam::i();
    EXPECT_DOUBLE_EQ(sp.ballSize(), 0.1);
    EXPECT_DOUBLE_EQ(sp.defaultKickableMargin(), 0.8);
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 1.2);
    EXPECT_DOUBLE_EQ(sp.ballSpeedMax(), 2.7);
    EXPECT_DOUBLE_EQ(sp.defaultPlayerSize(), 0.3);
}

TEST_F(ServerParamTest, RealSpeedMaxIsCappedByPlayerSpeedMax) {
    std::string err;
    EXPECT_TRUE(parse("(server_param (player_speed_max 2.0)(dash_power_rate 0.01))", 13.0, &err));
    EXPECT_NEAR(ServerParam::i().defaultRealSpeedMax(), 1.0 / 0.6, 1e-12);
    EXPECT_TRUE(parse("(server_param (player_speed_max 1.5))", 13.0, &err));
    EXPECT_DOUBLE_EQ(ServerParam::i().defaultRealSpeedMax(), 1.5);
    EXPECT_EQ(err, "");
}

// Decays of 1 and 1.5 both give 1.2, and a zero dash power rate with zero decay gives 0, so these
// inputs yield finite values.
TEST_F(ServerParamTest, DecayOfOneOrZeroGivesDefinedRealSpeed) {
    std::string err;
    EXPECT_TRUE(parse("(server_param (player_decay 1))", 13.0, &err));
    EXPECT_DOUBLE_EQ(ServerParam::i().defaultRealSpeedMax(), 1.2);
    EXPECT_TRUE(parse("(server_param (player_decay 1.5))", 13.0, &err));
    EXPECT_DOUBLE_EQ(ServerParam::i().defaultRealSpeedMax(), 1.2);
    EXPECT_TRUE(parse("(server_param (player_decay 0)(dash_power_rate 0))", 13.0, &err));
    EXPECT_DOUBLE_EQ(ServerParam::i().defaultRealSpeedMax(), 0.0);
}

// Booleans accept 1, off and true. Some parameter names map to members with other names, for
// example coach_port sets trainerPort. A quoted value containing a blank is kept whole, with the
// quotes removed.
TEST_F(ServerParamTest, SwitchesBoolsAndRenamedMembers) {
    std::string err;
    const ServerParam& sp = ServerParam::i();
    EXPECT_TRUE(parse("(server_param (wind_none 1))", 13.0, &err));
    EXPECT_TRUE(sp.windNone());
    EXPECT_TRUE(parse("(server_param (wind_none off))", 13.0, &err));
    EXPECT_FALSE(sp.windNone());
    EXPECT_TRUE(parse("(server_param (say_coach_cnt_max 64)(coach_port 6500)(synch_mode true))",
                      13.0, &err));
    EXPECT_EQ(sp.coachSayCountMax(), 64);
    EXPECT_EQ(sp.trainerPort(), 6500);
    EXPECT_TRUE(sp.synchMode());
    EXPECT_TRUE(
        parse("(server_param (prand_factor_l 2.5)(text_log_dir \"/tmp/a b\"))", 13.0, &err));
    EXPECT_DOUBLE_EQ(sp.playerRandFactorLeft(), 2.5);
    EXPECT_EQ(sp.textLogDir(), "/tmp/a b");
    EXPECT_EQ(err, "");
}

// An unknown name is reported once with its value. The parse still returns true, and the pairs
// before and after it are applied.
TEST_F(ServerParamTest, UnknownNameIsReportedAndOthersApplied) {
    std::string err;
    EXPECT_TRUE(
        parse("(server_param (ball_decay 0.9)(no_such_param 1)(half_time 200))", 13.0, &err));
    EXPECT_EQ(err,
              "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
              "name=[no_such_param] value=[1]\n");
    EXPECT_DOUBLE_EQ(ServerParam::i().ballDecay(), 0.9);
    EXPECT_EQ(ServerParam::i().halfTime(), 200);
}

// A message that cannot be split fails as a whole, so even the complete ball_decay pair is not
// applied and the default 0.94 remains. A message with no pairs fails without printing anything.
TEST_F(ServerParamTest, MessageThatCannotBeSplitChangesNothing) {
    std::string err;
    EXPECT_FALSE(parse("(server_param (ball_decay 0.5)(half_time", 13.0, &err));
    EXPECT_NE(err.find("***ERROR*** RCSSParamParser. "), std::string::npos);
    EXPECT_DOUBLE_EQ(ServerParam::i().ballDecay(), 0.94);
    EXPECT_FALSE(parse("(server_param)", 13.0, &err));
    EXPECT_EQ(err, "");
}

// Every pair sent must appear in toStr with an equivalent value. Checking the size first ensures
// the fixture was actually split into pairs.
void expectAllValuesAsSent(const std::string& msg) {
    const std::map<std::string, std::string> sent = pairsOf(msg);
    const std::map<std::string, std::string> printed = pairsOf(ServerParam::i().toStr());
    ASSERT_GT(sent.size(), 100u);
    for (const auto& entry : sent) {
        const auto it = printed.find(entry.first);
        ASSERT_NE(it, printed.end()) << entry.first;
        EXPECT_TRUE(sameValue(it->second, entry.second))
            << entry.first << ": printed " << it->second << ", sent " << entry.second;
    }
}

TEST_F(ServerParamTest, CapturedProtocol13MessageParsesCleanly) {
    const std::string msg = orvik_test::readFixture("protocol-13/server_param.txt");
    std::string err;
    EXPECT_TRUE(parse(msg, 13.0, &err));
    EXPECT_EQ(err, "");
    expectAllValuesAsSent(msg);

    const ServerParam& sp = ServerParam::i();
    EXPECT_DOUBLE_EQ(sp.ballSpeedMax(), 3.0);
    EXPECT_EQ(sp.trainerPort(), 39485);
    EXPECT_EQ(sp.onlineCoachPort(), 47577);
    EXPECT_EQ(sp.playerPort(), 51168);
    EXPECT_TRUE(sp.coachMode());
    EXPECT_TRUE(sp.synchMode());
    EXPECT_DOUBLE_EQ(sp.staminaMax(), 8000.0);
    EXPECT_DOUBLE_EQ(sp.staminaCapacity(), 130600.0);
    EXPECT_DOUBLE_EQ(sp.defaultPlayerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(sp.defaultExtraStamina(), 50.0);
    EXPECT_DOUBLE_EQ(sp.minDashAngle(), -180.0);
    EXPECT_DOUBLE_EQ(sp.maxDashAngle(), 180.0);
    EXPECT_DOUBLE_EQ(sp.minDashPower(), 0.0);
    EXPECT_DOUBLE_EQ(sp.catchAreaLength(), 1.2);
    EXPECT_EQ(sp.gameLogDir(), "/var/tmp/rcss/logs");
    EXPECT_EQ(sp.logDateFormat(), "%Y%m%d%H%M%S-");
    EXPECT_EQ(sp.teamLeftStartCommand(), "");
    // Derived from the new values.
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(0.25 + 1.44));
    EXPECT_DOUBLE_EQ(sp.defaultRealSpeedMax(), 1.0);
}

TEST_F(ServerParamTest, CapturedProtocol8MessageParsesCleanly) {
    // Version 8 uses the same named form as version 13.
    const std::string msg = orvik_test::readFixture("protocol-8/server_param.txt");
    std::string err;
    EXPECT_TRUE(parse(msg, 8.0, &err));
    EXPECT_EQ(err, "");
    expectAllValuesAsSent(msg);
    EXPECT_EQ(ServerParam::i().trainerPort(), 59443);
}

TEST_F(ServerParamTest, DashDirRate) {
    const ServerParam& sp = ServerParam::i();
    for (double dir : {-180.0, -90.0, -30.0, 0.0, 45.0, 90.0, 180.0}) {
        // Minimum and maximum dash angle both default to 0 with a step of 180, so every direction
        // gets rate 1.
        EXPECT_DOUBLE_EQ(sp.dashDirRate(dir), 1.0) << dir;
    }

    std::string err;
    EXPECT_TRUE(
        parse("(server_param (min_dash_angle -180)(max_dash_angle 180)(dash_angle_step 45))", 13.0,
              &err));
    const struct {
        double dir;
        double rate;
    } cases[] = {{90.0, 0.25},  {-45.0, 0.625}, {180.0, 0.5}, {135.0, 0.375},
                 {30.0, 0.625}, {0.0, 1.0},     {-90.0, 0.25}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(sp.dashDirRate(c.dir), c.rate) << c.dir;
    }
    // Angles outside the range are clamped to its ends.
    EXPECT_DOUBLE_EQ(sp.normalizeDashAngle(200.0), 180.0);
    EXPECT_DOUBLE_EQ(sp.normalizeDashAngle(-200.0), -180.0);
    const double dir = 12.5;
    // An angle already in range is returned as a reference to the argument itself.
    EXPECT_EQ(&sp.normalizeDashAngle(dir), &dir);
    // 22.5 / 45 = 0.5 rounds to the even 0, while 67.5 / 45 = 1.5 rounds to 2, giving 90.
    EXPECT_DOUBLE_EQ(sp.discretizeDashAngle(22.5), 0.0);  // halves go to even
    EXPECT_DOUBLE_EQ(sp.discretizeDashAngle(67.5), 90.0);

    EXPECT_TRUE(parse("(server_param (dash_angle_step 0)(side_dash_rate 0)(back_dash_rate 2))",
                      13.0, &err));
    // A step of 0 leaves the angle as it is. Rates are kept within [1e-5, 1], so side rate 0 and
    // back rate 2 are clamped.
    EXPECT_DOUBLE_EQ(sp.discretizeDashAngle(33.3), 33.3);
    EXPECT_DOUBLE_EQ(sp.dashDirRate(90.0), 1.0e-5);  // clamped from below
    EXPECT_DOUBLE_EQ(sp.dashDirRate(180.0), 1.0);    // clamped from above
}

TEST_F(ServerParamTest, NotANumberVersionTakesThePositionalPath) {
    std::string err;
    // A NaN version falls through to the positional form, where "(ball_decay" is not a value. The
    // parse fails silently and changes nothing.
    EXPECT_FALSE(
        parse("(server_param (ball_decay 0.5))", std::numeric_limits<double>::quiet_NaN(), &err));
    EXPECT_EQ(err, "");
    EXPECT_DOUBLE_EQ(ServerParam::i().ballDecay(), 0.94);
}

// Splits the captured version 7 message on whitespace after its head word, then strips the closing
// parenthesis from the last value.
std::vector<std::string> protocol7Values() {
    std::istringstream is(orvik_test::readFixture("protocol-7/server_param.txt"));
    std::vector<std::string> words;
    std::string word;
    is >> word;  // "(server_param"
    while (is >> word) {
        words.push_back(word);
    }
    if (!words.empty() && words.back().back() == ')') {
        words.back().pop_back();
    }
    return words;
}

std::string protocol7Message(const std::vector<std::string>& values) {
    std::string msg = "(server_param";
    for (const auto& v : values) {
        msg += ' ' + v;
    }
    return msg + ")";
}

TEST_F(ServerParamTest, PositionalMessageWithTooFewValuesFailsSilently) {
    std::vector<std::string> values = protocol7Values();
    // After the drop, the last value is fullstate_r, which is set to 1 so that its assignment is
    // visible.
    ASSERT_EQ(values.size(), 103u);
    values.pop_back();    // drop_ball_time
    values.back() = "1";  // fullstate_r

    std::string err;
    // Running out of values returns false without printing anything, but the values read are still
    // assigned.
    EXPECT_FALSE(parse(protocol7Message(values), 7.0, &err));
    EXPECT_EQ(err, "");
    const ServerParam& sp = ServerParam::i();
    EXPECT_TRUE(sp.fullstateRight());
    EXPECT_EQ(sp.dropBallTime(), 200);  // not in the message: keeps its value

    // A value that does not convert stops there: the values before it are assigned, it and
    // the values after it keep theirs.
    EXPECT_TRUE(parse("(server_param (simulator_step 77)(send_step 88)(half_time 5))", 13.0, &err));
    // The named parse above set non-default values, so the checks below show which members the
    // positional parse overwrote.
    values = protocol7Values();
    values[70] = "fast";  // simulator_step
    EXPECT_FALSE(parse(protocol7Message(values), 7.0, &err));
    EXPECT_EQ(err, "");
    // half_time comes before index 70 and takes the message's 3000. send_step comes after it and
    // keeps 88, and fullstate_r keeps true from the earlier parse.
    EXPECT_EQ(sp.halfTime(), 3000);
    EXPECT_EQ(sp.simulatorStep(), 77);
    EXPECT_EQ(sp.sendStep(), 88);
    EXPECT_TRUE(sp.fullstateRight());
}

// Positional values fill members in a fixed order, and the derived values are computed again
// afterwards.
TEST_F(ServerParamTest, CapturedProtocol7MessageFillsMembersInOrder) {
    const std::string msg = orvik_test::readFixture("protocol-7/server_param.txt");
    std::string err;
    EXPECT_TRUE(parse(msg, 7.0, &err));
    EXPECT_EQ(err, "");
    const ServerParam& sp = ServerParam::i();
    EXPECT_DOUBLE_EQ(sp.goalWidth(), 14.02);
    EXPECT_DOUBLE_EQ(sp.playerRand(), 0.1);
    EXPECT_DOUBLE_EQ(sp.defaultPlayerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(sp.staminaMax(), 8000.0);
    EXPECT_DOUBLE_EQ(sp.ballSpeedMax(), 3.0);
    EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 1.7);
    EXPECT_DOUBLE_EQ(sp.catchAreaLength(), 1.2);
    EXPECT_EQ(sp.halfTime(), 3000);
    EXPECT_EQ(sp.lcmStep(), 300);
    EXPECT_EQ(sp.playerSayMsgSize(), 10);
    EXPECT_TRUE(sp.useOffside());
    EXPECT_DOUBLE_EQ(sp.dirQuantizeStep(), -1.0);
    EXPECT_DOUBLE_EQ(sp.distQuantizeSteqLeft(), -1.0);
    EXPECT_DOUBLE_EQ(sp.dirQuantizeStepRight(), -1.0);
    EXPECT_TRUE(sp.coachMode());
    EXPECT_FALSE(sp.coachWithRefereeMode());
    EXPECT_EQ(sp.coachSendVIStep(), 100);
    EXPECT_FALSE(sp.fullstateLeft());
    EXPECT_EQ(sp.dropBallTime(), 100);
    // The derived values follow.
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 1.085);
    EXPECT_DOUBLE_EQ(sp.catchableArea(), std::sqrt(0.25 + 1.44));

    // Text ending right after the last value leaves the stream at its end: false.
    std::string unclosed = msg.substr(0, msg.find_last_of(')'));
    EXPECT_FALSE(parse(unclosed, 7.0, &err));
    // The previous complete parse already set the drop ball time to 100, so this value is the same
    // either way.
    EXPECT_EQ(sp.dropBallTime(), 100);
}

}  // namespace
