#include "orvik/trainer/trainer_config.h"

#include "orvik/param/param_map.h"

namespace orvik {

TrainerConfig::TrainerConfig() : M_team_name(), M_rcssserver_host() { setDefaultParam(); }

TrainerConfig::~TrainerConfig() {}

void TrainerConfig::setDefaultParam() {
    M_team_name = DEFAULT_TEAM_NAME;
    M_version = DEFAULT_VERSION;
    M_server_wait_seconds = DEFAULT_SERVER_WAIT_SECONDS;
    M_rcssserver_host = DEFAULT_RCSSSERVER_HOST;
    M_rcssserver_port = DEFAULT_RCSSSERVER_PORT;
    M_compression = DEFAULT_COMPRESSION;
    M_use_eye = DEFAULT_USE_EYE;
    M_use_ear = DEFAULT_USE_EAR;
}

void TrainerConfig::createParamMap(ParamMap& param_map) {
    // clang-format off
    param_map.add()
        ("team_name", "t", &M_team_name, "")
        ("version", "v", &M_version, "")
        ("server_wait_seconds", "", &M_server_wait_seconds, "")
        ("host", "h", &M_rcssserver_host, "")
        ("port", "p", &M_rcssserver_port, "")
        ("compression", "", &M_compression, "")
        ("use_eye", "", &M_use_eye, "")
        ("use_ear", "", &M_use_ear, "");
    // clang-format on
}

}  // namespace orvik
