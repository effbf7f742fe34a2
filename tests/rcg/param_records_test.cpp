/*
 * Checks the conversion between the ServerParam and PlayerParam singletons and their binary
 * records server_params_t and player_params_t. Tables of Field entries give each record member's
 * offset, how it is encoded, and a getter for the matching singleton value. put and get encode and
 * decode one member by that kind, so a test can write and read a record without naming its
 * members. Records start filled with 0xAB so that bytes convertTo leaves alone stay visible. The
 * tests round-trip defaults and changed values, compare bytes with hand-worked numbers, and probe
 * which values convertFrom takes, skips, saturates or truncates.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "orvik/common/server_param.h"
#include "orvik/rcg/types.h"
#include "orvik/rcg/util.h"
#include "support/server_model_fixture.h"

using namespace orvik;
using namespace orvik::rcg;

namespace {

// Half a step of the 32-bit fixed point: the most a stored real may be off.
const double kHalfStep = 0.5 / 65536.0;

// Fixed is a 32-bit 16.16 fixed-point real, Long a 32-bit integer, Int a 16-bit integer and Bool a
// 16-bit flag, all in network byte order.
enum class Kind { Fixed, Int, Bool, Long };

// One record field: where it lies, how it is stored, and the read operation of its member.
struct Field {
    // The record member's name, printed on failures and used to look up a field by name.
    const char* name;
    // The byte offset of the member inside its record, from offsetof.
    std::size_t offset;
    Kind kind;
    // Returns the singleton's current value of the member as a double, so every kind compares in
    // one type. The macros below build it from a captureless lambda.
    double (*get)();
};

// clang-format off
#define SP_FIELD(f, g, k) \
    Field{#f, offsetof(server_params_t, f), k, \
          [] { return static_cast<double>(ServerParam::i().g()); }}
// clang-format on
#define SP_F(f, g) SP_FIELD(f, g, Kind::Fixed)
#define SP_I(f, g) SP_FIELD(f, g, Kind::Int)
#define SP_B(f, g) SP_FIELD(f, g, Kind::Bool)

// Each entry's index here is also its index in the snapshot result and the i passed to changed, so
// the order of the two must match.
const Field kServerFields[] = {
    SP_F(goal_width, goalWidth),
    SP_F(inertia_moment, defaultInertiaMoment),
    SP_F(player_size, defaultPlayerSize),
    SP_F(player_decay, defaultPlayerDecay),
    SP_F(player_rand, playerRand),
    SP_F(player_weight, playerWeight),
    SP_F(player_speed_max, defaultPlayerSpeedMax),
    SP_F(player_accel_max, playerAccelMax),
    SP_F(stamina_max, staminaMax),
    SP_F(stamina_inc, defaultStaminaIncMax),
    SP_F(recover_init, recoverInit),
    SP_F(recover_dec_thr, recoverDecThr),
    SP_F(recover_min, recoverMin),
    SP_F(recover_dec, recoverDec),
    SP_F(effort_init, effortInit),
    SP_F(effort_dec_thr, effortDecThr),
    SP_F(effort_min, defaultEffortMin),
    SP_F(effort_dec, effortDec),
    SP_F(effort_inc_thr, effortIncThr),
    SP_F(effort_inc, effortInc),
    SP_F(kick_rand, defaultKickRand),
    SP_B(team_actuator_noise, teamActuatorNoise),
    SP_F(player_rand_factor_l, playerRandFactorLeft),
    SP_F(player_rand_factor_r, playerRandFactorRight),
    SP_F(kick_rand_factor_l, kickRandFactorLeft),
    SP_F(kick_rand_factor_r, kickRandFactorRight),
    SP_F(ball_size, ballSize),
    SP_F(ball_decay, ballDecay),
    SP_F(ball_rand, ballRand),
    SP_F(ball_weight, ballWeight),
    SP_F(ball_speed_max, ballSpeedMax),
    SP_F(ball_accel_max, ballAccelMax),
    SP_F(dash_power_rate, defaultDashPowerRate),
    SP_F(kick_power_rate, kickPowerRate),
    SP_F(kickable_margin, defaultKickableMargin),
    SP_F(control_radius, controlRadius),
    SP_F(control_radius_width, controlRadiusWidth),
    SP_F(max_power, maxPower),
    SP_F(min_power, minPower),
    SP_F(max_moment, maxMoment),
    SP_F(min_moment, minMoment),
    SP_F(max_neck_moment, maxNeckMoment),
    SP_F(min_neck_moment, minNeckMoment),
    SP_F(max_neck_angle, maxNeckAngle),
    SP_F(min_neck_angle, minNeckAngle),
    SP_F(visible_angle, visibleAngle),
    SP_F(visible_distance, visibleDistance),
    SP_F(wind_dir, windDir),
    SP_F(wind_force, windForce),
    SP_F(wind_ang, windAngle),
    SP_F(wind_rand, windRand),
    SP_F(kickable_area, defaultKickableArea),
    SP_F(catch_area_l, catchAreaLength),
    SP_F(catch_area_w, catchAreaWidth),
    SP_F(catch_probability, catchProbability),
    SP_I(goalie_max_moves, goalieMaxMoves),
    SP_F(corner_kick_margin, cornerKickMargin),
    SP_F(offside_active_area, offsideActiveAreaSize),
    SP_B(wind_none, windNone),
    SP_B(use_wind_random, useWindRandom),
    SP_I(coach_say_count_max, coachSayCountMax),
    SP_I(coach_say_msg_size, coachSayMsgSize),
    SP_I(clang_win_size, clangWinSize),
    SP_I(clang_define_win, clangDefineWin),
    SP_I(clang_meta_win, clangMetaWin),
    SP_I(clang_advice_win, clangAdviceWin),
    SP_I(clang_info_win, clangInfoWin),
    SP_I(clang_mess_delay, clangMessDelay),
    SP_I(clang_mess_per_cycle, clangMessPerCycle),
    SP_I(half_time, halfTime),
    SP_I(simulator_step, simulatorStep),
    SP_I(send_step, sendStep),
    SP_I(recv_step, recvStep),
    SP_I(sense_body_step, senseBodyStep),
    SP_I(lcm_step, lcmStep),
    SP_I(player_say_msg_size, playerSayMsgSize),
    SP_I(player_hear_max, playerHearMax),
    SP_I(player_hear_inc, playerHearInc),
    SP_I(player_hear_decay, playerHearDecay),
    SP_I(catch_ban_cycle, catchBanCycle),
    SP_I(slow_down_factor, slowDownFactor),
    SP_B(use_offside, useOffside),
    SP_B(kickoff_offside, kickoffOffside),
    SP_F(offside_kick_margin, offsideKickMargin),
    SP_F(audio_cut_dist, audioCutDist),
    SP_F(dist_quantize_step, distQuantizeStep),
    SP_F(landmark_dist_quantize_step, landmarkDistQuantizeStep),
    SP_F(dir_quantize_step, dirQuantizeStep),
    SP_F(dist_quantize_step_l, distQuantizeSteqLeft),
    SP_F(dist_quantize_step_r, distQuantizeStepRight),
    SP_F(landmark_dist_quantize_step_l, landmarkDistQuantizeStepLeft),
    SP_F(landmark_dist_quantize_step_r, landmarkDistQuantizeStepRight),
    SP_F(dir_quantize_step_l, dirQuantizeStepLeft),
    SP_F(dir_quantize_step_r, dirQuantizeStepRight),
    SP_B(coach_mode, coachMode),
    SP_B(coach_with_referee_mode, coachWithRefereeMode),
    SP_B(use_old_coach_hear, useOldCoachHear),
    SP_I(online_coach_look_step, coachSendVIStep),
    SP_F(slowness_on_top_for_left_team, slownessOnTopForLeft),
    SP_F(slowness_on_top_for_right_team, slownessOnTopForRight),
    SP_F(ka_length, keepawayLength),
    SP_F(ka_width, keepawayWidth),
    SP_F(ball_stuck_area, ballStuckArea),
    SP_F(max_tackle_power, maxTacklePower),
    SP_F(max_back_tackle_power, maxBackTacklePower),
    SP_F(tackle_dist, tackleDist),
    SP_F(tackle_back_dist, tackleBackDist),
    SP_F(tackle_width, tackleWidth),
    SP_I(start_goal_l, startGoalLeft),
    SP_I(start_goal_r, stargGoalRight),
    SP_B(fullstate_l, fullstateLeft),
    SP_B(fullstate_r, fullstateRight),
    SP_I(drop_ball_time, dropBallTime),
    SP_B(synch_mode, synchMode),
    SP_I(synch_offset, synchOffset),
    SP_I(synch_micro_sleep, synchMicroSleep),
    SP_I(point_to_ban, pointToBan),
    SP_I(point_to_duration, pointToDuration),
};

// clang-format off
#define PP_FIELD(f, g, k) \
    Field{#f, offsetof(player_params_t, f), k, \
          [] { return static_cast<double>(PlayerParam::i().g()); }}
// clang-format on
#define PP_F(f, g) PP_FIELD(f, g, Kind::Fixed)
#define PP_I(f, g) PP_FIELD(f, g, Kind::Int)
#define PP_B(f, g) PP_FIELD(f, g, Kind::Bool)
#define PP_L(f, g) PP_FIELD(f, g, Kind::Long)

// The player round-trip test asserts 24 entries, so adding or removing one here needs that count
// changed too.
const Field kPlayerFields[] = {
    PP_I(player_types, playerTypes),
    PP_I(subs_max, subsMax),
    PP_I(pt_max, ptMax),
    PP_F(player_speed_max_delta_min, playerSpeedMaxDeltaMin),
    PP_F(player_speed_max_delta_max, playerSpeedMaxDeltaMax),
    PP_F(stamina_inc_max_delta_factor, staminaIncMaxDeltaFactor),
    PP_F(player_decay_delta_min, playerDecayDeltaMin),
    PP_F(player_decay_delta_max, playerDecayDeltaMax),
    PP_F(inertia_moment_delta_factor, inertiaMomentDeltaFactor),
    PP_F(dash_power_rate_delta_min, dashPowerRateDeltaMin),
    PP_F(dash_power_rate_delta_max, dashPowerRateDeltaMax),
    PP_F(player_size_delta_factor, playerSizeDeltaFactor),
    PP_F(kickable_margin_delta_min, kickableMarginDeltaMin),
    PP_F(kickable_margin_delta_max, kickableMarginDeltaMax),
    PP_F(kick_rand_delta_factor, kickRandDeltaFactor),
    PP_F(extra_stamina_delta_min, extraStaminaDeltaMin),
    PP_F(extra_stamina_delta_max, extraStaminaDeltaMax),
    PP_F(effort_max_delta_factor, effortMaxDeltaFactor),
    PP_F(effort_min_delta_factor, effortMinDeltaFactor),
    PP_L(random_seed, randomSeed),
    PP_F(new_dash_power_rate_delta_min, newDashPowerRateDeltaMin),
    PP_F(new_dash_power_rate_delta_max, newDashPowerRateDeltaMax),
    PP_F(new_stamina_inc_max_delta_factor, newStaminaIncMaxDeltaFactor),
    PP_B(allow_mult_default_type, allowMultDefaultType),
};

// Writes v into the member at f.offset in the encoding of its kind. memcpy writes through raw
// bytes, so the offset needs no alignment for Int32 or Int16.
void put(void* rec, const Field& f, const double v) {
    unsigned char* p = static_cast<unsigned char*>(rec) + f.offset;
    if (f.kind == Kind::Fixed || f.kind == Kind::Long) {
        // A Long goes through int and then uint32 before htonl, so a negative value such as -1 is
        // stored as 0xFFFFFFFF.
        const Int32 n = f.kind == Kind::Fixed
                            ? hdtonl(v)
                            : static_cast<Int32>(htonl(static_cast<std::uint32_t>(int(v))));
        std::memcpy(p, &n, sizeof(n));
    } else {
        // A Bool writes 1 for any nonzero v and 0 otherwise.
        const Int16 n = f.kind == Kind::Int ? hitons(static_cast<int>(v)) : hbtons(v != 0.0);
        std::memcpy(p, &n, sizeof(n));
    }
}

// Reads the member back to a double with the decoders that mirror put. A value put in on the
// fixed-point grid, or in range for an integer kind, comes back unchanged.
double get(const void* rec, const Field& f) {
    const unsigned char* p = static_cast<const unsigned char*>(rec) + f.offset;
    if (f.kind == Kind::Fixed || f.kind == Kind::Long) {
        Int32 n;
        std::memcpy(&n, p, sizeof(n));
        // Casting to int32_t after ntohl restores the sign, so 0xFFFFFFFF reads back as -1.
        return f.kind == Kind::Fixed
                   ? nltohd(n)
                   : static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(n)));
    }
    Int16 n;
    std::memcpy(&n, p, sizeof(n));
    return f.kind == Kind::Int ? nstohi(n) : nstohb(n);
}

// The tolerance of a stored member: reals to the fixed-point step, the rest exactly.
double tolerance(const Field& f) { return f.kind == Kind::Fixed ? kHalfStep : 0.0; }

// Reads every field's current singleton value in table order, so result i belongs to fields[i].
template <size_t N>
std::vector<double> snapshot(const Field (&fields)[N]) {
    std::vector<double> values;
    for (const Field& f : fields) {
        values.push_back(f.get());
    }
    return values;
}

// A value that differs from v and survives the record exactly (and the plausibility checks).
double changed(const Field& f, const double v, const int i) {
    // The result differs from v, so a member that convertFrom did not read would keep its old
    // value and fail an exact comparison.
    switch (f.kind) {
        case Kind::Fixed:
            // If adding 0.125 leaves the encoding unchanged, as at the saturated top of the range,
            // v is returned as it is. Otherwise i/1024 (64 steps of 1/65536 per i) is also added,
            // and the sum is snapped to the grid by encoding and decoding. For example, 14.02 with
            // i = 0 becomes 0x000E251F, since 1311 + 8192 = 9503.
            return hdtonl(v) == hdtonl(v + 0.125) ? v : nltohd(hdtonl(v + 0.125 + i / 1024.0));
        case Kind::Int:
            // Adding 1000 + i keeps each Int member away from its default and from the others; 300
            // with i = 5 gives 1305.
            return v + 1000 + i;
        case Kind::Bool:
            return v != 0.0 ? 0.0 : 1.0;
        case Kind::Long:
            // A Long toggles between plus and minus 123456789, both well inside 32 bits.
            return v == 123456789 ? -123456789 : 123456789;
    }
    return v;
}

template <typename Rec>
Rec filledRecord() {
    Rec rec;
    // Every byte is first 0xAB, so the tests can tell the bytes that convertTo writes from those
    // it leaves, such as alignment padding.
    std::memset(&rec, 0xAB, sizeof(rec));
    return rec;
}

// Returns the bytes as ints so that gtest prints numbers, not characters, on a mismatch.
std::vector<int> bytesAt(const void* rec, const std::size_t offset, const std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(rec) + offset;
    return std::vector<int>(p, p + n);
}

class ServerParamRecord : public orvik_test::ServerModelTest {};
class PlayerParamRecord : public orvik_test::ServerModelTest {};

// These two members are compared through their formulas after convertFrom, not with their record
// values.
bool isDerived(const Field& f) {
    return std::string(f.name) == "kickable_area" || std::string(f.name) == "control_radius_width";
}

}  // namespace

TEST_F(ServerParamRecord, RoundTripOfDefaultsAndOfChangedValues) {
    ServerParam& sp = ServerParam::instance();
    const std::vector<double> defaults = snapshot(kServerFields);

    server_params_t rec = filledRecord<server_params_t>();
    sp.convertTo(rec);
    // Each pair follows a 16-bit member and precedes a 4-byte one; for example, 86 and 87 follow
    // team_actuator_noise at 84. The test expects convertTo to leave them at 0xAB.
    for (const std::size_t pad : {86, 87, 222, 223, 282, 283}) {
        EXPECT_EQ(bytesAt(&rec, pad, 1), std::vector<int>{0xAB}) << "padding byte " << pad;
    }
    // Defaults must match the record to within half a fixed-point step for reals, and exactly for
    // the other kinds.
    for (size_t i = 0; i < defaults.size(); ++i) {
        const Field& f = kServerFields[i];
        EXPECT_NEAR(get(&rec, f), defaults[i], tolerance(f)) << f.name;
    }

    // Every field is read into its member.
    server_params_t other = rec;
    // Starting from the default record keeps the padding as it was. Each member then gets a value
    // distinct from its default, so any member that convertFrom skipped would still hold its
    // default.
    for (size_t i = 0; i < defaults.size(); ++i) {
        put(&other, kServerFields[i], changed(kServerFields[i], defaults[i], int(i)));
    }
    sp.convertFrom(other);
    // Derived members are left out here and checked through the two formulas below.
    for (const Field& f : kServerFields) {
        if (!isDerived(f)) {
            EXPECT_EQ(f.get(), get(&other, f)) << f.name;
        }
    }
    EXPECT_DOUBLE_EQ(sp.defaultKickableArea(),
                     sp.defaultKickableMargin() + sp.ballSize() + sp.defaultPlayerSize());
    EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), sp.controlRadius() - sp.defaultPlayerSize());

    // Writing a fresh record must give back what was read, so the values survive a trip from
    // record to members and back to record.
    server_params_t again = filledRecord<server_params_t>();
    sp.convertTo(again);
    for (const Field& f : kServerFields) {
        if (!isDerived(f)) {
            EXPECT_EQ(get(&again, f), get(&other, f)) << f.name;
        }
    }

    // Back to the defaults through their record.
    sp.convertFrom(rec);
    // Reading the original record restores the defaults, up to the fixed-point rounding of each
    // real.
    for (size_t i = 0; i < defaults.size(); ++i) {
        const Field& f = kServerFields[i];
        EXPECT_NEAR(f.get(), defaults[i], tolerance(f)) << f.name;
    }
    // The 1e-4 margin allows for the rounding of each part of the two sums.
    EXPECT_NEAR(sp.defaultKickableArea(), 1.085, 1.0e-4);
    EXPECT_NEAR(sp.controlRadiusWidth(), 1.7, 1.0e-4);
    // dash_power_rate 0.006 is stored as 393 / 65536, so the derived speed is a little lower.
    EXPECT_DOUBLE_EQ(sp.defaultRealSpeedMax(), sp.maxDashPower() * sp.defaultDashPowerRate() *
                                                   sp.effortInit() /
                                                   (1.0 - sp.defaultPlayerDecay()));
    EXPECT_NEAR(sp.defaultRealSpeedMax(), 1.0, 1.0e-3);
}

TEST_F(ServerParamRecord, HandCheckedBytes) {
    server_params_t rec = filledRecord<server_params_t>();
    ServerParam::i().convertTo(rec);
    struct Case {
        std::size_t offset;
        std::vector<int> bytes;
    } cases[] = {
        {0, {0x00, 0x0E, 0x05, 0x1F}},    // goal_width 14.02
        {36, {0x00, 0x2D, 0x00, 0x00}},   // stamina_inc 45
        {152, {0xFF, 0x9C, 0x00, 0x00}},  // min_power -100
        {84, {0x00, 0x00}},               // team_actuator_noise false
        {254, {0x01, 0x2C}},              // half_time 300
        {256, {0x00, 0x64}},              // simulator_step 100
        {278, {0x00, 0x01}},              // use_offside true
        {334, {0x00, 0x64}},              // online_coach_look_step 100
        {394, {0x00, 0x14}},              // point_to_duration 20
    };
    // A Fixed real keeps its integer part in the high 16 bits and its fraction times 65536,
    // rounded, in the low 16 bits. For 14.02 that is 14 = 0x000E, and 0.02 * 65536 = 1310.72,
    // which rounds to 1311 = 0x051F. Negatives are two's complement, so -100 gives 0xFF9C0000.
    for (const Case& c : cases) {
        EXPECT_EQ(bytesAt(&rec, c.offset, c.bytes.size()), c.bytes) << "offset " << c.offset;
    }
}

// Each case writes one value into a copy of the default record and checks whether convertFrom took
// it or left the member as it was. The pairs bracket the accepted range: max_tackle_power takes
// 150 but not 0, -5 or 200, and tackle_dist takes 0 and 2.5 but not 3 or -0.5. Every value lies on
// the 16.16 grid, so exact comparison works.
TEST_F(ServerParamRecord, ImplausibleBallStuckAndTackleValuesAreSkipped) {
    ServerParam& sp = ServerParam::instance();
    server_params_t defaults;
    sp.convertTo(defaults);

    struct Case {
        const char* field;
        double value;
        bool taken;
    } cases[] = {
        {"ball_stuck_area", -2.0, true},
        {"ball_stuck_area", 999.5, true},
        {"ball_stuck_area", 1000.0, false},
        {"ball_stuck_area", -1000.0, false},
        {"max_tackle_power", 150.0, true},
        {"max_tackle_power", 0.0, false},
        {"max_tackle_power", -5.0, false},
        {"max_tackle_power", 200.0, false},
        {"max_back_tackle_power", 199.5, true},
        {"max_back_tackle_power", 0.0, false},
        {"max_back_tackle_power", 250.0, false},
        {"tackle_dist", 0.0, true},
        {"tackle_dist", 2.5, true},
        {"tackle_dist", 3.0, false},
        {"tackle_dist", -0.5, false},
        {"tackle_back_dist", 0.0, true},
        {"tackle_back_dist", 0.75, true},
        {"tackle_back_dist", 1.0, false},
        {"tackle_width", 1.5, true},
        {"tackle_width", 5.0, false},
        {"tackle_width", 0.0, false},
        {"tackle_width", -1.0, false},
    };
    for (const Case& c : cases) {
        const Field* field = nullptr;
        for (const Field& f : kServerFields) {
            if (std::string(f.name) == c.field) {
                field = &f;
            }
        }
        ASSERT_NE(field, nullptr) << c.field;
        // The singleton holds the defaults here, because each case ends by reading the default
        // record back.
        const double before = field->get();
        server_params_t rec = defaults;
        put(&rec, *field, c.value);
        sp.convertFrom(rec);
        EXPECT_EQ(field->get(), c.taken ? c.value : before) << c.field << " " << c.value;
        // Restoring the defaults keeps a value taken in one case from becoming the next case's
        // before.
        sp.convertFrom(defaults);
    }
}

TEST_F(ServerParamRecord, OutOfRangeMembersSaturateOrKeepTheirLowBits) {
    ServerParam& sp = ServerParam::instance();
    server_params_t defaults;
    sp.convertTo(defaults);

    // The values go in through parse because they are too large for their record fields.
    ASSERT_TRUE(
        sp.parse("(server_param (stamina_max 40000.0)(minpower -1e9)(half_time 70000))", 13.0));
    server_params_t rec;
    sp.convertTo(rec);
    // 40000 exceeds the largest 16.16 value, which is just under 32768, so it saturates to
    // 0x7FFFFFFF. -1e9 likewise saturates to 0x80000000 at the low end.
    EXPECT_EQ(bytesAt(&rec, offsetof(server_params_t, stamina_max), 4),
              (std::vector<int>{0x7F, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytesAt(&rec, offsetof(server_params_t, min_power), 4),
              (std::vector<int>{0x80, 0x00, 0x00, 0x00}));
    // half_time keeps only its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(nstohi(rec.half_time), 4464);

    // Reading the saved default record puts the singleton back, as the two checks confirm.
    sp.convertFrom(defaults);
    EXPECT_EQ(sp.staminaMax(), 4000.0);
    EXPECT_EQ(sp.halfTime(), 300);
}

TEST_F(PlayerParamRecord, RoundTripOfDefaultsAndOfChangedValues) {
    PlayerParam& pp = PlayerParam::instance();
    const std::vector<double> defaults = snapshot(kPlayerFields);
    ASSERT_EQ(defaults.size(), 24u);

    player_params_t rec = filledRecord<player_params_t>();
    pp.convertTo(rec);
    // Bytes 6 and 7 follow the 16-bit pt_max at offset 4, and bytes 88 through 111 lie before
    // allow_mult_default_type at 112. The test expects convertTo to leave all of them at 0xAB.
    for (const std::size_t pad : {6, 7}) {
        EXPECT_EQ(bytesAt(&rec, pad, 1), std::vector<int>{0xAB}) << "padding byte " << pad;
    }
    EXPECT_EQ(bytesAt(&rec, 88, 24), std::vector<int>(24, 0xAB));
    for (size_t i = 0; i < defaults.size(); ++i) {
        const Field& f = kPlayerFields[i];
        EXPECT_NEAR(get(&rec, f), defaults[i], tolerance(f)) << f.name;
    }

    player_params_t other = rec;
    for (size_t i = 0; i < defaults.size(); ++i) {
        put(&other, kPlayerFields[i], changed(kPlayerFields[i], defaults[i], int(i)));
    }
    pp.convertFrom(other);
    // No player member is derived, so every field must equal its record value exactly.
    for (const Field& f : kPlayerFields) {
        EXPECT_EQ(f.get(), get(&other, f)) << f.name;
    }
    // random_seed toggles to 123456789 because its default differs from it, and the flag flips
    // from its default of true.
    EXPECT_EQ(pp.randomSeed(), 123456789);
    EXPECT_FALSE(pp.allowMultDefaultType());

    player_params_t again = filledRecord<player_params_t>();
    pp.convertTo(again);
    for (const Field& f : kPlayerFields) {
        EXPECT_EQ(get(&again, f), get(&other, f)) << f.name;
    }

    // Reading the first record restores the player defaults, up to the fixed-point rounding of
    // each real.
    pp.convertFrom(rec);
    for (size_t i = 0; i < defaults.size(); ++i) {
        const Field& f = kPlayerFields[i];
        EXPECT_NEAR(f.get(), defaults[i], tolerance(f)) << f.name;
    }
}

TEST_F(PlayerParamRecord, HandCheckedBytes) {
    player_params_t rec = filledRecord<player_params_t>();
    PlayerParam::i().convertTo(rec);
    struct Case {
        std::size_t offset;
        std::vector<int> bytes;
    } cases[] = {
        {0, {0x00, 0x07}},               // player_types 7
        {4, {0x00, 0x03}},               // pt_max 3
        {40, {0xFF, 0x9C, 0x00, 0x00}},  // player_size_delta_factor -100
        {72, {0xFF, 0xFF, 0xFF, 0xFF}},  // random_seed -1, a plain int
        {112, {0x00, 0x01}},             // allow_mult_default_type true
    };
    // The bytes are in network order. player_size_delta_factor uses the same 16.16 encoding as
    // min_power in the server record, while random_seed is a plain 32-bit integer.
    for (const Case& c : cases) {
        EXPECT_EQ(bytesAt(&rec, c.offset, c.bytes.size()), c.bytes) << "offset " << c.offset;
    }
}
