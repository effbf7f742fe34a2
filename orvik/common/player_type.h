#ifndef ORVIK_COMMON_PLAYER_TYPE_H
#define ORVIK_COMMON_PLAYER_TYPE_H

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "orvik/geom/angle_deg.h"
#include "orvik/geom/vector_2d.h"

namespace orvik {

class ServerParam;

namespace rcg {
struct player_type_t;
}

// One heterogeneous player type: the eleven values the server announces and the values derived
// from them with the server parameters (kickable area, real maximum speed, dash distances).
class PlayerType {
  private:
    int M_id;
    double M_player_speed_max;
    double M_stamina_inc_max;
    double M_player_decay;
    double M_inertia_moment;
    double M_dash_power_rate;
    double M_player_size;
    double M_kickable_margin;
    double M_kick_rand;
    double M_extra_stamina;
    double M_effort_max;
    double M_effort_min;

    double M_kickable_area;
    double M_real_speed_max;
    double M_player_speed_max2;
    int M_cycles_to_reach_max_speed;
    // Entry k: the distance covered after k + 1 full-power dashes from a standstill.
    std::vector<double> M_dash_distance_table;

    // False when the type was read from a message that could not be read completely.
    bool M_valid = true;

  public:
    // The server's default player (id 0).
    explicit PlayerType(const ServerParam& param);

    // The given values, unchanged; an id outside -1 to player_types - 1 is reported.
    PlayerType(const ServerParam& param, const int id, const double& player_speed_max,
               const double& stamina_inc_max, const double& player_decay,
               const double& inertia_moment, const double& dash_power_rate,
               const double& player_size, const double& kickable_margin, const double& kick_rand,
               const double& extra_stamina, const double& effort_max, const double& effort_min);

    // A "(player_type " message: named pairs for version 8 and later, positional values before.
    // Values the message does not give are those of the server's default player.
    PlayerType(const ServerParam& param, const char* msg, const double& version);

    // A game-log record.
    PlayerType(const ServerParam& param, const rcg::player_type_t& rec);

    void convertTo(rcg::player_type_t& rec) const;

    // Whether every value claimed by the message it was read from was read.
    bool valid() const { return M_valid; }

    int id() const { return M_id; }
    const double& playerSpeedMax() const { return M_player_speed_max; }
    const double& staminaIncMax() const { return M_stamina_inc_max; }
    const double& playerDecay() const { return M_player_decay; }
    const double& inertiaMoment() const { return M_inertia_moment; }
    const double& dashPowerRate() const { return M_dash_power_rate; }
    const double& playerSize() const { return M_player_size; }
    const double& kickableMargin() const { return M_kickable_margin; }
    const double& kickRand() const { return M_kick_rand; }
    const double& effortMax() const { return M_effort_max; }
    const double& effortMin() const { return M_effort_min; }

    const double& kickableArea() const { return M_kickable_area; }
    const double& realSpeedMax() const { return M_real_speed_max; }
    const double& playerSpeedMax2() const { return M_player_speed_max2; }
    int cyclesToReachMaxSpeed() const { return M_cycles_to_reach_max_speed; }

    std::string toStr() const;
    std::ostream& print(std::ostream& os) const;

    // The dash power that keeps the maximum speed with the given effort, at most max_dash_power.
    double getDashPowerToKeepMaxSpeed(const ServerParam& param, const double& effort) const;
    double getDashPowerToKeepMaxSpeed(const ServerParam& param) const;
    // Stamina lost in one such dash at full recovery.
    double getOneStepStaminaCost(const ServerParam& param) const;

    double kickRate(const ServerParam& param, const double& dist, const double& dir_diff) const;

    double dashRate(const double& effort) const { return effort * M_dash_power_rate; }
    double dashRate(const double& effort, const double& dir) const;

    // The stamina model; the pointed values are updated in place.
    void predictStaminaAfterOneDash(const ServerParam& param, const double& dash_power,
                                    double* stamina, double* effort, double* recovery) const;
    void predictStaminaAfterWait(const ServerParam& param, const int n_wait, double* stamina,
                                 double* effort, const double& recovery) const;
    int getMaxDashCyclesSavingStamina(const ServerParam& param, const double& dash_power,
                                      const double& stamina, const double& recovery) const;
    void predictStaminaAfterDashes(const ServerParam& param, const double& dash_power,
                                   const int n_dash, double* stamina, double* effort,
                                   double* recovery) const;

    // Dashes from a standstill until the speed is within 0.01 of what the power reaches;
    // -1 when that cannot be computed.
    int cyclesToReachMaxSpeed(const double& dash_power) const;
    // Full-power dashes from a standstill to cover dist; the largest int when never.
    int cyclesToReachDistance(const double& dist) const;

    // Shortens an acceleration that would take the player beyond player_speed_max; true when
    // it was changed.
    bool normalizeAccel(const Vector2D& vel, Vector2D* accel) const;
    bool normalizeAccel(const Vector2D& vel, const AngleDeg& accel_angle, double* accel_mag) const;

  private:
    void setDefaultValues(const ServerParam& param);
    void initAdditionalParams(const ServerParam& param);
    bool parseV8(const char* msg);
    bool parseV7(const char* msg);
};

// The process-wide registry of the announced player types by id, plus the type given for an
// unknown type (id -1): the server's default player until all announced types are in, then the
// fastest of them.
class PlayerTypeSet {
  private:
    std::map<int, PlayerType> M_player_type_map;
    PlayerType M_default_type;

    PlayerTypeSet();
    PlayerTypeSet(const PlayerTypeSet&) = delete;
    PlayerTypeSet& operator=(const PlayerTypeSet&) = delete;

  public:
    static PlayerTypeSet& instance();
    static const PlayerTypeSet& i() { return instance(); }

    const std::map<int, PlayerType>& playerTypeMap() const { return M_player_type_map; }

    // The default type for -1, the registered type of that id, or null (reported).
    const PlayerType* get(const int id) const;

    // Registers a copy unless the registry is full, the type could not be read or its id lies
    // outside 0 to player_types - 1; an id already registered keeps its first entry.
    void insert(const PlayerType& type);

    // Registers the server's default player as type 0 if missing and makes it the default type.
    void resetDefaultType(const ServerParam& param);

    // Makes the default type the fastest registered type.
    void createDummyType();

    // For tests and fuzz targets only; the programs never call it. Puts the registry back to its
    // start-up state: the server's default player as type 0 and as the type for -1. That state is
    // built from the current ServerParam and PlayerParam, so reset those first (their
    // resetForTest) to get exactly the start-up state.
    void resetForTest();

    std::ostream& print(std::ostream& os) const;
};

}  // namespace orvik

#endif
