// The parameter sets and player types copied into and out of the game-log records.

#include <arpa/inet.h>

#include <cmath>
#include <cstdint>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/rcg/types.h"
#include "orvik/rcg/util.h"

namespace orvik {

void ServerParam::convertTo(rcg::server_params_t& rec) const {
    rec.goal_width = rcg::hdtonl(M_goal_width);
    rec.inertia_moment = rcg::hdtonl(M_inertia_moment);
    rec.player_size = rcg::hdtonl(M_player_size);
    rec.player_decay = rcg::hdtonl(M_player_decay);
    rec.player_rand = rcg::hdtonl(M_player_rand);
    rec.player_weight = rcg::hdtonl(M_player_weight);
    rec.player_speed_max = rcg::hdtonl(M_player_speed_max);
    rec.player_accel_max = rcg::hdtonl(M_player_accel_max);
    rec.stamina_max = rcg::hdtonl(M_stamina_max);
    rec.stamina_inc = rcg::hdtonl(M_stamina_inc_max);
    rec.recover_init = rcg::hdtonl(M_recover_init);
    rec.recover_dec_thr = rcg::hdtonl(M_recover_dec_thr);
    rec.recover_min = rcg::hdtonl(M_recover_min);
    rec.recover_dec = rcg::hdtonl(M_recover_dec);
    rec.effort_init = rcg::hdtonl(M_effort_init);
    rec.effort_dec_thr = rcg::hdtonl(M_effort_dec_thr);
    rec.effort_min = rcg::hdtonl(M_effort_min);
    rec.effort_dec = rcg::hdtonl(M_effort_dec);
    rec.effort_inc_thr = rcg::hdtonl(M_effort_inc_thr);
    rec.effort_inc = rcg::hdtonl(M_effort_inc);
    rec.kick_rand = rcg::hdtonl(M_kick_rand);
    rec.team_actuator_noise = rcg::hbtons(M_team_actuator_noise);
    rec.player_rand_factor_l = rcg::hdtonl(M_player_rand_factor_l);
    rec.player_rand_factor_r = rcg::hdtonl(M_player_rand_factor_r);
    rec.kick_rand_factor_l = rcg::hdtonl(M_kick_rand_factor_l);
    rec.kick_rand_factor_r = rcg::hdtonl(M_kick_rand_factor_r);
    rec.ball_size = rcg::hdtonl(M_ball_size);
    rec.ball_decay = rcg::hdtonl(M_ball_decay);
    rec.ball_rand = rcg::hdtonl(M_ball_rand);
    rec.ball_weight = rcg::hdtonl(M_ball_weight);
    rec.ball_speed_max = rcg::hdtonl(M_ball_speed_max);
    rec.ball_accel_max = rcg::hdtonl(M_ball_accel_max);
    rec.dash_power_rate = rcg::hdtonl(M_dash_power_rate);
    rec.kick_power_rate = rcg::hdtonl(M_kick_power_rate);
    rec.kickable_margin = rcg::hdtonl(M_kickable_margin);
    rec.control_radius = rcg::hdtonl(M_control_radius);
    rec.control_radius_width = rcg::hdtonl(M_control_radius_width);
    rec.max_power = rcg::hdtonl(M_max_power);
    rec.min_power = rcg::hdtonl(M_min_power);
    rec.max_moment = rcg::hdtonl(M_max_moment);
    rec.min_moment = rcg::hdtonl(M_min_moment);
    rec.max_neck_moment = rcg::hdtonl(M_max_neck_moment);
    rec.min_neck_moment = rcg::hdtonl(M_min_neck_moment);
    rec.max_neck_angle = rcg::hdtonl(M_max_neck_angle);
    rec.min_neck_angle = rcg::hdtonl(M_min_neck_angle);
    rec.visible_angle = rcg::hdtonl(M_visible_angle);
    rec.visible_distance = rcg::hdtonl(M_visible_distance);
    rec.wind_dir = rcg::hdtonl(M_wind_dir);
    rec.wind_force = rcg::hdtonl(M_wind_force);
    rec.wind_ang = rcg::hdtonl(M_wind_angle);
    rec.wind_rand = rcg::hdtonl(M_wind_rand);
    rec.kickable_area = rcg::hdtonl(M_kickable_area);
    rec.catch_area_l = rcg::hdtonl(M_catch_area_l);
    rec.catch_area_w = rcg::hdtonl(M_catch_area_w);
    rec.catch_probability = rcg::hdtonl(M_catch_probability);
    rec.goalie_max_moves = rcg::hitons(M_goalie_max_moves);
    rec.corner_kick_margin = rcg::hdtonl(M_corner_kick_margin);
    rec.offside_active_area = rcg::hdtonl(M_offside_active_area_size);
    rec.wind_none = rcg::hbtons(M_wind_none);
    rec.use_wind_random = rcg::hbtons(M_use_wind_random);
    rec.coach_say_count_max = rcg::hitons(M_coach_say_count_max);
    rec.coach_say_msg_size = rcg::hitons(M_coach_say_msg_size);
    rec.clang_win_size = rcg::hitons(M_clang_win_size);
    rec.clang_define_win = rcg::hitons(M_clang_define_win);
    rec.clang_meta_win = rcg::hitons(M_clang_meta_win);
    rec.clang_advice_win = rcg::hitons(M_clang_advice_win);
    rec.clang_info_win = rcg::hitons(M_clang_info_win);
    rec.clang_mess_delay = rcg::hitons(M_clang_mess_delay);
    rec.clang_mess_per_cycle = rcg::hitons(M_clang_mess_per_cycle);
    rec.half_time = rcg::hitons(M_half_time);
    rec.simulator_step = rcg::hitons(M_simulator_step);
    rec.send_step = rcg::hitons(M_send_step);
    rec.recv_step = rcg::hitons(M_recv_step);
    rec.sense_body_step = rcg::hitons(M_sense_body_step);
    rec.lcm_step = rcg::hitons(M_lcm_step);
    rec.player_say_msg_size = rcg::hitons(M_player_say_msg_size);
    rec.player_hear_max = rcg::hitons(M_player_hear_max);
    rec.player_hear_inc = rcg::hitons(M_player_hear_inc);
    rec.player_hear_decay = rcg::hitons(M_player_hear_decay);
    rec.catch_ban_cycle = rcg::hitons(M_catch_ban_cycle);
    rec.slow_down_factor = rcg::hitons(M_slow_down_factor);
    rec.use_offside = rcg::hbtons(M_use_offside);
    rec.kickoff_offside = rcg::hbtons(M_kickoff_offside);
    rec.offside_kick_margin = rcg::hdtonl(M_offside_kick_margin);
    rec.audio_cut_dist = rcg::hdtonl(M_audio_cut_dist);
    rec.dist_quantize_step = rcg::hdtonl(M_dist_quantize_step);
    rec.landmark_dist_quantize_step = rcg::hdtonl(M_landmark_dist_quantize_step);
    rec.dir_quantize_step = rcg::hdtonl(M_dir_quantize_step);
    rec.dist_quantize_step_l = rcg::hdtonl(M_dist_quantize_step_l);
    rec.dist_quantize_step_r = rcg::hdtonl(M_dist_quantize_step_r);
    rec.landmark_dist_quantize_step_l = rcg::hdtonl(M_landmark_dist_quantize_step_l);
    rec.landmark_dist_quantize_step_r = rcg::hdtonl(M_landmark_dist_quantize_step_r);
    rec.dir_quantize_step_l = rcg::hdtonl(M_dir_quantize_step_l);
    rec.dir_quantize_step_r = rcg::hdtonl(M_dir_quantize_step_r);
    rec.coach_mode = rcg::hbtons(M_coach_mode);
    rec.coach_with_referee_mode = rcg::hbtons(M_coach_with_referee_mode);
    rec.use_old_coach_hear = rcg::hbtons(M_use_old_coach_hear);
    rec.online_coach_look_step = rcg::hitons(M_coach_send_vi_step);
    rec.slowness_on_top_for_left_team = rcg::hdtonl(M_slowness_on_top_for_left_team);
    rec.slowness_on_top_for_right_team = rcg::hdtonl(M_slowness_on_top_for_right_team);
    rec.ka_length = rcg::hdtonl(M_keepaway_length);
    rec.ka_width = rcg::hdtonl(M_keepaway_width);
    rec.ball_stuck_area = rcg::hdtonl(M_ball_stuck_area);
    rec.max_tackle_power = rcg::hdtonl(M_max_tackle_power);
    rec.max_back_tackle_power = rcg::hdtonl(M_max_back_tackle_power);
    rec.tackle_dist = rcg::hdtonl(M_tackle_dist);
    rec.tackle_back_dist = rcg::hdtonl(M_tackle_back_dist);
    rec.tackle_width = rcg::hdtonl(M_tackle_width);
    rec.start_goal_l = rcg::hitons(M_start_goal_l);
    rec.start_goal_r = rcg::hitons(M_start_goal_r);
    rec.fullstate_l = rcg::hbtons(M_fullstate_l);
    rec.fullstate_r = rcg::hbtons(M_fullstate_r);
    rec.drop_ball_time = rcg::hitons(M_drop_ball_time);
    rec.synch_mode = rcg::hbtons(M_synch_mode);
    rec.synch_offset = rcg::hitons(M_synch_offset);
    rec.synch_micro_sleep = rcg::hitons(M_synch_micro_sleep);
    rec.point_to_ban = rcg::hitons(M_point_to_ban);
    rec.point_to_duration = rcg::hitons(M_point_to_duration);
}

void ServerParam::convertFrom(const rcg::server_params_t& rec) {
    // The ball-stuck and tackle fields are taken only when plausible; otherwise the member keeps
    // its value.
    M_goal_width = rcg::nltohd(rec.goal_width);
    M_inertia_moment = rcg::nltohd(rec.inertia_moment);
    M_player_size = rcg::nltohd(rec.player_size);
    M_player_decay = rcg::nltohd(rec.player_decay);
    M_player_rand = rcg::nltohd(rec.player_rand);
    M_player_weight = rcg::nltohd(rec.player_weight);
    M_player_speed_max = rcg::nltohd(rec.player_speed_max);
    M_player_accel_max = rcg::nltohd(rec.player_accel_max);
    M_stamina_max = rcg::nltohd(rec.stamina_max);
    M_stamina_inc_max = rcg::nltohd(rec.stamina_inc);
    M_recover_init = rcg::nltohd(rec.recover_init);
    M_recover_dec_thr = rcg::nltohd(rec.recover_dec_thr);
    M_recover_min = rcg::nltohd(rec.recover_min);
    M_recover_dec = rcg::nltohd(rec.recover_dec);
    M_effort_init = rcg::nltohd(rec.effort_init);
    M_effort_dec_thr = rcg::nltohd(rec.effort_dec_thr);
    M_effort_min = rcg::nltohd(rec.effort_min);
    M_effort_dec = rcg::nltohd(rec.effort_dec);
    M_effort_inc_thr = rcg::nltohd(rec.effort_inc_thr);
    M_effort_inc = rcg::nltohd(rec.effort_inc);
    M_kick_rand = rcg::nltohd(rec.kick_rand);
    M_team_actuator_noise = rcg::nstohb(rec.team_actuator_noise);
    M_player_rand_factor_l = rcg::nltohd(rec.player_rand_factor_l);
    M_player_rand_factor_r = rcg::nltohd(rec.player_rand_factor_r);
    M_kick_rand_factor_l = rcg::nltohd(rec.kick_rand_factor_l);
    M_kick_rand_factor_r = rcg::nltohd(rec.kick_rand_factor_r);
    M_ball_size = rcg::nltohd(rec.ball_size);
    M_ball_decay = rcg::nltohd(rec.ball_decay);
    M_ball_rand = rcg::nltohd(rec.ball_rand);
    M_ball_weight = rcg::nltohd(rec.ball_weight);
    M_ball_speed_max = rcg::nltohd(rec.ball_speed_max);
    M_ball_accel_max = rcg::nltohd(rec.ball_accel_max);
    M_dash_power_rate = rcg::nltohd(rec.dash_power_rate);
    M_kick_power_rate = rcg::nltohd(rec.kick_power_rate);
    M_kickable_margin = rcg::nltohd(rec.kickable_margin);
    M_control_radius = rcg::nltohd(rec.control_radius);
    M_control_radius_width = rcg::nltohd(rec.control_radius_width);
    M_max_power = rcg::nltohd(rec.max_power);
    M_min_power = rcg::nltohd(rec.min_power);
    M_max_moment = rcg::nltohd(rec.max_moment);
    M_min_moment = rcg::nltohd(rec.min_moment);
    M_max_neck_moment = rcg::nltohd(rec.max_neck_moment);
    M_min_neck_moment = rcg::nltohd(rec.min_neck_moment);
    M_max_neck_angle = rcg::nltohd(rec.max_neck_angle);
    M_min_neck_angle = rcg::nltohd(rec.min_neck_angle);
    M_visible_angle = rcg::nltohd(rec.visible_angle);
    M_visible_distance = rcg::nltohd(rec.visible_distance);
    M_wind_dir = rcg::nltohd(rec.wind_dir);
    M_wind_force = rcg::nltohd(rec.wind_force);
    M_wind_angle = rcg::nltohd(rec.wind_ang);
    M_wind_rand = rcg::nltohd(rec.wind_rand);
    M_kickable_area = rcg::nltohd(rec.kickable_area);
    M_catch_area_l = rcg::nltohd(rec.catch_area_l);
    M_catch_area_w = rcg::nltohd(rec.catch_area_w);
    M_catch_probability = rcg::nltohd(rec.catch_probability);
    M_goalie_max_moves = rcg::nstohi(rec.goalie_max_moves);
    M_corner_kick_margin = rcg::nltohd(rec.corner_kick_margin);
    M_offside_active_area_size = rcg::nltohd(rec.offside_active_area);
    M_wind_none = rcg::nstohb(rec.wind_none);
    M_use_wind_random = rcg::nstohb(rec.use_wind_random);
    M_coach_say_count_max = rcg::nstohi(rec.coach_say_count_max);
    M_coach_say_msg_size = rcg::nstohi(rec.coach_say_msg_size);
    M_clang_win_size = rcg::nstohi(rec.clang_win_size);
    M_clang_define_win = rcg::nstohi(rec.clang_define_win);
    M_clang_meta_win = rcg::nstohi(rec.clang_meta_win);
    M_clang_advice_win = rcg::nstohi(rec.clang_advice_win);
    M_clang_info_win = rcg::nstohi(rec.clang_info_win);
    M_clang_mess_delay = rcg::nstohi(rec.clang_mess_delay);
    M_clang_mess_per_cycle = rcg::nstohi(rec.clang_mess_per_cycle);
    M_half_time = rcg::nstohi(rec.half_time);
    M_simulator_step = rcg::nstohi(rec.simulator_step);
    M_send_step = rcg::nstohi(rec.send_step);
    M_recv_step = rcg::nstohi(rec.recv_step);
    M_sense_body_step = rcg::nstohi(rec.sense_body_step);
    M_lcm_step = rcg::nstohi(rec.lcm_step);
    M_player_say_msg_size = rcg::nstohi(rec.player_say_msg_size);
    M_player_hear_max = rcg::nstohi(rec.player_hear_max);
    M_player_hear_inc = rcg::nstohi(rec.player_hear_inc);
    M_player_hear_decay = rcg::nstohi(rec.player_hear_decay);
    M_catch_ban_cycle = rcg::nstohi(rec.catch_ban_cycle);
    M_slow_down_factor = rcg::nstohi(rec.slow_down_factor);
    M_use_offside = rcg::nstohb(rec.use_offside);
    M_kickoff_offside = rcg::nstohb(rec.kickoff_offside);
    M_offside_kick_margin = rcg::nltohd(rec.offside_kick_margin);
    M_audio_cut_dist = rcg::nltohd(rec.audio_cut_dist);
    M_dist_quantize_step = rcg::nltohd(rec.dist_quantize_step);
    M_landmark_dist_quantize_step = rcg::nltohd(rec.landmark_dist_quantize_step);
    M_dir_quantize_step = rcg::nltohd(rec.dir_quantize_step);
    M_dist_quantize_step_l = rcg::nltohd(rec.dist_quantize_step_l);
    M_dist_quantize_step_r = rcg::nltohd(rec.dist_quantize_step_r);
    M_landmark_dist_quantize_step_l = rcg::nltohd(rec.landmark_dist_quantize_step_l);
    M_landmark_dist_quantize_step_r = rcg::nltohd(rec.landmark_dist_quantize_step_r);
    M_dir_quantize_step_l = rcg::nltohd(rec.dir_quantize_step_l);
    M_dir_quantize_step_r = rcg::nltohd(rec.dir_quantize_step_r);
    M_coach_mode = rcg::nstohb(rec.coach_mode);
    M_coach_with_referee_mode = rcg::nstohb(rec.coach_with_referee_mode);
    M_use_old_coach_hear = rcg::nstohb(rec.use_old_coach_hear);
    M_coach_send_vi_step = rcg::nstohi(rec.online_coach_look_step);
    M_slowness_on_top_for_left_team = rcg::nltohd(rec.slowness_on_top_for_left_team);
    M_slowness_on_top_for_right_team = rcg::nltohd(rec.slowness_on_top_for_right_team);
    M_keepaway_length = rcg::nltohd(rec.ka_length);
    M_keepaway_width = rcg::nltohd(rec.ka_width);
    {
        const double v = rcg::nltohd(rec.ball_stuck_area);
        if (std::fabs(v) < 1000.0) {
            M_ball_stuck_area = v;
        }
    }
    {
        const double v = rcg::nltohd(rec.max_tackle_power);
        if (v > 0.0 && std::fabs(v) < 200.0) {
            M_max_tackle_power = v;
        }
    }
    {
        const double v = rcg::nltohd(rec.max_back_tackle_power);
        if (v > 0.0 && std::fabs(v) < 200.0) {
            M_max_back_tackle_power = v;
        }
    }
    {
        const double v = rcg::nltohd(rec.tackle_dist);
        if (v >= 0.0 && std::fabs(v) < 3.0) {
            M_tackle_dist = v;
        }
    }
    {
        const double v = rcg::nltohd(rec.tackle_back_dist);
        if (v >= 0.0 && std::fabs(v) < 1.0) {
            M_tackle_back_dist = v;
        }
    }
    {
        const double v = rcg::nltohd(rec.tackle_width);
        if (v > 0.0 && std::fabs(v) < 2.0) {
            M_tackle_width = v;
        }
    }
    M_start_goal_l = rcg::nstohi(rec.start_goal_l);
    M_start_goal_r = rcg::nstohi(rec.start_goal_r);
    M_fullstate_l = rcg::nstohb(rec.fullstate_l);
    M_fullstate_r = rcg::nstohb(rec.fullstate_r);
    M_drop_ball_time = rcg::nstohi(rec.drop_ball_time);
    M_synch_mode = rcg::nstohb(rec.synch_mode);
    M_synch_offset = rcg::nstohi(rec.synch_offset);
    M_synch_micro_sleep = rcg::nstohi(rec.synch_micro_sleep);
    M_point_to_ban = rcg::nstohi(rec.point_to_ban);
    M_point_to_duration = rcg::nstohi(rec.point_to_duration);

    setAdditionalParam();
}

void PlayerParam::convertTo(rcg::player_params_t& rec) const {
    rec.player_types = rcg::hitons(M_player_types);
    rec.subs_max = rcg::hitons(M_subs_max);
    rec.pt_max = rcg::hitons(M_pt_max);
    rec.player_speed_max_delta_min = rcg::hdtonl(M_player_speed_max_delta_min);
    rec.player_speed_max_delta_max = rcg::hdtonl(M_player_speed_max_delta_max);
    rec.stamina_inc_max_delta_factor = rcg::hdtonl(M_stamina_inc_max_delta_factor);
    rec.player_decay_delta_min = rcg::hdtonl(M_player_decay_delta_min);
    rec.player_decay_delta_max = rcg::hdtonl(M_player_decay_delta_max);
    rec.inertia_moment_delta_factor = rcg::hdtonl(M_inertia_moment_delta_factor);
    rec.dash_power_rate_delta_min = rcg::hdtonl(M_dash_power_rate_delta_min);
    rec.dash_power_rate_delta_max = rcg::hdtonl(M_dash_power_rate_delta_max);
    rec.player_size_delta_factor = rcg::hdtonl(M_player_size_delta_factor);
    rec.kickable_margin_delta_min = rcg::hdtonl(M_kickable_margin_delta_min);
    rec.kickable_margin_delta_max = rcg::hdtonl(M_kickable_margin_delta_max);
    rec.kick_rand_delta_factor = rcg::hdtonl(M_kick_rand_delta_factor);
    rec.extra_stamina_delta_min = rcg::hdtonl(M_extra_stamina_delta_min);
    rec.extra_stamina_delta_max = rcg::hdtonl(M_extra_stamina_delta_max);
    rec.effort_max_delta_factor = rcg::hdtonl(M_effort_max_delta_factor);
    rec.effort_min_delta_factor = rcg::hdtonl(M_effort_min_delta_factor);
    rec.random_seed = static_cast<rcg::Int32>(htonl(static_cast<std::uint32_t>(M_random_seed)));
    rec.new_dash_power_rate_delta_min = rcg::hdtonl(M_new_dash_power_rate_delta_min);
    rec.new_dash_power_rate_delta_max = rcg::hdtonl(M_new_dash_power_rate_delta_max);
    rec.new_stamina_inc_max_delta_factor = rcg::hdtonl(M_new_stamina_inc_max_delta_factor);
    rec.allow_mult_default_type = rcg::hbtons(M_allow_mult_default_type);
}

void PlayerParam::convertFrom(const rcg::player_params_t& rec) {
    M_player_types = rcg::nstohi(rec.player_types);
    M_subs_max = rcg::nstohi(rec.subs_max);
    M_pt_max = rcg::nstohi(rec.pt_max);
    M_player_speed_max_delta_min = rcg::nltohd(rec.player_speed_max_delta_min);
    M_player_speed_max_delta_max = rcg::nltohd(rec.player_speed_max_delta_max);
    M_stamina_inc_max_delta_factor = rcg::nltohd(rec.stamina_inc_max_delta_factor);
    M_player_decay_delta_min = rcg::nltohd(rec.player_decay_delta_min);
    M_player_decay_delta_max = rcg::nltohd(rec.player_decay_delta_max);
    M_inertia_moment_delta_factor = rcg::nltohd(rec.inertia_moment_delta_factor);
    M_dash_power_rate_delta_min = rcg::nltohd(rec.dash_power_rate_delta_min);
    M_dash_power_rate_delta_max = rcg::nltohd(rec.dash_power_rate_delta_max);
    M_player_size_delta_factor = rcg::nltohd(rec.player_size_delta_factor);
    M_kickable_margin_delta_min = rcg::nltohd(rec.kickable_margin_delta_min);
    M_kickable_margin_delta_max = rcg::nltohd(rec.kickable_margin_delta_max);
    M_kick_rand_delta_factor = rcg::nltohd(rec.kick_rand_delta_factor);
    M_extra_stamina_delta_min = rcg::nltohd(rec.extra_stamina_delta_min);
    M_extra_stamina_delta_max = rcg::nltohd(rec.extra_stamina_delta_max);
    M_effort_max_delta_factor = rcg::nltohd(rec.effort_max_delta_factor);
    M_effort_min_delta_factor = rcg::nltohd(rec.effort_min_delta_factor);
    M_random_seed = static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(rec.random_seed)));
    M_new_dash_power_rate_delta_min = rcg::nltohd(rec.new_dash_power_rate_delta_min);
    M_new_dash_power_rate_delta_max = rcg::nltohd(rec.new_dash_power_rate_delta_max);
    M_new_stamina_inc_max_delta_factor = rcg::nltohd(rec.new_stamina_inc_max_delta_factor);
    M_allow_mult_default_type = rcg::nstohb(rec.allow_mult_default_type);
}

PlayerType::PlayerType(const ServerParam& param, const rcg::player_type_t& rec)
    : M_id(rcg::nstohi(rec.id)),
      M_player_speed_max(rcg::nltohd(rec.player_speed_max)),
      M_stamina_inc_max(rcg::nltohd(rec.stamina_inc_max)),
      M_player_decay(rcg::nltohd(rec.player_decay)),
      M_inertia_moment(rcg::nltohd(rec.inertia_moment)),
      M_dash_power_rate(rcg::nltohd(rec.dash_power_rate)),
      M_player_size(rcg::nltohd(rec.player_size)),
      M_kickable_margin(rcg::nltohd(rec.kickable_margin)),
      M_kick_rand(rcg::nltohd(rec.kick_rand)),
      M_extra_stamina(rcg::nltohd(rec.extra_stamina)),
      M_effort_max(rcg::nltohd(rec.effort_max)),
      M_effort_min(rcg::nltohd(rec.effort_min)) {
    initAdditionalParams(param);
}

void PlayerType::convertTo(rcg::player_type_t& rec) const {
    rec.id = rcg::hitons(M_id);
    rec.player_speed_max = rcg::hdtonl(M_player_speed_max);
    rec.stamina_inc_max = rcg::hdtonl(M_stamina_inc_max);
    rec.player_decay = rcg::hdtonl(M_player_decay);
    rec.inertia_moment = rcg::hdtonl(M_inertia_moment);
    rec.dash_power_rate = rcg::hdtonl(M_dash_power_rate);
    rec.player_size = rcg::hdtonl(M_player_size);
    rec.kickable_margin = rcg::hdtonl(M_kickable_margin);
    rec.kick_rand = rcg::hdtonl(M_kick_rand);
    rec.extra_stamina = rcg::hdtonl(M_extra_stamina);
    rec.effort_max = rcg::hdtonl(M_effort_max);
    rec.effort_min = rcg::hdtonl(M_effort_min);
}

}  // namespace orvik
