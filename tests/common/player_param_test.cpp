/*
 * Tests the process-wide PlayerParam singleton: its default values, its text form from toStr, and
 * how parse reads named messages (versions 8 and 13) and positional ones (version 7). Writes go
 * through instance() and reads through i(), so every check after a parse sees the values that
 * parse left behind. Each parse goes through the fixture helper, which captures standard error so
 * a test can assert on exactly what the parser reported. FreshInstanceHasDefaults expects the
 * default values at the start of a test, so the tests rely on the fixture base to leave the
 * singleton in that state.
 */
#include "orvik/common/player_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "orvik/rcg/types.h"
#include "orvik/rcg/util.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

namespace {

using orvik::PlayerParam;

class PlayerParamTest : public orvik_test::ServerModelTest {
  protected:
    // Calls the singleton's parse with standard error captured for that call only, stores the
    // capture in *err and returns parse's result; *err is overwritten on each call, never appended
    // to, and must not be null.
    bool parse(const std::string& msg, double version, std::string* err) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const bool result = PlayerParam::instance().parse(msg.c_str(), version);
        *err = captured.err();
        return result;
    }
};

TEST_F(PlayerParamTest, FreshInstanceHasDefaults) {
    const PlayerParam& pp = PlayerParam::i();
    EXPECT_EQ(pp.playerTypes(), 7);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 3);
    EXPECT_TRUE(pp.allowMultDefaultType());
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.2);
    EXPECT_DOUBLE_EQ(pp.inertiaMomentDeltaFactor(), 25.0);
    EXPECT_DOUBLE_EQ(pp.playerSizeDeltaFactor(), -100.0);
    EXPECT_DOUBLE_EQ(pp.effortMinDeltaFactor(), -0.002);
    EXPECT_EQ(pp.randomSeed(), -1);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMax(), 0.002);
    EXPECT_DOUBLE_EQ(pp.newStaminaIncMaxDeltaFactor(), -10000.0);
    // Checks that the compile-time constants agree with the run-time defaults above: 7 types, and
    // several players of the default type allowed.
    static_assert(PlayerParam::DEFAULT_PLAYER_TYPES == 7, "");
    static_assert(PlayerParam::DEFAULT_ALLOW_MULT_DEFAULT_TYPE, "");
}

TEST_F(PlayerParamTest, ToStrListsParametersInNameOrder) {
    const std::string str = PlayerParam::i().toStr();
    // rfind with position 0 only matches at the start, so this is a prefix test: names come out in
    // alphabetical order, and numbers are printed without trailing zeros (0, -100).
    EXPECT_EQ(
        str.rfind("(player_param (allow_mult_default_type true)(dash_power_rate_delta_max 0)", 0),
        0u)
        << str;
    const std::string tail = "(subs_max 3))";
    // Guards the substr below: if str were shorter than tail, the size_t subtraction would wrap
    // and substr would throw.
    ASSERT_GE(str.size(), tail.size());
    EXPECT_EQ(str.substr(str.size() - tail.size()), tail);
    EXPECT_NE(str.find("(player_size_delta_factor -100)"), std::string::npos);
    EXPECT_NE(str.find("(new_stamina_inc_max_delta_factor -10000)"), std::string::npos);
}

TEST_F(PlayerParamTest, Version13MessageSetsNamedValues) {
    std::string err;
    // allow_mult_default_type accepts 0 here and true/false below; subs_max is not in the message,
    // so it keeps its default of 3.
    EXPECT_TRUE(
        parse("(player_param (player_types 18)(pt_max 1)(allow_mult_default_type 0))", 13.0, &err));
    EXPECT_EQ(err, "");
    const PlayerParam& pp = PlayerParam::i();
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.ptMax(), 1);
    EXPECT_FALSE(pp.allowMultDefaultType());
    EXPECT_EQ(pp.subsMax(), 3);

    EXPECT_TRUE(parse("(player_param (allow_mult_default_type true))", 13.0, &err));
    EXPECT_TRUE(pp.allowMultDefaultType());
    EXPECT_TRUE(parse("(player_param (allow_mult_default_type false))", 13.0, &err));
    EXPECT_FALSE(pp.allowMultDefaultType());
    // err holds only the last call's capture, so this checks the false case alone.
    EXPECT_EQ(err, "");
}

TEST_F(PlayerParamTest, UnknownNameAndBadValueAreReported) {
    std::string err;
    // parse still returns true when a pair is bad; each bad pair gets its own report, and the good
    // pairs around it are still applied.
    EXPECT_TRUE(parse("(player_param (pt_max 2)(no_such 1)(subs_max 1.5))", 13.0, &err));
    EXPECT_NE(err.find("***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                       "name=[no_such] value=[1]\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("name=[subs_max] value=[1.5]"), std::string::npos) << err;
    EXPECT_EQ(PlayerParam::i().ptMax(), 2);
    // 1.5 is not taken for the integer subs_max, so it keeps 3, while pt_max 2 from the same
    // message is applied.
    EXPECT_EQ(PlayerParam::i().subsMax(), 3);
}

TEST_F(PlayerParamTest, CapturedProtocol13MessageParsesCleanly) {
    std::string err;
    EXPECT_TRUE(parse(orvik_test::readFixture("protocol-13/player_param.txt"), 13.0, &err));
    EXPECT_EQ(err, "");
    const PlayerParam& pp = PlayerParam::i();
    EXPECT_FALSE(pp.allowMultDefaultType());
    EXPECT_DOUBLE_EQ(pp.effortMaxDeltaFactor(), -0.004);
    EXPECT_DOUBLE_EQ(pp.effortMinDeltaFactor(), -0.004);
    EXPECT_DOUBLE_EQ(pp.extraStaminaDeltaMax(), 50.0);
    EXPECT_DOUBLE_EQ(pp.kickRandDeltaFactor(), 1.0);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMax(), 0.1);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMin(), -0.1);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMax(), 0.0008);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMin(), -0.0012);
    EXPECT_DOUBLE_EQ(pp.newStaminaIncMaxDeltaFactor(), -6000.0);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.1);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMin(), -0.1);
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.ptMax(), 1);
    EXPECT_EQ(pp.randomSeed(), 42);
    EXPECT_EQ(pp.subsMax(), 3);
    // The full string also shows the fields the fixture leaves at zero, such as
    // dash_power_rate_delta_max 0.
    EXPECT_EQ(pp.toStr(),
              "(player_param (allow_mult_default_type false)(dash_power_rate_delta_max 0)"
              "(dash_power_rate_delta_min 0)(effort_max_delta_factor -0.004)"
              "(effort_min_delta_factor -0.004)(extra_stamina_delta_max 50)"
              "(extra_stamina_delta_min 0)(inertia_moment_delta_factor 25)"
              "(kick_rand_delta_factor 1)(kickable_margin_delta_max 0.1)"
              "(kickable_margin_delta_min -0.1)(new_dash_power_rate_delta_max 0.0008)"
              "(new_dash_power_rate_delta_min -0.0012)(new_stamina_inc_max_delta_factor -6000)"
              "(player_decay_delta_max 0.1)(player_decay_delta_min -0.1)"
              "(player_size_delta_factor -100)(player_speed_max_delta_max 0)"
              "(player_speed_max_delta_min 0)(player_types 18)(pt_max 1)(random_seed 42)"
              "(stamina_inc_max_delta_factor 0)(subs_max 3))");
}

TEST_F(PlayerParamTest, CapturedProtocol8MessageParsesCleanly) {
    std::string err;
    EXPECT_TRUE(parse(orvik_test::readFixture("protocol-8/player_param.txt"), 8.0, &err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(PlayerParam::i().playerTypes(), 18);
    EXPECT_EQ(PlayerParam::i().randomSeed(), 42);
    // The version-8 form has no allow_mult_default_type, so the default true is still in place.
    EXPECT_TRUE(PlayerParam::i().allowMultDefaultType());  // not in this form
}

TEST_F(PlayerParamTest, PositionalMessages) {
    std::string err;
    EXPECT_TRUE(
        parse("(player_param (random_seed 7)(new_dash_power_rate_delta_max 0.5))", 13.0, &err));

    // The captured protocol-7 message: 19 numbers.
    EXPECT_TRUE(parse(orvik_test::readFixture("protocol-7/player_param.txt"), 7.0, &err));
    EXPECT_EQ(err, "");
    const PlayerParam& pp = PlayerParam::i();
    // The checks here and below give the positional order: player_types, subs_max, pt_max,
    // player_speed_max_delta_min, then the delta fields.
    EXPECT_EQ(pp.playerTypes(), 18);
    EXPECT_EQ(pp.subsMax(), 3);
    EXPECT_EQ(pp.ptMax(), 1);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMin(), 0.0);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMin(), -0.1);
    EXPECT_DOUBLE_EQ(pp.playerDecayDeltaMax(), 0.1);
    EXPECT_DOUBLE_EQ(pp.inertiaMomentDeltaFactor(), 25.0);
    EXPECT_DOUBLE_EQ(pp.playerSizeDeltaFactor(), -100.0);
    EXPECT_DOUBLE_EQ(pp.kickableMarginDeltaMin(), -0.1);
    EXPECT_DOUBLE_EQ(pp.extraStaminaDeltaMax(), 50.0);
    EXPECT_DOUBLE_EQ(pp.effortMinDeltaFactor(), -0.004);
    // Not carried by the positional form.
    EXPECT_TRUE(pp.allowMultDefaultType());
    EXPECT_EQ(pp.randomSeed(), 7);
    EXPECT_DOUBLE_EQ(pp.newDashPowerRateDeltaMax(), 0.5);

    // Too short: false, nothing written, the values read stay.
    EXPECT_FALSE(parse("(player_param 9 4 2 0.5)", 7.0, &err));
    EXPECT_EQ(err, "");
    // Traced: 9, 4, 2 and 0.5 fill the first four positions; player_speed_max_delta_max is not
    // reached, so it keeps the 0 from the fixture message.
    EXPECT_EQ(pp.playerTypes(), 9);
    EXPECT_EQ(pp.subsMax(), 4);
    EXPECT_EQ(pp.ptMax(), 2);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMin(), 0.5);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMax(), 0.0);
    // A value that does not convert: false, it and the rest keep their values.
    EXPECT_FALSE(parse("(player_param 11 x 5)", 7.0, &err));
    EXPECT_EQ(err, "");
    // 11 is taken, x fails and reading stops there, so pt_max stays 2 even though 5 follows it.
    EXPECT_EQ(pp.playerTypes(), 11);
    EXPECT_EQ(pp.subsMax(), 4);
    EXPECT_EQ(pp.ptMax(), 2);
}

// A count the system cannot hold is refused in every form with one line; the previous count
// stays and the other values of the message are still taken.
TEST_F(PlayerParamTest, PlayerTypesOutsideTheBoundAreRefused) {
    // The bound has to fit the signed 16-bit field of the game-log record.
    static_assert(PlayerParam::MAX_PLAYER_TYPES <= 32767, "the game log holds 16 bits");
    struct Case {
        const char* msg;
        double version;
        const char* value;  // as the refusal line shows it
    };
    // Covers values just below and just above the range, values near the int limit, player_types
    // placed after pt_max, a version-8 message, and full and short positional messages.
    const Case cases[] = {
        {"(player_param (player_types -1)(pt_max 5))", 13.0, "-1"},
        {"(player_param (player_types 1001)(pt_max 5))", 13.0, "1001"},
        {"(player_param (pt_max 5)(player_types 2000000000))", 8.0, "2000000000"},
        {"(player_param (player_types 2147483647)(pt_max 5))", 13.0, "2147483647"},
        {"(player_param -5 3 5 0 0 0 -0.1 0.1 25 0 0 -100 -0.1 0.1 1 0 50 -0.004 -0.004)", 7.0,
         "-5"},
        {"(player_param 1001 3 5 0 0 0 -0.1 0.1 25 0 0 -100 -0.1 0.1 1 0 50 -0.004 -0.004)", 7.0,
         "1001"},
        {"(player_param 2000000000 3 5)", 7.0, "2000000000"},
    };
    std::string err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // Resets the count to 18 so that "keeping 18" is predictable, and sets pt_max to 1 so that
        // reading 5 afterwards proves the rest of the message was still applied.
        ASSERT_TRUE(parse("(player_param (player_types 18)(pt_max 1))", 13.0, &err));
        // The short positional case also reads pt_max 5 before running out of numbers, so every
        // case returns false and still leaves pt_max at 5.
        EXPECT_FALSE(parse(c.msg, c.version, &err));
        EXPECT_EQ(PlayerParam::i().playerTypes(), 18);
        EXPECT_EQ(PlayerParam::i().playerTypeCount(), 18);
        EXPECT_EQ(PlayerParam::i().ptMax(), 5);
        // The refusal is one line that starts with "player_param:", as the newline count below
        // confirms.
        EXPECT_EQ(err.find("player_param:"), 0u) << err;
        EXPECT_NE(err.find(std::string(" player_types ") + c.value +
                           " refused (not from 0 to 1000), keeping 18\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }

    // The limits themselves are taken.
    for (int count : {0, PlayerParam::MAX_PLAYER_TYPES}) {
        SCOPED_TRACE(count);
        EXPECT_TRUE(
            parse("(player_param (player_types " + std::to_string(count) + "))", 13.0, &err));
        EXPECT_EQ(err, "");
        EXPECT_EQ(PlayerParam::i().playerTypes(), count);
        EXPECT_TRUE(parse("(player_param " + std::to_string(count) +
                              " 3 1 0 0 0 -0.1 0.1 25 0 0 -100 -0.1 0.1 1 0 50 -0.004 -0.004)",
                          7.0, &err));
        EXPECT_EQ(err, "");
        EXPECT_EQ(PlayerParam::i().playerTypes(), count);
    }
}

// A count that did not come through a message (a game-log record holds any 16-bit value) is
// still bounded where tables are sized.
TEST_F(PlayerParamTest, TypeCountIsBoundedWhateverSetIt) {
    // Fills the record from the current values so that only player_types changes across the loop.
    orvik::rcg::player_params_t rec;
    PlayerParam::i().convertTo(rec);
    for (const int count : {-5, 0, 18, 1000, 1001, 32767}) {
        SCOPED_TRACE(count);
        // 32767 is the largest value the 16-bit field holds; -5 and 1001 fall outside the accepted
        // range but are still stored by this path.
        rec.player_types = orvik::rcg::hitons(count);
        PlayerParam::instance().convertFrom(rec);
        // convertFrom keeps the raw count, while playerTypeCount clamps it to the range: -5 gives
        // 0, 18 stays 18, and 1001 or 32767 give MAX_PLAYER_TYPES.
        ASSERT_EQ(PlayerParam::i().playerTypes(), count);
        EXPECT_EQ(PlayerParam::i().playerTypeCount(),
                  std::min(std::max(count, 0), PlayerParam::MAX_PLAYER_TYPES));
    }
}

}  // namespace
