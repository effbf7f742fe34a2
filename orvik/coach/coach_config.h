#ifndef ORVIK_COACH_COACH_CONFIG_H
#define ORVIK_COACH_COACH_CONFIG_H

#include <cstddef>
#include <string>

namespace orvik {

class ParamMap;

// The coach program's own options, filled through an option map that binds the fields.
class CoachConfig {
  public:
    // Compile-time constants: the program builds its configuration during static
    // initialisation, before other translation units' objects may exist.
    static constexpr const char* DEFAULT_TEAM_NAME = "ZORLEN_base";
    static constexpr const char* DEFAULT_COACH_NAME = "Coach_base";
    static constexpr double DEFAULT_VERSION = 13.0;
    static constexpr bool DEFAULT_USE_COACH_NAME = false;
    static constexpr int DEFAULT_INTERVAL_MSEC = 50;
    static constexpr int DEFAULT_SERVER_WAIT_SECONDS = 5;
    static constexpr const char* DEFAULT_RCSSSERVER_HOST = "localhost";
    static constexpr int DEFAULT_RCSSSERVER_PORT = 6002;
    static constexpr int DEFAULT_COMPRESSION = -1;
    static constexpr bool DEFAULT_USE_EYE = true;
    static constexpr bool DEFAULT_HEAR_SAY = true;
    static constexpr bool DEFAULT_ANALYZE_PLAYER_TYPE = true;
    static constexpr bool DEFAULT_USE_ADVISE = true;
    static constexpr bool DEFAULT_USE_FREEFORM = true;
    static constexpr bool DEFAULT_USE_HETERO = true;
    static constexpr bool DEFAULT_USE_TEAM_GRAPHIC = false;
    static constexpr const char* DEFAULT_TEAM_GRAPHIC_FILE = "";
    static constexpr int DEFAULT_MAX_TEAM_GRAPHIC_PER_CYCLE = 32;
    static constexpr const char* DEFAULT_LOG_DIR = "/tmp";
    static constexpr const char* DEFAULT_LOG_EXT = ".log";

    // One debug switch: its option name, the logger level bit it stands for and its field.
    struct DebugSwitch {
        const char* name;
        int level;
        bool CoachConfig::*field;
    };
    static constexpr std::size_t DEBUG_SWITCH_COUNT = 13;
    // The switches after "debug", in registration order; they take effect only with "debug".
    static const DebugSwitch DEBUG_SWITCHES[DEBUG_SWITCH_COUNT];

  private:
    std::string M_team_name;
    std::string M_coach_name;
    double M_version;
    bool M_use_coach_name;
    int M_interval_msec;
    int M_server_wait_seconds;
    std::string M_rcssserver_host;
    int M_rcssserver_port;
    int M_compression;
    bool M_use_eye;
    bool M_hear_say;
    bool M_analyze_player_type;
    bool M_use_advise;
    bool M_use_freeform;
    bool M_use_hetero;
    bool M_use_team_graphic;
    std::string M_team_graphic_file;
    int M_max_team_graphic_per_cycle;
    std::string M_log_dir;
    std::string M_log_ext;
    bool M_debug;
    bool M_debug_system;
    bool M_debug_sensor;
    bool M_debug_world;
    bool M_debug_action;
    bool M_debug_intercept;
    bool M_debug_kick;
    bool M_debug_dribble;
    bool M_debug_pass;
    bool M_debug_cross;
    bool M_debug_shoot;
    bool M_debug_clear;
    bool M_debug_team;
    bool M_debug_role;

  public:
    CoachConfig();
    ~CoachConfig();

    void setDefaultParam();

    // Registers the 34 options, each bound to its field; the map keeps pointers into this
    // configuration, so it must outlive every parse through the map.
    void createParamMap(ParamMap& param_map);

    const std::string& teamName() const { return M_team_name; }
    const std::string& coachName() const { return M_coach_name; }
    double version() const { return M_version; }
    bool useCoachName() const { return M_use_coach_name; }
    int intervalMSec() const { return M_interval_msec; }
    int serverWaitSeconds() const { return M_server_wait_seconds; }
    const std::string& host() const { return M_rcssserver_host; }
    int port() const { return M_rcssserver_port; }
    int compression() const { return M_compression; }
    bool useEye() const { return M_use_eye; }
    bool hearSay() const { return M_hear_say; }
    bool analyzePlayerType() const { return M_analyze_player_type; }
    bool useAdvise() const { return M_use_advise; }
    bool useFreeform() const { return M_use_freeform; }
    bool useHetero() const { return M_use_hetero; }
    bool useTeamGraphic() const { return M_use_team_graphic; }
    const std::string& teamGraphicFile() const { return M_team_graphic_file; }
    int maxTeamGraphicPerCycle() const { return M_max_team_graphic_per_cycle; }
    const std::string& logDir() const { return M_log_dir; }
    const std::string& logExt() const { return M_log_ext; }
    bool debug() const { return M_debug; }
    bool debugSystem() const { return M_debug_system; }
    bool debugSensor() const { return M_debug_sensor; }
    bool debugWorld() const { return M_debug_world; }
    bool debugAction() const { return M_debug_action; }
    bool debugIntercept() const { return M_debug_intercept; }
    bool debugKick() const { return M_debug_kick; }
    bool debugDribble() const { return M_debug_dribble; }
    bool debugPass() const { return M_debug_pass; }
    bool debugCross() const { return M_debug_cross; }
    bool debugShoot() const { return M_debug_shoot; }
    bool debugClear() const { return M_debug_clear; }
    bool debugTeam() const { return M_debug_team; }
    bool debugRole() const { return M_debug_role; }

    // The value of one of DEBUG_SWITCHES.
    bool debugSwitch(const DebugSwitch& debug_switch) const { return this->*debug_switch.field; }
};

}  // namespace orvik

#endif
