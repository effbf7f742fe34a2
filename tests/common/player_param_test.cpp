#include "orvik/common/player_param.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/server_model_fixture.h"

namespace {

using orvik::PlayerParam;

class PlayerParamTest : public orvik_test::ServerModelTest {
  protected:
    bool parse(const std::string& msg, double version, std::string* err) {
        testing::internal::CaptureStderr();
        const bool result = PlayerParam::instance().parse(msg.c_str(), version);
        *err = testing::internal::GetCapturedStderr();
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
    static_assert(PlayerParam::DEFAULT_PLAYER_TYPES == 7, "");
    static_assert(PlayerParam::DEFAULT_ALLOW_MULT_DEFAULT_TYPE, "");
}

TEST_F(PlayerParamTest, ToStrListsParametersInNameOrder) {
    const std::string str = PlayerParam::i().toStr();
    EXPECT_EQ(
        str.rfind("(player_param (allow_mult_default_type true)(dash_power_rate_delta_max 0)", 0),
        0u)
        << str;
    const std::string tail = "(subs_max 3))";
    ASSERT_GE(str.size(), tail.size());
    EXPECT_EQ(str.substr(str.size() - tail.size()), tail);
    EXPECT_NE(str.find("(player_size_delta_factor -100)"), std::string::npos);
    EXPECT_NE(str.find("(new_stamina_inc_max_delta_factor -10000)"), std::string::npos);
}

TEST_F(PlayerParamTest, Version13MessageSetsNamedValues) {
    std::string err;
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
    EXPECT_EQ(err, "");
}

TEST_F(PlayerParamTest, UnknownNameAndBadValueAreReported) {
    std::string err;
    EXPECT_TRUE(parse("(player_param (pt_max 2)(no_such 1)(subs_max 1.5))", 13.0, &err));
    EXPECT_NE(err.find("***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                       "name=[no_such] value=[1]\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("name=[subs_max] value=[1.5]"), std::string::npos) << err;
    EXPECT_EQ(PlayerParam::i().ptMax(), 2);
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
    EXPECT_EQ(pp.playerTypes(), 9);
    EXPECT_EQ(pp.subsMax(), 4);
    EXPECT_EQ(pp.ptMax(), 2);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMin(), 0.5);
    EXPECT_DOUBLE_EQ(pp.playerSpeedMaxDeltaMax(), 0.0);
    // A value that does not convert: false, it and the rest keep their values.
    EXPECT_FALSE(parse("(player_param 11 x 5)", 7.0, &err));
    EXPECT_EQ(err, "");
    EXPECT_EQ(pp.playerTypes(), 11);
    EXPECT_EQ(pp.subsMax(), 4);
    EXPECT_EQ(pp.ptMax(), 2);
}

}  // namespace
