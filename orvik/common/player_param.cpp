#include "orvik/common/player_param.h"

#include <cassert>
#include <iostream>
#include <sstream>

#include "orvik/common/read_values.h"
#include "orvik/param/param_map.h"
#include "orvik/param/rcss_param_parser.h"

namespace orvik {

namespace {

// Position of each parameter's value in a protocol-7 message, in table order (0: not in it).
constexpr int V7_POSITIONS[] = {
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) v7,
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
};
constexpr int V7_COUNT = detail::positionCount(V7_POSITIONS);
static_assert(detail::positionsAreComplete(V7_POSITIONS),
              "the protocol-7 positions must number the values from 1, each once");

}  // namespace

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
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) \
    member = constant;
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
}

void PlayerParam::resetForTest() { setDefaultParam(); }

void PlayerParam::createMap() {
    ParamMap::Registrar& reg = M_param_map->add();
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) \
    reg(name, "", &member, "");
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
}

bool PlayerParam::parse(const char* msg, const double& version) {
    if (!msg) {
        return false;
    }
    const int previous_player_types = M_player_types;
    bool result = false;
    if (version >= 8.0) {
        RCSSParamParser parser(msg);
        result = parser.parse(*M_param_map);
    } else {
        result = parseV7(msg);
    }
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
    detail::PositionalReader<PlayerParam> readers[V7_COUNT + 1] = {};
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field)          \
    if (v7 > 0) {                                                                                \
        readers[v7] = [](PlayerParam& p, std::istream& is) { detail::readValue(is, p.member); }; \
    }
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
    return detail::readPositional(msg, *this, readers, V7_COUNT);
}

std::string PlayerParam::toStr() const {
    std::ostringstream os;
    os << "(player_param ";
    for (const auto& entry : M_param_map->longNameMap()) {
        os << '(' << entry.first << ' ';
        entry.second->printValue(os);
        os << ')';
    }
    os << ')';
    return os.str();
}

}  // namespace orvik
