/*
 * Declares the binary records of the game log and the constants their conversions use. Integer
 * aliases stand for the network-order fields, two scales give the 16-bit and 32-bit fixed-point
 * forms, and numbers name the format versions. Three structs have a memory layout equal to the
 * record layout, so the bytes of a filled struct are the bytes of the log record. The conversions
 * in util.h turn host reals, ints and bools into these fields and back, scaling by SHOWINFO_SCALE
 * or SHOWINFO_SCALE2. The static_asserts pin every field offset and every struct size, so a layout
 * change stops the build.
 */
#ifndef ORVIK_RCG_TYPES_H
#define ORVIK_RCG_TYPES_H

#include <cstddef>
#include <cstdint>

namespace orvik {
namespace rcg {

// Integers of the game-log records, always held in network byte order.
typedef std::int16_t Int16;
// Being std::int32_t, a field holds fixed-point steps from -2147483648 to 2147483647, which at
// scale 65536 covers reals from -32768 up to just under 32768; larger values saturate in the
// conversions.
typedef std::int32_t Int32;

// Scale of the 16-bit fixed-point form.
constexpr double SHOWINFO_SCALE = 16.0;
// Float twin of SHOWINFO_SCALE, so the float conversions multiply in float. At 16 steps per unit
// an Int16 field spans -2048 to 2047.9375, and 1.5 is stored as 24.
constexpr float SHOWINFO_SCALEF = 16.0f;
// Scale of the 32-bit fixed-point form.
constexpr double SHOWINFO_SCALE2 = 65536.0;
// Float twin of SHOWINFO_SCALE2. One step is 1/65536, so 0.4 becomes rint(26214.4) = 26214, which
// reads back as about 0.399994.
constexpr float SHOWINFO_SCALE2F = 65536.0f;

// Game-log format versions.
constexpr int REC_OLD_VERSION = 1;
constexpr int REC_VERSION_2 = 2;
constexpr int REC_VERSION_3 = 3;
constexpr int REC_VERSION_4 = 4;
constexpr int REC_VERSION_5 = 5;
// Equals REC_VERSION_5, the highest of the numbered versions above.
constexpr int DEFAULT_LOG_VERSION = 5;

constexpr int COLOR_NAME_MAX = 64;

// Server parameter record. Reals are 32-bit fixed point (x 65536), ints their low 16 bits,
// bools 0 or 1. The compiler's alignment padding sits where the log format has its unused bytes.
struct server_params_t {
    // Offset 0. The Int32 run from here through kick_rand at 80 is twenty-one 4-byte fields with
    // no gaps.
    Int32 goal_width;
    Int32 inertia_moment;
    Int32 player_size;
    Int32 player_decay;
    Int32 player_rand;
    Int32 player_weight;
    Int32 player_speed_max;
    Int32 player_accel_max;
    Int32 stamina_max;
    Int32 stamina_inc;
    Int32 recover_init;
    Int32 recover_dec_thr;
    Int32 recover_min;
    Int32 recover_dec;
    Int32 effort_init;
    Int32 effort_dec_thr;
    Int32 effort_min;
    Int32 effort_dec;
    Int32 effort_inc_thr;
    Int32 effort_inc;
    Int32 kick_rand;
    // A 2-byte field at 84. The compiler leaves bytes 86 and 87 empty so that player_rand_factor_l
    // starts on a 4-byte boundary at 88, and those two bytes are the format's unused ones.
    Int16 team_actuator_noise;
    // Eight Int32 fields follow, 88 through 116, then eleven more from ball_weight's neighbours up
    // to kickable_margin at 136, all 4 bytes apart.
    Int32 player_rand_factor_l;
    Int32 player_rand_factor_r;
    Int32 kick_rand_factor_l;
    Int32 kick_rand_factor_r;
    Int32 ball_size;
    Int32 ball_decay;
    Int32 ball_rand;
    Int32 ball_weight;
    Int32 ball_speed_max;
    Int32 ball_accel_max;
    Int32 dash_power_rate;
    Int32 kick_power_rate;
    Int32 kickable_margin;
    Int32 control_radius;
    Int32 control_radius_width;
    Int32 max_power;
    Int32 min_power;
    Int32 max_moment;
    Int32 min_moment;
    Int32 max_neck_moment;
    Int32 min_neck_moment;
    Int32 max_neck_angle;
    Int32 min_neck_angle;
    Int32 visible_angle;
    Int32 visible_distance;
    Int32 wind_dir;
    Int32 wind_force;
    Int32 wind_ang;
    Int32 wind_rand;
    Int32 kickable_area;
    Int32 catch_area_l;
    Int32 catch_area_w;
    Int32 catch_probability;
    // At 220. Bytes 222 and 223 are padding, so corner_kick_margin sits at 224.
    Int16 goalie_max_moves;
    Int32 corner_kick_margin;
    Int32 offside_active_area;
    // Opens a run of twenty-five 2-byte fields, 232 through 280, with no gaps. Under the struct's
    // rule an int field keeps only its low 16 bits, so 70000 would be stored as 4464 (70000 -
    // 65536).
    Int16 wind_none;
    Int16 use_wind_random;
    Int16 coach_say_count_max;
    Int16 coach_say_msg_size;
    Int16 clang_win_size;
    Int16 clang_define_win;
    Int16 clang_meta_win;
    Int16 clang_advice_win;
    Int16 clang_info_win;
    Int16 clang_mess_delay;
    Int16 clang_mess_per_cycle;
    Int16 half_time;
    Int16 simulator_step;
    Int16 send_step;
    Int16 recv_step;
    Int16 sense_body_step;
    Int16 lcm_step;
    Int16 player_say_msg_size;
    Int16 player_hear_max;
    Int16 player_hear_inc;
    Int16 player_hear_decay;
    Int16 catch_ban_cycle;
    Int16 slow_down_factor;
    Int16 use_offside;
    // Closes the 2-byte run at 280. Bytes 282 and 283 are padding before offside_kick_margin at
    // 284.
    Int16 kickoff_offside;
    // Eleven Int32 fields, 284 through 324, lie 4 bytes apart.
    Int32 offside_kick_margin;
    Int32 audio_cut_dist;
    Int32 dist_quantize_step;
    Int32 landmark_dist_quantize_step;
    Int32 dir_quantize_step;
    Int32 dist_quantize_step_l;
    Int32 dist_quantize_step_r;
    Int32 landmark_dist_quantize_step_l;
    Int32 landmark_dist_quantize_step_r;
    Int32 dir_quantize_step_l;
    Int32 dir_quantize_step_r;
    // Four 2-byte fields, 328 to 334, fill exactly 8 bytes, so slowness_on_top_for_left_team lands
    // on 336 without padding.
    Int16 coach_mode;
    Int16 coach_with_referee_mode;
    Int16 use_old_coach_hear;
    Int16 online_coach_look_step;
    // Ten Int32 fields, 336 through 372, with no gaps.
    Int32 slowness_on_top_for_left_team;
    Int32 slowness_on_top_for_right_team;
    Int32 ka_length;
    Int32 ka_width;
    Int32 ball_stuck_area;
    Int32 max_tackle_power;
    Int32 max_back_tackle_power;
    Int32 tackle_dist;
    Int32 tackle_back_dist;
    Int32 tackle_width;
    // Ten 2-byte fields, 376 to 394, close the record. The last one ends at 396, a multiple of 4,
    // so the struct gets no tail padding and its size is 396.
    Int16 start_goal_l;
    Int16 start_goal_r;
    Int16 fullstate_l;
    Int16 fullstate_r;
    Int16 drop_ball_time;
    Int16 synch_mode;
    Int16 synch_offset;
    Int16 synch_micro_sleep;
    Int16 point_to_ban;
    Int16 point_to_duration;
};

// Heterogeneous player parameter record.
struct player_params_t {
    // The three 2-byte counts take bytes 0 to 5. Bytes 6 and 7 are padding, so the first Int32
    // sits at 8.
    Int16 player_types;
    Int16 subs_max;
    Int16 pt_max;
    // Twenty Int32 fields run from 8 through 84 without gaps.
    Int32 player_speed_max_delta_min;
    Int32 player_speed_max_delta_max;
    Int32 stamina_inc_max_delta_factor;
    Int32 player_decay_delta_min;
    Int32 player_decay_delta_max;
    Int32 inertia_moment_delta_factor;
    Int32 dash_power_rate_delta_min;
    Int32 dash_power_rate_delta_max;
    Int32 player_size_delta_factor;
    Int32 kickable_margin_delta_min;
    Int32 kickable_margin_delta_max;
    Int32 kick_rand_delta_factor;
    Int32 extra_stamina_delta_min;
    Int32 extra_stamina_delta_max;
    Int32 effort_max_delta_factor;
    Int32 effort_min_delta_factor;
    Int32 random_seed;
    Int32 new_dash_power_rate_delta_min;
    Int32 new_dash_power_rate_delta_max;
    Int32 new_stamina_inc_max_delta_factor;
    Int32 reserved[6];  // bytes 88 to 111: not read or written by the conversions
    // At 112, right after the 24 reserved bytes. The 2 bytes of tail padding after it make the
    // size 116 that the asserts check.
    Int16 allow_mult_default_type;
};

// One player type record.
struct player_type_t {
    // Takes bytes 0 and 1. Bytes 2 and 3 are padding, so the eleven Int32 fields sit at 4 through
    // 44 and the record is 48 bytes.
    Int16 id;
    Int32 player_speed_max;
    Int32 stamina_inc_max;
    Int32 player_decay;
    Int32 inertia_moment;
    Int32 dash_power_rate;
    Int32 player_size;
    Int32 kickable_margin;
    Int32 kick_rand;
    Int32 extra_stamina;
    Int32 effort_max;
    Int32 effort_min;
};

// The layout is the log format: every offset and size is fixed.
static_assert(offsetof(server_params_t, goal_width) == 0);
static_assert(offsetof(server_params_t, inertia_moment) == 4);
static_assert(offsetof(server_params_t, player_size) == 8);
static_assert(offsetof(server_params_t, player_decay) == 12);
static_assert(offsetof(server_params_t, player_rand) == 16);
static_assert(offsetof(server_params_t, player_weight) == 20);
static_assert(offsetof(server_params_t, player_speed_max) == 24);
static_assert(offsetof(server_params_t, player_accel_max) == 28);
static_assert(offsetof(server_params_t, stamina_max) == 32);
static_assert(offsetof(server_params_t, stamina_inc) == 36);
static_assert(offsetof(server_params_t, recover_init) == 40);
static_assert(offsetof(server_params_t, recover_dec_thr) == 44);
static_assert(offsetof(server_params_t, recover_min) == 48);
static_assert(offsetof(server_params_t, recover_dec) == 52);
static_assert(offsetof(server_params_t, effort_init) == 56);
static_assert(offsetof(server_params_t, effort_dec_thr) == 60);
static_assert(offsetof(server_params_t, effort_min) == 64);
static_assert(offsetof(server_params_t, effort_dec) == 68);
static_assert(offsetof(server_params_t, effort_inc_thr) == 72);
static_assert(offsetof(server_params_t, effort_inc) == 76);
static_assert(offsetof(server_params_t, kick_rand) == 80);
// Together with the next assert at 88, this pins the two padding bytes after team_actuator_noise.
static_assert(offsetof(server_params_t, team_actuator_noise) == 84);
static_assert(offsetof(server_params_t, player_rand_factor_l) == 88);
static_assert(offsetof(server_params_t, player_rand_factor_r) == 92);
static_assert(offsetof(server_params_t, kick_rand_factor_l) == 96);
static_assert(offsetof(server_params_t, kick_rand_factor_r) == 100);
static_assert(offsetof(server_params_t, ball_size) == 104);
static_assert(offsetof(server_params_t, ball_decay) == 108);
static_assert(offsetof(server_params_t, ball_rand) == 112);
static_assert(offsetof(server_params_t, ball_weight) == 116);
static_assert(offsetof(server_params_t, ball_speed_max) == 120);
static_assert(offsetof(server_params_t, ball_accel_max) == 124);
static_assert(offsetof(server_params_t, dash_power_rate) == 128);
static_assert(offsetof(server_params_t, kick_power_rate) == 132);
static_assert(offsetof(server_params_t, kickable_margin) == 136);
static_assert(offsetof(server_params_t, control_radius) == 140);
static_assert(offsetof(server_params_t, control_radius_width) == 144);
static_assert(offsetof(server_params_t, max_power) == 148);
static_assert(offsetof(server_params_t, min_power) == 152);
static_assert(offsetof(server_params_t, max_moment) == 156);
static_assert(offsetof(server_params_t, min_moment) == 160);
static_assert(offsetof(server_params_t, max_neck_moment) == 164);
static_assert(offsetof(server_params_t, min_neck_moment) == 168);
static_assert(offsetof(server_params_t, max_neck_angle) == 172);
static_assert(offsetof(server_params_t, min_neck_angle) == 176);
static_assert(offsetof(server_params_t, visible_angle) == 180);
static_assert(offsetof(server_params_t, visible_distance) == 184);
static_assert(offsetof(server_params_t, wind_dir) == 188);
static_assert(offsetof(server_params_t, wind_force) == 192);
static_assert(offsetof(server_params_t, wind_ang) == 196);
static_assert(offsetof(server_params_t, wind_rand) == 200);
static_assert(offsetof(server_params_t, kickable_area) == 204);
static_assert(offsetof(server_params_t, catch_area_l) == 208);
static_assert(offsetof(server_params_t, catch_area_w) == 212);
static_assert(offsetof(server_params_t, catch_probability) == 216);
// With corner_kick_margin at 224, this pins the padding at 222 and 223.
static_assert(offsetof(server_params_t, goalie_max_moves) == 220);
static_assert(offsetof(server_params_t, corner_kick_margin) == 224);
static_assert(offsetof(server_params_t, offside_active_area) == 228);
static_assert(offsetof(server_params_t, wind_none) == 232);
static_assert(offsetof(server_params_t, use_wind_random) == 234);
static_assert(offsetof(server_params_t, coach_say_count_max) == 236);
static_assert(offsetof(server_params_t, coach_say_msg_size) == 238);
static_assert(offsetof(server_params_t, clang_win_size) == 240);
static_assert(offsetof(server_params_t, clang_define_win) == 242);
static_assert(offsetof(server_params_t, clang_meta_win) == 244);
static_assert(offsetof(server_params_t, clang_advice_win) == 246);
static_assert(offsetof(server_params_t, clang_info_win) == 248);
static_assert(offsetof(server_params_t, clang_mess_delay) == 250);
static_assert(offsetof(server_params_t, clang_mess_per_cycle) == 252);
static_assert(offsetof(server_params_t, half_time) == 254);
static_assert(offsetof(server_params_t, simulator_step) == 256);
static_assert(offsetof(server_params_t, send_step) == 258);
static_assert(offsetof(server_params_t, recv_step) == 260);
static_assert(offsetof(server_params_t, sense_body_step) == 262);
static_assert(offsetof(server_params_t, lcm_step) == 264);
static_assert(offsetof(server_params_t, player_say_msg_size) == 266);
static_assert(offsetof(server_params_t, player_hear_max) == 268);
static_assert(offsetof(server_params_t, player_hear_inc) == 270);
static_assert(offsetof(server_params_t, player_hear_decay) == 272);
static_assert(offsetof(server_params_t, catch_ban_cycle) == 274);
static_assert(offsetof(server_params_t, slow_down_factor) == 276);
static_assert(offsetof(server_params_t, use_offside) == 278);
static_assert(offsetof(server_params_t, kickoff_offside) == 280);
// 284 rather than 282: the gap after kickoff_offside is part of the layout.
static_assert(offsetof(server_params_t, offside_kick_margin) == 284);
static_assert(offsetof(server_params_t, audio_cut_dist) == 288);
static_assert(offsetof(server_params_t, dist_quantize_step) == 292);
static_assert(offsetof(server_params_t, landmark_dist_quantize_step) == 296);
static_assert(offsetof(server_params_t, dir_quantize_step) == 300);
static_assert(offsetof(server_params_t, dist_quantize_step_l) == 304);
static_assert(offsetof(server_params_t, dist_quantize_step_r) == 308);
static_assert(offsetof(server_params_t, landmark_dist_quantize_step_l) == 312);
static_assert(offsetof(server_params_t, landmark_dist_quantize_step_r) == 316);
static_assert(offsetof(server_params_t, dir_quantize_step_l) == 320);
static_assert(offsetof(server_params_t, dir_quantize_step_r) == 324);
static_assert(offsetof(server_params_t, coach_mode) == 328);
static_assert(offsetof(server_params_t, coach_with_referee_mode) == 330);
static_assert(offsetof(server_params_t, use_old_coach_hear) == 332);
static_assert(offsetof(server_params_t, online_coach_look_step) == 334);
static_assert(offsetof(server_params_t, slowness_on_top_for_left_team) == 336);
static_assert(offsetof(server_params_t, slowness_on_top_for_right_team) == 340);
static_assert(offsetof(server_params_t, ka_length) == 344);
static_assert(offsetof(server_params_t, ka_width) == 348);
static_assert(offsetof(server_params_t, ball_stuck_area) == 352);
static_assert(offsetof(server_params_t, max_tackle_power) == 356);
static_assert(offsetof(server_params_t, max_back_tackle_power) == 360);
static_assert(offsetof(server_params_t, tackle_dist) == 364);
static_assert(offsetof(server_params_t, tackle_back_dist) == 368);
static_assert(offsetof(server_params_t, tackle_width) == 372);
static_assert(offsetof(server_params_t, start_goal_l) == 376);
static_assert(offsetof(server_params_t, start_goal_r) == 378);
static_assert(offsetof(server_params_t, fullstate_l) == 380);
static_assert(offsetof(server_params_t, fullstate_r) == 382);
static_assert(offsetof(server_params_t, drop_ball_time) == 384);
static_assert(offsetof(server_params_t, synch_mode) == 386);
static_assert(offsetof(server_params_t, synch_offset) == 388);
static_assert(offsetof(server_params_t, synch_micro_sleep) == 390);
static_assert(offsetof(server_params_t, point_to_ban) == 392);
static_assert(offsetof(server_params_t, point_to_duration) == 394);
// The total size is checked as well as each offset, so tail padding added by a change is caught
// too.
static_assert(sizeof(server_params_t) == 396);

static_assert(offsetof(player_params_t, player_types) == 0);
static_assert(offsetof(player_params_t, subs_max) == 2);
static_assert(offsetof(player_params_t, pt_max) == 4);
// 8, not 6: the two bytes after pt_max belong to the record.
static_assert(offsetof(player_params_t, player_speed_max_delta_min) == 8);
static_assert(offsetof(player_params_t, player_speed_max_delta_max) == 12);
static_assert(offsetof(player_params_t, stamina_inc_max_delta_factor) == 16);
static_assert(offsetof(player_params_t, player_decay_delta_min) == 20);
static_assert(offsetof(player_params_t, player_decay_delta_max) == 24);
static_assert(offsetof(player_params_t, inertia_moment_delta_factor) == 28);
static_assert(offsetof(player_params_t, dash_power_rate_delta_min) == 32);
static_assert(offsetof(player_params_t, dash_power_rate_delta_max) == 36);
static_assert(offsetof(player_params_t, player_size_delta_factor) == 40);
static_assert(offsetof(player_params_t, kickable_margin_delta_min) == 44);
static_assert(offsetof(player_params_t, kickable_margin_delta_max) == 48);
static_assert(offsetof(player_params_t, kick_rand_delta_factor) == 52);
static_assert(offsetof(player_params_t, extra_stamina_delta_min) == 56);
static_assert(offsetof(player_params_t, extra_stamina_delta_max) == 60);
static_assert(offsetof(player_params_t, effort_max_delta_factor) == 64);
static_assert(offsetof(player_params_t, effort_min_delta_factor) == 68);
static_assert(offsetof(player_params_t, random_seed) == 72);
static_assert(offsetof(player_params_t, new_dash_power_rate_delta_min) == 76);
static_assert(offsetof(player_params_t, new_dash_power_rate_delta_max) == 80);
static_assert(offsetof(player_params_t, new_stamina_inc_max_delta_factor) == 84);
// At 6 x 4 bytes, reserved must run from 88 up to 112, where the next assert places
// allow_mult_default_type.
static_assert(offsetof(player_params_t, reserved) == 88);
static_assert(offsetof(player_params_t, allow_mult_default_type) == 112);
// 116 includes the 2 tail bytes after allow_mult_default_type.
static_assert(sizeof(player_params_t) == 116);

static_assert(offsetof(player_type_t, id) == 0);
// 4, not 2: the padding after id is kept.
static_assert(offsetof(player_type_t, player_speed_max) == 4);
static_assert(offsetof(player_type_t, stamina_inc_max) == 8);
static_assert(offsetof(player_type_t, player_decay) == 12);
static_assert(offsetof(player_type_t, inertia_moment) == 16);
static_assert(offsetof(player_type_t, dash_power_rate) == 20);
static_assert(offsetof(player_type_t, player_size) == 24);
static_assert(offsetof(player_type_t, kickable_margin) == 28);
static_assert(offsetof(player_type_t, kick_rand) == 32);
static_assert(offsetof(player_type_t, extra_stamina) == 36);
static_assert(offsetof(player_type_t, effort_max) == 40);
static_assert(offsetof(player_type_t, effort_min) == 44);
// Eleven 4-byte fields from offset 4 end exactly at 48, so the record has no tail padding.
static_assert(sizeof(player_type_t) == 48);

}  // namespace rcg
}  // namespace orvik

#endif
