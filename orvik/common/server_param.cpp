#include "orvik/common/server_param.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <sstream>

#include "orvik/common/read_values.h"
#include "orvik/param/param_map.h"
#include "orvik/param/rcss_param_parser.h"

namespace orvik {

namespace {

// Number of rows registered in the "server_param" map.
constexpr int REGISTERED_COUNT = 0
#define ORVIK_SP_COUNT_V +1
#define ORVIK_SP_COUNT_S +1
#define ORVIK_SP_COUNT_U
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value) \
    ORVIK_SP_COUNT_##kind
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_COUNT_U
#undef ORVIK_SP_COUNT_S
#undef ORVIK_SP_COUNT_V
    ;

}  // namespace

ServerParam& ServerParam::instance() {
    static ServerParam s_instance;
    return s_instance;
}

ServerParam::ServerParam() : M_param_map(new ParamMap("server_param")) {
    assert(M_param_map);
    setDefaultParam();
    createMap();
}

ServerParam::~ServerParam() {}

void ServerParam::setDefaultParam() {
#define ORVIK_SP_ASSIGN_C(member, constant, value) member = constant;
#define ORVIK_SP_ASSIGN_CI(member, constant, value) member = (constant != 0);
#define ORVIK_SP_ASSIGN_L(member, constant, value) member = value;
#define ORVIK_SP_ASSIGN_N(member, constant, value)
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value) \
    ORVIK_SP_ASSIGN_##dflt(member, constant, value)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_ASSIGN_N
#undef ORVIK_SP_ASSIGN_L
#undef ORVIK_SP_ASSIGN_CI
#undef ORVIK_SP_ASSIGN_C

    setAdditionalParam();
}

void ServerParam::resetForTest() {
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value) \
    member = {};
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
    setDefaultParam();
}

void ServerParam::createMap() {
    // The table lists members in member order; the map is filled in registration order.
    typedef void (*Register)(ServerParam&, ParamMap::Registrar&);
    Register registers[REGISTERED_COUNT + 1] = {};

#define ORVIK_SP_REG_V(no, member, name) \
    registers[no] = [](ServerParam& s, ParamMap::Registrar& reg) { reg(name, "", &s.member, ""); };
#define ORVIK_SP_REG_S(no, member, name)                           \
    registers[no] = [](ServerParam& s, ParamMap::Registrar& reg) { \
        reg(name, "", BoolSwitch(&s.member), "");                  \
    };
#define ORVIK_SP_REG_U(no, member, name)
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value) \
    ORVIK_SP_REG_##kind(no, member, name)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_REG_U
#undef ORVIK_SP_REG_S
#undef ORVIK_SP_REG_V

    ParamMap::Registrar& reg = M_param_map->add();
    for (int no = 1; no <= REGISTERED_COUNT; ++no) {
        assert(registers[no]);
        registers[no](*this, reg);
    }
}

void ServerParam::setAdditionalParam() {
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
    M_catchable_area =
        std::sqrt(std::pow(M_catch_area_w * 0.5, 2.0) + std::pow(M_catch_area_l, 2.0));
    M_control_radius_width = M_control_radius - M_player_size;

    // A decay of 1 or more never slows a player down: only the speed limit bounds it.
    const double decay_rest = 1.0 - M_player_decay;
    if (decay_rest > 0.0) {
        M_real_speed_max = (M_max_dash_power * M_dash_power_rate * M_effort_init) / decay_rest;
    } else {
        M_real_speed_max = M_player_speed_max;
    }
    if (M_real_speed_max > M_player_speed_max) {
        M_real_speed_max = M_player_speed_max;
    }
}

bool ServerParam::parse(const char* msg, const double& version) {
    bool result = false;
    if (msg) {
        if (version >= 8.0) {
            RCSSParamParser parser(msg);
            result = parser.parse(*M_param_map);
        } else {
            result = parseV7(msg);
        }
    }
    setAdditionalParam();
    return result;
}

bool ServerParam::parseV7(const char* msg) {
    std::istringstream is(msg);
    std::string message_name;
    is >> message_name;

    detail::readValues(
        is, M_goal_width, M_inertia_moment, M_player_size, M_player_decay, M_player_rand,
        M_player_weight, M_player_speed_max, M_player_accel_max, M_stamina_max, M_stamina_inc_max,
        M_recover_init, M_recover_dec_thr, M_recover_min, M_recover_dec, M_effort_init,
        M_effort_dec_thr, M_effort_min, M_effort_dec, M_effort_inc_thr, M_effort_inc, M_kick_rand,
        M_team_actuator_noise, M_player_rand_factor_l, M_player_rand_factor_r, M_kick_rand_factor_l,
        M_kick_rand_factor_r, M_ball_size, M_ball_decay, M_ball_rand, M_ball_weight,
        M_ball_speed_max, M_ball_accel_max, M_dash_power_rate, M_kick_power_rate, M_kickable_margin,
        M_control_radius, M_control_radius_width, M_max_power, M_min_power, M_max_moment,
        M_min_moment, M_max_neck_moment, M_min_neck_moment, M_max_neck_angle, M_min_neck_angle,
        M_visible_angle, M_visible_distance, M_wind_dir, M_wind_force, M_wind_angle, M_wind_rand,
        M_kickable_area, M_catch_area_l, M_catch_area_w, M_catch_probability, M_goalie_max_moves,
        M_corner_kick_margin, M_offside_active_area_size, M_wind_none, M_use_wind_random,
        M_coach_say_count_max, M_coach_say_msg_size, M_clang_win_size, M_clang_define_win,
        M_clang_meta_win, M_clang_advice_win, M_clang_info_win, M_clang_mess_delay,
        M_clang_mess_per_cycle, M_half_time, M_simulator_step, M_send_step, M_recv_step,
        M_sense_body_step, M_lcm_step, M_player_say_msg_size, M_player_hear_max, M_player_hear_inc,
        M_player_hear_decay, M_catch_ban_cycle, M_slow_down_factor, M_use_offside,
        M_kickoff_offside, M_offside_kick_margin, M_audio_cut_dist, M_dist_quantize_step,
        M_landmark_dist_quantize_step, M_dir_quantize_step, M_dist_quantize_step_l,
        M_dist_quantize_step_r, M_landmark_dist_quantize_step_l, M_landmark_dist_quantize_step_r,
        M_dir_quantize_step_l, M_dir_quantize_step_r, M_coach_mode, M_coach_with_referee_mode,
        M_use_old_coach_hear, M_coach_send_vi_step, M_start_goal_l, M_start_goal_r, M_fullstate_l,
        M_fullstate_r, M_drop_ball_time);

    return is.good();
}

std::string ServerParam::toStr() const {
    std::ostringstream os;
    os << "(server_param ";
    for (const auto& entry : M_param_map->longNameMap()) {
        os << '(' << entry.first << ' ';
        entry.second->printValue(os);
        os << ')';
    }
    os << ')';
    return os.str();
}

const double& ServerParam::normalizeDashAngle(const double& dir) const {
    if (M_min_dash_angle > dir) {
        return M_min_dash_angle;
    }
    if (dir > M_max_dash_angle) {
        return M_max_dash_angle;
    }
    return dir;
}

double ServerParam::discretizeDashAngle(const double& dir) const {
    if (M_dash_angle_step < 1.0e-10) {
        return dir;
    }
    return M_dash_angle_step * std::rint(dir / M_dash_angle_step);
}

double ServerParam::dashDirRate(const double& dir) const {
    const double angle = std::fabs(discretizeDashAngle(normalizeDashAngle(dir)));
    double rate = 0.0;
    if (angle > 90.0) {
        rate = M_back_dash_rate -
               (M_back_dash_rate - M_side_dash_rate) * (1.0 - (angle - 90.0) / 90.0);
    } else {
        rate = M_side_dash_rate + (1.0 - M_side_dash_rate) * (1.0 - angle / 90.0);
    }
    rate = std::max(1.0e-5, rate);
    return std::min(rate, 1.0);
}

}  // namespace orvik
