/*
 * Tests PlayerType and PlayerTypeSet. PlayerType is a per-type movement, stamina and kick model
 * built from ServerParam; PlayerTypeSet is a registry keyed by type id, with room for
 * PlayerParam's type count. Every case runs on ServerModelTest, so the defaults hold: speed max
 * 1.2, decay 0.4, dash power rate 0.006 and seven types. Types come from the value constructor
 * through Values, from the default constructor, or from protocol messages through fromMessage.
 * fromMessage also keeps what the reader wrote to standard error. The checks compare worked
 * numbers, toStr text and the exact error lines.
 */
#include "orvik/common/player_type.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

namespace {

using orvik::AngleDeg;
using orvik::PlayerParam;
using orvik::PlayerType;
using orvik::PlayerTypeSet;
using orvik::ServerParam;
using orvik::Vector2D;

// Every model call takes the parameters explicitly; this shortens those calls to the one server
// model that the fixture resets.
const ServerParam& sp() { return ServerParam::i(); }

// Types are built from the server parameters and checked against the type count.
class PlayerTypeTest : public orvik_test::ServerModelTest {};
// Same fixture as PlayerTypeTest, under its own name so that registry cases report apart from
// single-type cases.
class PlayerTypeSetTest : public orvik_test::ServerModelTest {};

// Read during static initialisation, as the programs' global agents do.
const int g_static_unknown_cycles = PlayerTypeSet::i().get(-1)->cyclesToReachMaxSpeed();
// Both globals read the registry and PlayerParam before main runs, so the singletons must build
// themselves on first use rather than depend on initialisation order.
const int g_static_player_types = PlayerParam::i().playerTypes();

// A type of the default values with a few of them changed.
struct Values {
    int id = 1;
    double player_speed_max = 1.2;
    double stamina_inc_max = 45.0;
    double player_decay = 0.4;
    double inertia_moment = 5.0;
    double dash_power_rate = 0.006;
    double player_size = 0.3;
    double kickable_margin = 0.7;
    double kick_rand = 0.0;
    double extra_stamina = 0.0;
    double effort_max = 1.0;
    double effort_min = 0.6;

    // Passes the fields in constructor order; id is checked against the type count, which
    // ValueConstructorReportsIdOutsideTheTypes relies on.
    PlayerType make() const {
        return PlayerType(sp(), id, player_speed_max, stamina_inc_max, player_decay, inertia_moment,
                          dash_power_rate, player_size, kickable_margin, kick_rand, extra_stamina,
                          effort_max, effort_min);
    }
};

// The capture must close after the constructor and before return, so only the reader's own output
// lands in err.
PlayerType fromMessage(const std::string& msg, double version, std::string* err) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    PlayerType type(sp(), msg.c_str(), version);
    *err = captured.err();
    return type;
}

TEST_F(PlayerTypeTest, RegistryIsReadyDuringStaticInitialisation) {
    // The two expected values are the same 6 and 7 that DefaultTypeFigures and the registry case
    // get at run time.
    EXPECT_EQ(g_static_unknown_cycles, 6);
    EXPECT_EQ(g_static_player_types, 7);
}

TEST_F(PlayerTypeTest, DefaultTypeFigures) {
    // One dash at power 100 gives 100 × 0.006 = 0.6 accel, and decay 0.4 gives a steady speed of
    // 0.6 / (1 − 0.4) = 1.0, below the 1.2 cap. That is why realSpeedMax is 1.0 and why keeping
    // top speed takes the full power of 100.
    const PlayerType type(sp());
    EXPECT_EQ(type.id(), 0);
    EXPECT_DOUBLE_EQ(type.kickableArea(), 1.085);
    EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.0);
    EXPECT_DOUBLE_EQ(type.playerSpeedMax2(), 1.44);
    // The speed after n dashes is 1 − 0.4^n: 0.98976 after 5 dashes and 0.995904 after 6, so the
    // count is 6.
    EXPECT_EQ(type.cyclesToReachMaxSpeed(), 6);
    EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), 6);
    EXPECT_DOUBLE_EQ(type.effortMax(), 1.0);
    EXPECT_DOUBLE_EQ(type.getDashPowerToKeepMaxSpeed(sp()), 100.0);
    // 55 is a 100-power dash less the 45 stamina_inc_max recovered in the same cycle.
    EXPECT_DOUBLE_EQ(type.getOneStepStaminaCost(sp()), 55.0);
    EXPECT_DOUBLE_EQ(type.kickRate(sp(), 0.385, 0.0), 0.027);
    // At the far edge, 1.085 (size 0.3 + margin 0.7 + 0.085), and straight behind, the rate is
    // half of 0.027 at the body's edge, 0.385, straight ahead.
    EXPECT_DOUBLE_EQ(type.kickRate(sp(), 1.085, 180.0), 0.0135);
    EXPECT_DOUBLE_EQ(type.dashRate(1.0), 0.006);
    EXPECT_DOUBLE_EQ(type.dashRate(0.5, 90.0), 0.003);  // default dash angles: straight ahead
    EXPECT_EQ(type.toStr(),
              "(player_type (id 0)(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)"
              "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
              "(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))");
}

TEST_F(PlayerTypeTest, DefaultTypeDashTable) {
    // Each entry adds the speed after that dash to the previous total: 0.6, then 0.6 + 0.84 =
    // 1.44, then 1.44 + 0.936 = 2.376, and so on.
    const PlayerType type(sp());
    // The table begins 0.6, 1.44, 2.376, 3.3504, 4.34016, 5.336064: each entry answers for
    // distances up to itself + 0.001.
    const double first[] = {0.6, 1.44, 2.376, 3.3504, 4.34016, 5.336064};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(type.cyclesToReachDistance(first[k] + 0.0009), k + 1) << k;
        EXPECT_EQ(type.cyclesToReachDistance(first[k] + 0.0011), k + 2) << k;
    }
    // Zero distance still costs one cycle; the minimum answer is 1, not 0.
    EXPECT_EQ(type.cyclesToReachDistance(0.0), 1);
    EXPECT_EQ(type.cyclesToReachDistance(0.601), 1);
    EXPECT_EQ(type.cyclesToReachDistance(5.0), 6);
    // 50 entries ending at 50 - 2/3 (1 - 0.4^50).
    const double last = 50.0 - 2.0 / 3.0;
    EXPECT_EQ(type.cyclesToReachDistance(last + 0.0009), 50);
    EXPECT_EQ(type.cyclesToReachDistance(last + 0.0011), 51);
    // Past the table the distance extrapolates at real speed max 1.0: (60 − 49.33) needs 11 more
    // cycles after the 50th, giving 61.
    EXPECT_EQ(type.cyclesToReachDistance(60.0), 61);
}

TEST_F(PlayerTypeTest, AccelBeyondSpeedMaxIsCutOnTheFirstDash) {
    Values v;
    // Accel 1.3 per dash exceeds the 1.2 cap, so the first dash already reaches top speed and
    // realSpeedMax is the cap, not 1.3 / 0.6.
    v.dash_power_rate = 0.013;
    const PlayerType type = v.make();
    EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.2);
    EXPECT_EQ(type.cyclesToReachMaxSpeed(), 1);
    EXPECT_EQ(type.cyclesToReachDistance(1.2), 1);
    EXPECT_EQ(type.cyclesToReachDistance(1.2 + 0.0011), 2);
}

TEST_F(PlayerTypeTest, ExhaustedStaminaStopsTheTableAndDistancesExtrapolate) {
    Values v;
    // With no recovery, each 100-power dash takes the full 100.
    v.stamina_inc_max = 0.0;  // 100 per dash from 4000: exactly 0 after the 40th dash
    const PlayerType type = v.make();
    const double last = 40.0 - 2.0 / 3.0 * (1.0 - std::pow(0.4, 40));
    EXPECT_EQ(type.cyclesToReachDistance(last), 40);
    EXPECT_EQ(type.cyclesToReachDistance(last + 0.0011), 41);
    // The table ends at about 39.33; 45 − 39.33 at speed 1.0 needs 6 more cycles, giving 46.
    EXPECT_EQ(type.cyclesToReachDistance(45.0), 46);
}

TEST_F(PlayerTypeTest, StaminaModel) {
    const PlayerType type(sp());
    double stamina = 4000.0;
    double effort = 1.0;
    double recovery = 1.0;
    type.predictStaminaAfterOneDash(sp(), 100.0, &stamina, &effort, &recovery);
    EXPECT_DOUBLE_EQ(stamina, 3945.0);
    EXPECT_DOUBLE_EQ(effort, 1.0);
    EXPECT_DOUBLE_EQ(recovery, 1.0);

    stamina = 4000.0;
    // Stamina drops by 100 − 45 here too, the same as a 100-power dash.
    type.predictStaminaAfterOneDash(sp(), -50.0, &stamina, &effort, &recovery);
    EXPECT_DOUBLE_EQ(stamina, 3945.0);

    // Below the thresholds the dash lowers recovery and effort.
    stamina = 1100.0;
    effort = 0.8;
    type.predictStaminaAfterOneDash(sp(), 100.0, &stamina, &effort, &recovery);
    EXPECT_DOUBLE_EQ(recovery, 0.998);
    EXPECT_DOUBLE_EQ(effort, 0.795);
    EXPECT_DOUBLE_EQ(stamina, 1000.0 + 45.0 * 0.998);

    // A dash raises the effort from stamina at the threshold, waiting only above it.
    stamina = 2500.0;
    effort = 0.9;
    recovery = 1.0;
    type.predictStaminaAfterOneDash(sp(), 100.0, &stamina, &effort, &recovery);
    EXPECT_DOUBLE_EQ(effort, 0.91);
    stamina = 2400.0;
    effort = 0.9;
    type.predictStaminaAfterWait(sp(), 1, &stamina, &effort, 1.0);
    EXPECT_DOUBLE_EQ(effort, 0.9);
    EXPECT_DOUBLE_EQ(stamina, 2445.0);
    // Three waits at half recovery add 22.5 each, and effort rises from 0.9 to 0.93.
    type.predictStaminaAfterWait(sp(), 3, &stamina, &effort, 0.5);
    EXPECT_DOUBLE_EQ(effort, 0.93);
    EXPECT_DOUBLE_EQ(stamina, 2445.0 + 3 * 22.5);
    stamina = 3990.0;
    // 3990 + 2 × 45 would be 4080; stamina is capped at 4000.
    type.predictStaminaAfterWait(sp(), 2, &stamina, &effort, 1.0);
    EXPECT_DOUBLE_EQ(stamina, 4000.0);

    // 49 dashes leave 4000 − 49 × 55 = 1305. A 50th would leave exactly 1250, which is not
    // counted, and from 1250 itself no dash is counted.
    EXPECT_EQ(type.getMaxDashCyclesSavingStamina(sp(), 100.0, 4000.0, 1.0), 49);
    EXPECT_EQ(type.getMaxDashCyclesSavingStamina(sp(), 100.0, 1250.0, 1.0), 0);

    stamina = 4000.0;
    effort = 1.0;
    recovery = 1.0;
    type.predictStaminaAfterDashes(sp(), 100.0, 10, &stamina, &effort, &recovery);
    EXPECT_DOUBLE_EQ(stamina, 3450.0);
    stamina = 4000.0;
    type.predictStaminaAfterDashes(sp(), 100.0, 50, &stamina, &effort, &recovery);
    // The dash count is not capped by the saving limit: 50 dashes cost 50 × 55, down to 1250.
    EXPECT_DOUBLE_EQ(stamina, 4000.0 - 49 * 55.0 - 55.0);
}

TEST_F(PlayerTypeTest, DashesWithoutNetCostHaveNoLimit) {
    const PlayerType type(sp());
    // Power 45 costs exactly what recovery returns, so stamina never falls and there is no limit
    // to the count.
    EXPECT_EQ(type.getMaxDashCyclesSavingStamina(sp(), 45.0, 4000.0, 1.0),
              std::numeric_limits<int>::max());
    EXPECT_EQ(type.getMaxDashCyclesSavingStamina(sp(), 10.0, 4000.0, 1.0),
              std::numeric_limits<int>::max());
    double stamina = 3900.0;
    double effort = 1.0;
    double recovery = 1.0;
    // Power 10 gains 35 per cycle, so stamina reaches the 4000 cap and stays there whatever the
    // dash count.
    type.predictStaminaAfterDashes(sp(), 10.0, 1000000, &stamina, &effort, &recovery);
    EXPECT_DOUBLE_EQ(stamina, 4000.0);
}

TEST_F(PlayerTypeTest, NormalizeAccel) {
    const PlayerType type(sp());
    Vector2D accel(0.6, 0.0);
    // 1.0 + 0.6 = 1.6 exceeds 1.2, so the accel shrinks to 0.2 and the resulting speed is exactly
    // 1.2. The true return means it was changed.
    EXPECT_TRUE(type.normalizeAccel(Vector2D(1.0, 0.0), &accel));
    EXPECT_NEAR(accel.x, 0.2, 1e-12);
    EXPECT_NEAR(accel.y, 0.0, 1e-12);

    accel.assign(0.1, 0.0);
    // 1.0 + 0.1 = 1.1 is within the cap, so the accel is left as it was and false is returned.
    EXPECT_FALSE(type.normalizeAccel(Vector2D(1.0, 0.0), &accel));
    EXPECT_DOUBLE_EQ(accel.x, 0.1);

    // Across the velocity: the result stays on the circle of player_speed_max.
    accel.assign(0.0, 1.0);
    EXPECT_TRUE(type.normalizeAccel(Vector2D(1.0, 0.0), &accel));
    EXPECT_NEAR((Vector2D(1.0, 0.0) + accel).r(), 1.2, 1e-12);
    EXPECT_NEAR(accel.x, 0.0, 1e-12);

    double mag = 0.6;
    // The overload with an angle and a magnitude follows the same rule and scales only the
    // magnitude.
    EXPECT_TRUE(type.normalizeAccel(Vector2D(1.0, 0.0), AngleDeg(0.0), &mag));
    EXPECT_NEAR(mag, 0.2, 1e-12);
    mag = 0.1;
    EXPECT_FALSE(type.normalizeAccel(Vector2D(1.0, 0.0), AngleDeg(0.0), &mag));
    EXPECT_DOUBLE_EQ(mag, 0.1);
}

TEST_F(PlayerTypeTest, OutsideValuesGiveDefinedResults) {
    // None of these extreme values may print anything; the last check confirms that.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    {
        Values v;
        // With no decay each dash adds a full 0.6: speeds 0.6 and 1.2, which is the cap after 2
        // dashes. The distances 0.6 and 1.8 follow, so 2.4 needs a third cycle.
        v.player_decay = 1.0;
        const PlayerType type = v.make();
        EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.2);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), 2);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(), 2);
        EXPECT_EQ(type.cyclesToReachDistance(1.8), 2);
        EXPECT_EQ(type.cyclesToReachDistance(2.4), 3);
    }
    {
        Values v;
        // Full decay leaves speed at one dash's 0.6, reached at once.
        v.player_decay = 0.0;
        const PlayerType type = v.make();
        EXPECT_DOUBLE_EQ(type.realSpeedMax(), 0.6);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), 1);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(), 1);
    }
    {
        Values v;
        // With zero accel, top speed is never reached: the count is −1 and any positive distance
        // gives int max. Keeping speed is still reported as full power.
        v.dash_power_rate = 0.0;
        const PlayerType type = v.make();
        EXPECT_DOUBLE_EQ(type.realSpeedMax(), 0.0);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), -1);
        EXPECT_EQ(type.cyclesToReachDistance(5.0), std::numeric_limits<int>::max());
        EXPECT_EQ(type.cyclesToReachDistance(0.0), 1);
        EXPECT_DOUBLE_EQ(type.getDashPowerToKeepMaxSpeed(sp()), 100.0);
        EXPECT_EQ(type.cyclesToReachMaxSpeed(0.0), -1);
    }
    {
        Values v;
        v.kickable_margin = 0.0;
        const PlayerType type = v.make();
        EXPECT_DOUBLE_EQ(type.kickRate(sp(), 0.385, 0.0), 0.027);
    }
    {
        const PlayerType type(sp());
        // Distances too large for an int count, infinity included, saturate at int max instead of
        // overflowing.
        EXPECT_EQ(type.cyclesToReachDistance(1.0e300), std::numeric_limits<int>::max());
        EXPECT_EQ(type.cyclesToReachDistance(std::numeric_limits<double>::infinity()),
                  std::numeric_limits<int>::max());
    }
    EXPECT_EQ(captured.err(), "");
}

TEST_F(PlayerTypeTest, ValueConstructorReportsIdOutsideTheTypes) {
    Values v;
    // With seven types the allowed ids are 0 to 6; −1 is also accepted without a report.
    for (int id : {-1, 0, 6}) {
        v.id = id;
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const PlayerType type = v.make();
        EXPECT_EQ(captured.err(), "") << id;
        EXPECT_EQ(type.id(), id);
    }
    for (int id : {-2, 7}) {
        v.id = id;
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const PlayerType type = v.make();
        // Out-of-range ids are reported but kept, so the type's id is still what was passed.
        EXPECT_EQ(captured.err(),
                  "PlayerType. Invalid player type id " + std::to_string(id) + "\n");
        EXPECT_EQ(type.id(), id);
    }
}

TEST_F(PlayerTypeTest, Version8MessageInAnyOrder) {
    std::string err;
    const PlayerType a = fromMessage(
        "(player_type (id 3)(player_speed_max 1.05)(stamina_inc_max 48.2)(player_decay 0.45)"
        "(inertia_moment 6.1)(dash_power_rate 0.0055)(player_size 0.31)(kickable_margin 0.75)"
        "(kick_rand 0.12)(extra_stamina 60)(effort_max 0.9)(effort_min 0.62))",
        13.0, &err);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(a.valid());
    EXPECT_EQ(a.id(), 3);
    EXPECT_DOUBLE_EQ(a.playerSpeedMax(), 1.05);
    EXPECT_DOUBLE_EQ(a.staminaIncMax(), 48.2);
    EXPECT_DOUBLE_EQ(a.playerDecay(), 0.45);
    EXPECT_DOUBLE_EQ(a.inertiaMoment(), 6.1);
    EXPECT_DOUBLE_EQ(a.dashPowerRate(), 0.0055);
    EXPECT_DOUBLE_EQ(a.playerSize(), 0.31);
    EXPECT_DOUBLE_EQ(a.kickableMargin(), 0.75);
    EXPECT_DOUBLE_EQ(a.kickRand(), 0.12);
    EXPECT_DOUBLE_EQ(a.effortMax(), 0.9);
    EXPECT_DOUBLE_EQ(a.effortMin(), 0.62);
    // The kickable area is size + margin + 0.085, the same sum as the default's 1.085.
    EXPECT_DOUBLE_EQ(a.kickableArea(), 0.31 + 0.75 + 0.085);

    // Spaces around the brackets, fields in any order, and a repeated field are all accepted; the
    // later stamina_inc_max 48.2 overrides the earlier 1.
    const PlayerType b = fromMessage(
        " ( player_type ( id 3 ) (effort_min 0.62) (effort_max 0.9)(extra_stamina 60)"
        "(kick_rand 0.12)(kickable_margin 0.75)(player_size 0.31)(dash_power_rate 0.0055)"
        "(inertia_moment 6.1)(player_decay 0.45)(stamina_inc_max 1)(stamina_inc_max 48.2)"
        "(player_speed_max 1.05) )",
        13.0, &err);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(b.valid());
    EXPECT_EQ(b.toStr(), a.toStr());
    EXPECT_EQ(b.cyclesToReachMaxSpeed(), a.cyclesToReachMaxSpeed());
    EXPECT_DOUBLE_EQ(b.realSpeedMax(), a.realSpeedMax());

    // Values the message leaves out are the server's default player's.
    const PlayerType c = fromMessage("(player_type (id 2)(player_decay 0.5))", 13.0, &err);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(c.valid());
    EXPECT_EQ(c.id(), 2);
    EXPECT_DOUBLE_EQ(c.playerDecay(), 0.5);
    EXPECT_DOUBLE_EQ(c.playerSpeedMax(), sp().defaultPlayerSpeedMax());
    EXPECT_DOUBLE_EQ(c.effortMin(), sp().defaultEffortMin());
}

TEST_F(PlayerTypeTest, Version8ReadErrors) {
    // A 32-character name is rejected in both the id slot and a parameter slot.
    const std::string long_name(32, 'a');
    const struct {
        std::string msg;
        std::string err;
    } cases[] = {
        {"(player_type (id 3)(player_speed 1.0)(player_decay 0.5))",
         "player_type: param name error (player_decay 0.5))\n"},
        {"(player_type (id -1)(player_decay 0.5))",
         "PlayerType id read error. (player_type (id -1)(player_decay 0.5))\n"},
        {"(player_type (id 99999999999)(player_decay 0.5))",
         "PlayerType id read error. (player_type (id 99999999999)(player_decay 0.5))\n"},
        {"(player_type (id 3x)(player_decay 0.5))",
         "PlayerType id read error. (player_type (id 3x)(player_decay 0.5))\n"},
        {"(player_type (" + long_name + " 3)(player_decay 0.5))",
         "PlayerType id read error. (player_type (" + long_name + " 3)(player_decay 0.5))\n"},
        {"(player_type (id 3)(player_decay abc)(kick_rand 0.1))",
         "PlayerType parameter read error: (player_decay abc)(kick_rand 0.1))\n"},
        {"(player_type (id 3)(player_decay 0.5x))",
         "PlayerType parameter read error: (player_decay 0.5x))\n"},
        {"(player_type (id 3)(player_decay 0.5",
         "PlayerType parameter read error: (player_decay 0.5\n"},
        {"(player_type (id 3)(" + long_name + " 0.5))",
         "PlayerType parameter read error: (" + long_name + " 0.5))\n"},
        {"(player_type (id 3)(player_decay 0.5)garbage)",
         "PlayerType parameter read error: garbage)\n"},
        {"", "PlayerType id read error. \n"},
    };
    // Every malformed message leaves the type marked invalid rather than partly filled.
    for (const auto& c : cases) {
        std::string err;
        const PlayerType type = fromMessage(c.msg, 13.0, &err);
        EXPECT_EQ(err, c.err) << c.msg;
        EXPECT_FALSE(type.valid()) << c.msg;
    }
}

TEST_F(PlayerTypeTest, CapturedProtocol13MessagesParseCleanly) {
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/player_types.txt");
    ASSERT_EQ(lines.size(), 18u);
    // The fixture lines are in id order, so the line index is the type id.
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string err;
        const PlayerType type = fromMessage(lines[i], 13.0, &err);
        EXPECT_EQ(err, "") << lines[i];
        EXPECT_TRUE(type.valid());
        EXPECT_EQ(type.id(), static_cast<int>(i));
        // Printed back with the same formatting, the message comes out as sent.
        EXPECT_EQ(type.toStr(), lines[i]);
    }
    std::string err;
    const PlayerType one = fromMessage(lines[1], 13.0, &err);
    EXPECT_DOUBLE_EQ(one.staminaIncMax(), 49.9988);
    EXPECT_DOUBLE_EQ(one.playerDecay(), 0.459309);
    EXPECT_DOUBLE_EQ(one.dashPowerRate(), 0.00516687);
    EXPECT_DOUBLE_EQ(one.effortMin(), 0.48063);
}

// Protocol 7 sends the same values positionally; each type must print identically to its version-8
// form.
TEST_F(PlayerTypeTest, CapturedProtocol8And7MessagesAgree) {
    const std::vector<std::string> v8 = orvik_test::readFixtureLines("protocol-8/player_types.txt");
    const std::vector<std::string> v7 = orvik_test::readFixtureLines("protocol-7/player_types.txt");
    ASSERT_EQ(v8.size(), 18u);
    ASSERT_EQ(v7.size(), 18u);
    for (size_t i = 0; i < v8.size(); ++i) {
        std::string err8;
        std::string err7;
        const PlayerType a = fromMessage(v8[i], 8.0, &err8);
        const PlayerType b = fromMessage(v7[i], 7.0, &err7);
        EXPECT_EQ(err8, "");
        EXPECT_EQ(err7, "");
        EXPECT_TRUE(a.valid());
        EXPECT_TRUE(b.valid());
        EXPECT_EQ(a.toStr(), v8[i]);
        EXPECT_EQ(b.toStr(), a.toStr()) << v7[i];
    }
}

TEST_F(PlayerTypeTest, Version7ReadErrors) {
    const struct {
        std::string msg;
        std::string err;
    } cases[] = {
        {"(player_type 2 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 1)",
         "PlayerType parameter read error: (player_type 2 1.05 45 0.4 5 0.006 0.3 0.7 0.1 50 "
         "1)\n"},
        {"(player_type 2 1.05 45 x)",
         "PlayerType parameter read error: (player_type 2 1.05 45 x)\n"},
        {"(player_type -3 1.05)", "PlayerType id read error. (player_type -3 1.05)\n"},
        {"(player_type)", "PlayerType id read error. (player_type)\n"},
    };
    for (const auto& c : cases) {
        std::string err;
        const PlayerType type = fromMessage(c.msg, 7.0, &err);
        EXPECT_EQ(err, c.err) << c.msg;
        EXPECT_FALSE(type.valid()) << c.msg;
    }
    std::string err;
    const PlayerType ok =
        fromMessage("(player_type 2 1.1 45 0.4 5 0.006 0.3 0.7 0.1 50 1 0.6)", 7.0, &err);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(ok.valid());
    EXPECT_EQ(ok.id(), 2);
    EXPECT_DOUBLE_EQ(ok.playerSpeedMax(), 1.1);
    EXPECT_DOUBLE_EQ(ok.effortMin(), 0.6);
}

// The registry at start-up, with the default capacity of 7.
TEST_F(PlayerTypeSetTest, DefaultTypeBeforeAndAfterAllTypesArrived) {
    // The registry holds seven types and at start only type 0, so −1 gives type 0 with the default
    // 1.2.
    PlayerTypeSet& set = PlayerTypeSet::instance();
    ASSERT_EQ(PlayerParam::i().playerTypes(), 7);
    EXPECT_EQ(set.playerTypeMap().size(), 1u);
    ASSERT_NE(set.get(0), nullptr);
    EXPECT_EQ(set.get(-1)->id(), 0);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.2);

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // An id in range that has not arrived yet gives null and is reported, not silently missing.
    EXPECT_EQ(set.get(5), nullptr);
    EXPECT_EQ(captured.err(), "PlayerTypeSet: get : player type id error 5\n");

    // Type 3 is faster; type 5 is within 0.01 of it and reaches its speed in fewer dashes.
    Values v;
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    // Six of seven are registered, so −1 still gives type 0 and no other type is chosen yet.
    for (int id : {1, 2, 3, 4, 6}) {
        v.id = id;
        v.player_speed_max = id == 3 ? 1.3 : 1.1;
        set.insert(v.make());
    }
    EXPECT_EQ(captured2.err(), "");
    EXPECT_EQ(set.playerTypeMap().size(), 6u);
    EXPECT_EQ(set.get(-1)->id(), 0);

    v.id = 5;
    v.player_speed_max = 1.295;
    // Accel 0.8 gives speeds 0.8, 1.12, 1.248 and then 1.2992, cut to 1.295: four dashes. Type 3's
    // 0.006 rate needs six.
    v.dash_power_rate = 0.008;
    const PlayerType five = v.make();
    EXPECT_EQ(five.cyclesToReachMaxSpeed(), 4);
    set.insert(five);
    EXPECT_EQ(set.playerTypeMap().size(), 7u);
    // The seventh arrival triggers the choice of the −1 type, which is type 5.
    EXPECT_EQ(set.get(-1)->id(), 5);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.295);

    orvik_test::CapturedOutput captured3(orvik_test::CapturedOutput::Err);
    // A full registry refuses even a repeated id, reports the overflow, and keeps its size at 7.
    set.insert(v.make());
    EXPECT_EQ(captured3.err(), "player types over flow\n");

    // A new server parameter set brings the default type back; type 0 stays registered, and
    // offering it to the full registry is reported.
    orvik_test::CapturedOutput captured4(orvik_test::CapturedOutput::Err);
    // The reset rebuilds type 0 and offers it as an insert, which the full registry refuses with
    // the overflow line. −1 still returns to type 0.
    set.resetDefaultType(sp());
    EXPECT_EQ(captured4.err(), "player types over flow\n");
    EXPECT_EQ(set.get(-1)->id(), 0);
    EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 1.2);
    EXPECT_EQ(set.playerTypeMap().size(), 7u);

    std::ostringstream os;
    // print writes only the count, without a trailing newline.
    set.print(os);
    EXPECT_EQ(os.str(), "All Player Types: 7");
}

}  // namespace
