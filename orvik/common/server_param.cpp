/*
 * Builds and maintains the process-wide server parameter set, driven entirely by the rows of
 * server_param.def expanded through macros. Construction assigns each member's default, computes
 * the derived values, then registers the named members in a ParamMap. parse hands version 8 and
 * later messages to the named-pair parser over that map, and older ones to a positional reader.
 * Both paths end by recomputing the derived values. toStr prints the map, and the dash helpers
 * turn a dash direction into a power rate.
 */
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
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    ORVIK_SP_COUNT_##kind
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_COUNT_U
#undef ORVIK_SP_COUNT_S
#undef ORVIK_SP_COUNT_V
    ;

// Position of each member's value in a protocol-7 message, in member order (0: not in it).
constexpr int V7_POSITIONS[] = {
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    v7,
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
};
// The static_assert below guarantees the positions run 1..V7_COUNT with no gaps or repeats, so
// V7_COUNT + 1 slots index every reader in parseV7.
constexpr int V7_COUNT = detail::positionCount(V7_POSITIONS);
static_assert(detail::positionsAreComplete(V7_POSITIONS),
              "the protocol-7 positions must number the values from 1, each once");

}  // namespace

// A function-local static, so the object is built on the first call and not at load time.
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

// Per row, C assigns the class constant, CI stores a nonzero int constant as true, L assigns the
// row's literal, and N leaves the member untouched.
void ServerParam::setDefaultParam() {
#define ORVIK_SP_ASSIGN_C(member, constant, value) member = constant;
#define ORVIK_SP_ASSIGN_CI(member, constant, value) member = (constant != 0);
#define ORVIK_SP_ASSIGN_L(member, constant, value) member = value;
#define ORVIK_SP_ASSIGN_N(member, constant, value)
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    ORVIK_SP_ASSIGN_##dflt(member, constant, value)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_ASSIGN_N
#undef ORVIK_SP_ASSIGN_L
#undef ORVIK_SP_ASSIGN_CI
#undef ORVIK_SP_ASSIGN_C

    // Defaults alone leave the derived members unset, so they are computed here.
    setAdditionalParam();
}

void ServerParam::resetForTest() {
// Value-initialising every member first is what returns N-default members to their construction
// state.
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    member = {};
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
    setDefaultParam();
}

void ServerParam::createMap() {
    // The table lists members in member order; the map is filled in registration order.
    typedef void (*Register)(ServerParam&, ParamMap::Registrar&);
    // Slot no holds the registration for row number no; slot 0 stays empty. V rows register the
    // member directly, S rows through BoolSwitch, and U rows are not registered.
    Register registers[REGISTERED_COUNT + 1] = {};

#define ORVIK_SP_REG_V(no, member, name) \
    registers[no] = [](ServerParam& s, ParamMap::Registrar& reg) { reg(name, "", &s.member, ""); };
#define ORVIK_SP_REG_S(no, member, name)                           \
    registers[no] = [](ServerParam& s, ParamMap::Registrar& reg) { \
        reg(name, "", BoolSwitch(&s.member), "");                  \
    };
#define ORVIK_SP_REG_U(no, member, name)
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    ORVIK_SP_REG_##kind(no, member, name)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_REG_U
#undef ORVIK_SP_REG_S
#undef ORVIK_SP_REG_V

    ParamMap::Registrar& reg = M_param_map->add();
    for (int no = 1; no <= REGISTERED_COUNT; ++no) {
        // An empty slot means the .def numbering skips a value; this is checked only in debug
        // builds.
        assert(registers[no]);
        registers[no](*this, reg);
    }
}

// Derived values. For example, a kickable margin of 0.7, ball size 0.085 and player size 0.3 give
// a kickable area of 1.085.
void ServerParam::setAdditionalParam() {
    M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
    M_catchable_area =
        std::sqrt(std::pow(M_catch_area_w * 0.5, 2.0) + std::pow(M_catch_area_l, 2.0));
    M_control_radius_width = M_control_radius - M_player_size;

    // A decay of 1 or more never slows a player down: only the speed limit bounds it.
    const double decay_rest = 1.0 - M_player_decay;
    // Top speed is where one full-power dash's gain equals the decay loss, accel / (1 - decay).
    // For example, 100 * 0.006 * 1.0 / (1 - 0.4) = 1.0, then capped by player_speed_max.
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
    // A null message returns false, but the derived values are still recomputed.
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
    // Index is the protocol-7 position; rows with position 0 get no reader and keep their current
    // value.
    detail::PositionalReader<ServerParam> readers[V7_COUNT + 1] = {};
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    if (v7 > 0) {                                                                                \
        readers[v7] = [](ServerParam& s, std::istream& is) { detail::readValue(is, s.member); }; \
    }
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
    return detail::readPositional(msg, *this, readers, V7_COUNT);
}

std::string ServerParam::toStr() const {
    std::ostringstream os;
    os << "(server_param ";
    // Prints each entry as "(name value)".
    for (const auto& entry : M_param_map->longNameMap()) {
        os << '(' << entry.first << ' ';
        entry.second->printValue(os);
        os << ')';
    }
    os << ')';
    return os.str();
}

// The result may be a reference to dir itself, so it must not outlive the caller's argument.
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
    // A step near zero means no rounding and also avoids dividing by zero. For example, a step of
    // 45 turns 100 into 45 * rint(2.22) = 90.
    if (M_dash_angle_step < 1.0e-10) {
        return dir;
    }
    return M_dash_angle_step * std::rint(dir / M_dash_angle_step);
}

// The rate falls linearly from 1 at 0 degrees to the side rate at 90, then moves toward the back
// rate at 180. Taking fabs makes the two sides symmetric. For example, at 135 degrees with side
// 0.4 and back 0.6 the rate is 0.6 - 0.2 * 0.5 = 0.5. The result is then clamped to [1e-5, 1].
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
