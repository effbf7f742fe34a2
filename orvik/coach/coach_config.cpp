#include "orvik/coach/coach_config.h"

#include "orvik/param/param_map.h"

namespace orvik {

// Bit 0x40 and the bits 0x1000 and 0x2000 have no switch; "debug_team" comes before
// "debug_role" although its bit is the higher one.
const CoachConfig::DebugSwitch CoachConfig::DEBUG_SWITCHES[CoachConfig::DEBUG_SWITCH_COUNT] = {
    {"debug_system", 0x0001, &CoachConfig::M_debug_system},
    {"debug_sensor", 0x0002, &CoachConfig::M_debug_sensor},
    {"debug_world", 0x0004, &CoachConfig::M_debug_world},
    {"debug_action", 0x0008, &CoachConfig::M_debug_action},
    {"debug_intercept", 0x0010, &CoachConfig::M_debug_intercept},
    {"debug_kick", 0x0020, &CoachConfig::M_debug_kick},
    {"debug_dribble", 0x0080, &CoachConfig::M_debug_dribble},
    {"debug_pass", 0x0100, &CoachConfig::M_debug_pass},
    {"debug_cross", 0x0200, &CoachConfig::M_debug_cross},
    {"debug_shoot", 0x0400, &CoachConfig::M_debug_shoot},
    {"debug_clear", 0x0800, &CoachConfig::M_debug_clear},
    {"debug_team", 0x8000, &CoachConfig::M_debug_team},
    {"debug_role", 0x4000, &CoachConfig::M_debug_role},
};

CoachConfig::CoachConfig()
    : M_team_name(),
      M_coach_name(),
      M_rcssserver_host(),
      M_team_graphic_file(),
      M_log_dir(),
      M_log_ext() {
    setDefaultParam();
}

CoachConfig::~CoachConfig() {}

void CoachConfig::setDefaultParam() {
    M_team_name = DEFAULT_TEAM_NAME;
    M_coach_name = DEFAULT_COACH_NAME;
    M_version = DEFAULT_VERSION;
    M_use_coach_name = DEFAULT_USE_COACH_NAME;
    M_interval_msec = DEFAULT_INTERVAL_MSEC;
    M_server_wait_seconds = DEFAULT_SERVER_WAIT_SECONDS;
    M_rcssserver_host = DEFAULT_RCSSSERVER_HOST;
    M_rcssserver_port = DEFAULT_RCSSSERVER_PORT;
    M_compression = DEFAULT_COMPRESSION;
    M_use_eye = DEFAULT_USE_EYE;
    M_hear_say = DEFAULT_HEAR_SAY;
    M_analyze_player_type = DEFAULT_ANALYZE_PLAYER_TYPE;
    M_use_advise = DEFAULT_USE_ADVISE;
    M_use_freeform = DEFAULT_USE_FREEFORM;
    M_use_hetero = DEFAULT_USE_HETERO;
    M_use_team_graphic = DEFAULT_USE_TEAM_GRAPHIC;
    M_team_graphic_file = DEFAULT_TEAM_GRAPHIC_FILE;
    M_max_team_graphic_per_cycle = DEFAULT_MAX_TEAM_GRAPHIC_PER_CYCLE;
    M_log_dir = DEFAULT_LOG_DIR;
    M_log_ext = DEFAULT_LOG_EXT;
    M_debug = false;
    for (const DebugSwitch& s : DEBUG_SWITCHES) {
        this->*s.field = false;
    }
}

void CoachConfig::createParamMap(ParamMap& param_map) {
    // "version" is registered second, unlike the field order.
    // clang-format off
    ParamMap::Registrar& registrar = param_map.add()
        ("team_name", "t", &M_team_name, "")
        ("version", "v", &M_version, "")
        ("coach_name", "", &M_coach_name, "")
        ("use_coach_name", "", &M_use_coach_name, "")
        ("interval_msec", "", &M_interval_msec, "")
        ("server_wait_seconds", "", &M_server_wait_seconds, "")
        ("host", "h", &M_rcssserver_host, "")
        ("port", "p", &M_rcssserver_port, "")
        ("compression", "", &M_compression, "")
        ("use_eye", "", &M_use_eye, "")
        ("hear_say", "", &M_hear_say, "")
        ("analyze_player_type", "", &M_analyze_player_type, "")
        ("use_advise", "", &M_use_advise, "")
        ("use_freeform", "", &M_use_freeform, "")
        ("use_hetero", "", &M_use_hetero, "")
        ("use_team_graphic", "", &M_use_team_graphic, "")
        ("team_graphic_file", "", &M_team_graphic_file, "")
        ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle, "")
        ("log_dir", "", &M_log_dir, "")
        ("log_ext", "", &M_log_ext, "")
        ("debug", "", BoolSwitch(&M_debug), "");
    // clang-format on
    for (const DebugSwitch& s : DEBUG_SWITCHES) {
        registrar(s.name, "", BoolSwitch(&(this->*s.field)), "");
    }
}

}  // namespace orvik
