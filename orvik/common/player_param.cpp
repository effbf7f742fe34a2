/*
 * Holds the one process-wide set of heterogeneous-player parameters. Construction gives every
 * member its compile-time default and registers each member under its name in a parameter map.
 * parse fills the members from a message: named pairs through that map for version 8 and later,
 * positional values before. After either format, the player_types count is range-checked and put
 * back if refused. toStr prints the map's entries back as a parameter message.
 */
#include "orvik/common/player_param.h"

#include <cassert>
#include <iostream>
#include <sstream>

#include "orvik/common/read_values.h"
#include "orvik/param/param_map.h"
#include "orvik/param/rcss_param_parser.h"

namespace orvik {

// A function-local static, so the set is built on the first call and construction is thread-safe
// under C++11.
PlayerParam& PlayerParam::instance() {
    static PlayerParam s_instance;
    return s_instance;
}

PlayerParam::PlayerParam() : M_param_map(new ParamMap("player_param")) {
    assert(M_param_map);
    setDefaultParam();
    createMap();
}

PlayerParam::~PlayerParam() {}

void PlayerParam::setDefaultParam() {
// Each entry of the .def list expands to one assignment of its constant, so every member listed
// there starts at its default.
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value) member = constant;
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
}

void PlayerParam::createMap() {
    ParamMap::Registrar& reg = M_param_map->add();
// Each member's address is registered under its message name, so the version-8 parser writes
// straight into the members.
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value) reg(name, "", &member, "");
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
}

bool PlayerParam::parse(const char* msg, const double& version) {
    if (!msg) {
        return false;
    }
    // Kept so a refused count can be restored; any other values the message set stay as parsed.
    const int previous_player_types = M_player_types;
    bool result = false;
    if (version >= 8.0) {
        RCSSParamParser parser(msg);
        result = parser.parse(*M_param_map);
    } else {
        result = parseV7(msg);
    }
    // Checked after either format, and also when the parse itself failed partway.
    if (!isValidPlayerTypes(M_player_types)) {
        std::cerr << "player_param:" << __LINE__ << " player_types " << M_player_types
                  << " refused (not from 0 to " << MAX_PLAYER_TYPES << "), keeping "
                  << previous_player_types << std::endl;
        M_player_types = previous_player_types;
        return false;
    }
    return result;
}

bool PlayerParam::parseV7(const char* msg) {
    std::istringstream is(msg);
    std::string message_name;
    is >> message_name;

    detail::readValues(
        is, M_player_types, M_subs_max, M_pt_max, M_player_speed_max_delta_min,
        M_player_speed_max_delta_max, M_stamina_inc_max_delta_factor, M_player_decay_delta_min,
        M_player_decay_delta_max, M_inertia_moment_delta_factor, M_dash_power_rate_delta_min,
        M_dash_power_rate_delta_max, M_player_size_delta_factor, M_kickable_margin_delta_min,
        M_kickable_margin_delta_max, M_kick_rand_delta_factor, M_extra_stamina_delta_min,
        M_extra_stamina_delta_max, M_effort_max_delta_factor, M_effort_min_delta_factor);

    return is.good();
}

std::string PlayerParam::toStr() const {
    std::ostringstream os;
    os << "(player_param ";
    // Entries come out in the order longNameMap iterates, each as "(name value)".
    for (const auto& entry : M_param_map->longNameMap()) {
        os << '(' << entry.first << ' ';
        entry.second->printValue(os);
        os << ')';
    }
    os << ')';
    return os.str();
}

}  // namespace orvik
