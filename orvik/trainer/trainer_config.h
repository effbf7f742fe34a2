#ifndef ORVIK_TRAINER_TRAINER_CONFIG_H
#define ORVIK_TRAINER_TRAINER_CONFIG_H

#include <string>

namespace orvik {

class ParamMap;

// The trainer program's own options, filled through an option map that binds the fields.
class TrainerConfig {
  public:
    // Compile-time constants: the program builds its configuration during static
    // initialisation, before other translation units' objects may exist.
    static constexpr const char* DEFAULT_TEAM_NAME = "ZORLEN_base";
    static constexpr double DEFAULT_VERSION = 13.0;
    static constexpr int DEFAULT_SERVER_WAIT_SECONDS = 5;
    static constexpr const char* DEFAULT_RCSSSERVER_HOST = "localhost";
    static constexpr int DEFAULT_RCSSSERVER_PORT = 6001;
    static constexpr int DEFAULT_COMPRESSION = -1;
    static constexpr bool DEFAULT_USE_EYE = true;
    static constexpr bool DEFAULT_USE_EAR = false;

  private:
    std::string M_team_name;
    double M_version;
    int M_server_wait_seconds;
    std::string M_rcssserver_host;
    int M_rcssserver_port;
    int M_compression;
    bool M_use_eye;
    bool M_use_ear;

  public:
    TrainerConfig();
    ~TrainerConfig();

    void setDefaultParam();

    // Registers the eight options, each bound to its field.
    void createParamMap(ParamMap& param_map);

    const std::string& teamName() const { return M_team_name; }
    const double& version() const { return M_version; }
    int serverWaitSeconds() const { return M_server_wait_seconds; }
    const std::string& host() const { return M_rcssserver_host; }
    int port() const { return M_rcssserver_port; }
    int compression() const { return M_compression; }
    bool useEye() const { return M_use_eye; }
    bool useEar() const { return M_use_ear; }
};

}  // namespace orvik

#endif
