#include "orvik/coach/agent_handlers.h"

#include <cstdio>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/game_time.h"

namespace orvik {

void handleSeeGlobal(const char* msg, const double& version, const GameTime& current,
                     GlobalVisualSensor& sensor, GlobalWorldModel& world, const ViewMerge merge) {
    sensor.parse(msg, version, current);
    if (sensor.time() == current && (merge == ViewMerge::EachView || world.seeTime() != current)) {
        world.updateAfterSeeGlobal(sensor, current);
    }
}

void handleTeamNames(const char* msg, GlobalVisualSensor& sensor, GlobalWorldModel& world) {
    char left[32];
    char right[32];
    const int n =
        std::sscanf(msg, "(ok team_names (team l %31[^)]) (team r %31[^)]))", left, right);
    if (n >= 1) {
        setKnownTeamName(LEFT, left, sensor, world);
    }
    if (n == 2) {
        setKnownTeamName(RIGHT, right, sensor, world);
    }
}

void setKnownTeamName(SideID side, const std::string& name, GlobalVisualSensor& sensor,
                      GlobalWorldModel& world) {
    sensor.setTeamName(side, name);
    world.setTeamName(side, name);
}

void handleServerParam(const char* msg, const double& version) {
    ServerParam::instance().parse(msg, version);
    PlayerTypeSet::instance().resetDefaultType(ServerParam::i());
}

void handlePlayerParam(const char* msg, const double& version) {
    PlayerParam::instance().parse(msg, version);
}

void handlePlayerType(const char* msg, const double& version) {
    PlayerType player_type(ServerParam::i(), msg, version);
    PlayerTypeSet::instance().insert(player_type);
}

}  // namespace orvik
