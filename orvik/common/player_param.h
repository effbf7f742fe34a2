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
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) \
    static constexpr type constant = value;
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM

  private:
    boost::scoped_ptr<ParamMap> M_param_map;

#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) type member{};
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

    // For tests and fuzz targets only; the programs never call it. Puts the object back exactly
    // to its start-up state (every parameter at its default).
    void resetForTest();

    // Applies a "(player_param " message: named pairs for version 8 and later, positional
    // values before.
    bool parse(const char* msg, const double& version);

    // The set as a parameter message, parameters in name order.
    std::string toStr() const;

    // Game-log record conversions.
    void convertTo(rcg::player_params_t& rec) const;
    void convertFrom(const rcg::player_params_t& rec);

#define ORVIK_PP_RET_double const double&
#define ORVIK_PP_RET_int int
#define ORVIK_PP_RET_bool bool
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) \
    ORVIK_PP_RET_##type getter() const { return member; }
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
#undef ORVIK_PP_RET_bool
#undef ORVIK_PP_RET_int
#undef ORVIK_PP_RET_double
};

}  // namespace orvik

#endif
