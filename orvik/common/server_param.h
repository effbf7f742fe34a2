#ifndef ORVIK_COMMON_SERVER_PARAM_H
#define ORVIK_COMMON_SERVER_PARAM_H

#include <boost/scoped_ptr.hpp>
#include <string>

namespace orvik {

class ParamMap;

namespace rcg {
struct server_params_t;
}

// The soccer server's parameter set with the server's defaults: one process-wide object,
// overwritten by "(server_param " messages and read by everything else.
//
// Every default is a compile-time constant, so the object may be built (on first use) during
// another translation unit's static initialisation.
class ServerParam {
  public:
    // Class constants holding the defaults (see server_param.def).
#define ORVIK_SP_CT_double double
#define ORVIK_SP_CT_int int
#define ORVIK_SP_CT_bool bool
#define ORVIK_SP_CT_str const char*
#define ORVIK_SP_CONST_C(type, constant, value) \
    static constexpr ORVIK_SP_CT_##type constant = value;
#define ORVIK_SP_CONST_CI(type, constant, value) static constexpr int constant = value;
#define ORVIK_SP_CONST_L(type, constant, value)
#define ORVIK_SP_CONST_N(type, constant, value)
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, log, field, check) \
    ORVIK_SP_CONST_##dflt(type, constant, value)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_CONST_N
#undef ORVIK_SP_CONST_L
#undef ORVIK_SP_CONST_CI
#undef ORVIK_SP_CONST_C
#undef ORVIK_SP_CT_str
#undef ORVIK_SP_CT_bool
#undef ORVIK_SP_CT_int
#undef ORVIK_SP_CT_double

    // The field's fixed geometry; no message changes it.
    static constexpr int DEFAULT_MAX_PLAYER = 11;
    static constexpr double DEFAULT_PITCH_LENGTH = 105.0;
    static constexpr double DEFAULT_PITCH_WIDTH = 68.0;
    static constexpr double DEFAULT_PITCH_MARGIN = 5.0;
    static constexpr double DEFAULT_CENTER_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_AREA_LENGTH = 16.5;
    static constexpr double DEFAULT_PENALTY_AREA_WIDTH = 40.32;
    static constexpr double DEFAULT_PENALTY_CIRCLE_R = 9.15;
    static constexpr double DEFAULT_PENALTY_SPOT_DIST = 11.0;
    static constexpr double DEFAULT_GOAL_AREA_LENGTH = 5.5;
    static constexpr double DEFAULT_GOAL_AREA_WIDTH = 18.32;
    static constexpr double DEFAULT_GOAL_DEPTH = 2.44;
    static constexpr double DEFAULT_CORNER_ARC_R = 1.0;
    static constexpr double DEFAULT_GOAL_POST_RADIUS = 0.06;
    static constexpr double DEFAULT_WIND_WEIGHT = 10000.0;

  private:
    boost::scoped_ptr<ParamMap> M_param_map;

#define ORVIK_SP_T_double double
#define ORVIK_SP_T_int int
#define ORVIK_SP_T_bool bool
#define ORVIK_SP_T_str std::string
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, log, field, check) \
    ORVIK_SP_T_##type member{};
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_T_str
#undef ORVIK_SP_T_bool
#undef ORVIK_SP_T_int
#undef ORVIK_SP_T_double

    ServerParam();
    ServerParam(const ServerParam&) = delete;
    ServerParam& operator=(const ServerParam&) = delete;

    void createMap();
    void setDefaultParam();
    void setAdditionalParam();
    bool parseV7(const char* msg);

  public:
    ~ServerParam();

    // The single instance, built with the defaults on first use; message handlers parse into it.
    static ServerParam& instance();
    // The same instance for readers.
    static const ServerParam& i() { return instance(); }

    // For tests and fuzz targets only; the programs never call it. Puts the object back exactly
    // to its start-up state: every default and derived value, and the members without a default
    // value-initialised as at construction.
    void resetForTest();

    // Applies a "(server_param " message: named pairs for version 8 and later, positional
    // values before. The derived values are recomputed whatever the result.
    bool parse(const char* msg, const double& version);

    // The whole set as a parameter message, parameters in name order.
    std::string toStr() const;

    // Game-log record conversions; convertFrom ends by recomputing the derived values.
    void convertTo(rcg::server_params_t& rec) const;
    void convertFrom(const rcg::server_params_t& rec);

    // One read operation per member (see server_param.def for the names).
#define ORVIK_SP_RET_double const double&
#define ORVIK_SP_RET_int int
#define ORVIK_SP_RET_bool bool
#define ORVIK_SP_RET_str const std::string&
#define ORVIK_SP_GET_Y(type, member, getter) \
    ORVIK_SP_RET_##type getter() const { return member; }
#define ORVIK_SP_GET_N(type, member, getter)
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, log, field, check) \
    ORVIK_SP_GET_##get(type, member, getter)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
#undef ORVIK_SP_GET_N
#undef ORVIK_SP_GET_Y
#undef ORVIK_SP_RET_str
#undef ORVIK_SP_RET_bool
#undef ORVIK_SP_RET_int
#undef ORVIK_SP_RET_double

    // "effort_init" is also the default player's maximum effort.
    const double& defaultEffortMax() const { return M_effort_init; }

    static int maxPlayer() { return DEFAULT_MAX_PLAYER; }
    static double pitchLength() { return DEFAULT_PITCH_LENGTH; }
    static double pitchWidth() { return DEFAULT_PITCH_WIDTH; }
    static double pitchMargin() { return DEFAULT_PITCH_MARGIN; }
    static double centerCircleR() { return DEFAULT_CENTER_CIRCLE_R; }
    static double penaltyAreaLength() { return DEFAULT_PENALTY_AREA_LENGTH; }
    static double penaltyAreaWidth() { return DEFAULT_PENALTY_AREA_WIDTH; }
    static double penaltyCircleR() { return DEFAULT_PENALTY_CIRCLE_R; }
    static double penaltySpotDist() { return DEFAULT_PENALTY_SPOT_DIST; }
    static double goalAreaLength() { return DEFAULT_GOAL_AREA_LENGTH; }
    static double goalAreaWidth() { return DEFAULT_GOAL_AREA_WIDTH; }
    static double goalDepth() { return DEFAULT_GOAL_DEPTH; }
    static double cornerArcR() { return DEFAULT_CORNER_ARC_R; }
    static double goalPostRadius() { return DEFAULT_GOAL_POST_RADIUS; }
    static double windWeight() { return DEFAULT_WIND_WEIGHT; }

    double pitchHalfLength() const { return pitchLength() * 0.5; }
    double pitchHalfWidth() const { return pitchWidth() * 0.5; }
    double goalHalfWidth() const { return M_goal_width * 0.5; }

    // Stamina thresholds as stamina values.
    double recoverDecThrValue() const { return M_recover_dec_thr * M_stamina_max; }
    double effortDecThrValue() const { return M_effort_dec_thr * M_stamina_max; }
    double effortIncThrValue() const { return M_effort_inc_thr * M_stamina_max; }

    // Dash direction: clamp to the dash angle limits, round to the angle step, and the
    // power rate of that direction (1.0 straight ahead, the side and back rates at 90 and 180).
    const double& normalizeDashAngle(const double& dir) const;
    double discretizeDashAngle(const double& dir) const;
    double dashDirRate(const double& dir) const;
};

}  // namespace orvik

#endif
