#ifndef ORVIK_COMMON_PLAYER_PARAM_H
#define ORVIK_COMMON_PLAYER_PARAM_H

#include <boost/scoped_ptr.hpp>
#include <string>

namespace orvik {

class ParamMap;

namespace rcg {
struct player_params_t;
}

// The server's heterogeneous-player parameters with the server's defaults: one process-wide
// object, overwritten by "(player_param " messages. Defaults are compile-time constants, so the
// object may be built during another translation unit's static initialisation.
class PlayerParam {
  public:
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value) \
    static constexpr type constant = value;
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM

    // The most player types the system holds. A real server offers 18 by default and the game
    // log stores the count in 16 bits (at most 32767); 1000 lies far above any real server yet
    // keeps every table sized or looped by the count (22 flag arrays per view in the type
    // analyzer, the registry of types) small. A "player_types" outside 0 to this is refused.
    static constexpr int MAX_PLAYER_TYPES = 1000;

    // Whether "player_types" may take the value: 0 to MAX_PLAYER_TYPES.
    static bool isValidPlayerTypes(const int count) {
        return 0 <= count && count <= MAX_PLAYER_TYPES;
    }

  private:
    boost::scoped_ptr<ParamMap> M_param_map;

#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value) type member{};
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM

    PlayerParam();
    PlayerParam(const PlayerParam&) = delete;
    PlayerParam& operator=(const PlayerParam&) = delete;

    void createMap();
    void setDefaultParam();
    bool parseV7(const char* msg);

  public:
    ~PlayerParam();

    // The single instance, built with the defaults on first use.
    static PlayerParam& instance();
    static const PlayerParam& i() { return instance(); }

    // Applies a "(player_param " message: named pairs for version 8 and later, positional
    // values before. A "player_types" outside 0 to MAX_PLAYER_TYPES is refused with one line
    // on standard error, keeps the previous count and makes the result false.
    bool parse(const char* msg, const double& version);

    // "player_types" within 0 to MAX_PLAYER_TYPES: what every table of types is sized and
    // looped by, whatever set the count (a game-log record holds any 16-bit value).
    int playerTypeCount() const {
        return M_player_types < 0                  ? 0
               : M_player_types > MAX_PLAYER_TYPES ? MAX_PLAYER_TYPES
                                                   : M_player_types;
    }

    // The set as a parameter message, parameters in name order.
    std::string toStr() const;

    // Game-log record conversions.
    void convertTo(rcg::player_params_t& rec) const;
    void convertFrom(const rcg::player_params_t& rec);

#define ORVIK_PP_RET_double const double&
#define ORVIK_PP_RET_int int
#define ORVIK_PP_RET_bool bool
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value) \
    ORVIK_PP_RET_##type getter() const { return member; }
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
#undef ORVIK_PP_RET_bool
#undef ORVIK_PP_RET_int
#undef ORVIK_PP_RET_double
};

}  // namespace orvik

#endif
