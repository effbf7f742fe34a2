/*
 * Shared coach and trainer handlers. Each takes one whole server message and updates the agent's
 * state. A full-field view is parsed into the sensor and then, if it matches the current time,
 * merged into the world model. The team-names reply is scanned on a copied reader, so a team that
 * fails to read leaves the scan unmoved; the world model follows only when the sensor accepted the
 * names. Parameter messages go to the process-wide singletons, and each player type is built
 * against the server parameters held at that moment.
 */
#include "orvik/coach/agent_handlers.h"

#include <cstddef>
#include <iostream>
#include <string>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/scan_reader.h"
#include "orvik/common/server_param.h"
#include "orvik/game_time.h"

namespace orvik {

void handleSeeGlobal(const char* msg, const double& version, const GameTime& current,
                     GlobalVisualSensor& sensor, GlobalWorldModel& world, const ViewMerge merge) {
    sensor.parse(msg, version, current);
    // With OncePerTime, a second view of the same time is skipped, because the world model's
    // seeTime already equals current after the first merge.
    if (sensor.time() == current && (merge == ViewMerge::EachView || world.seeTime() != current)) {
        world.updateAfterSeeGlobal(sensor, current);
    }
}

namespace {

// The longest team name a team-names reply may hold.
const std::size_t TEAM_NAME_MAX = 31;

// Printable ASCII other than a blank or a parenthesis.
bool isNameChar(const char c) { return c > ' ' && c < 0x7f && c != '(' && c != ')'; }

// " (team %c %31[^ ()] )": one team of the reply; false, the reader unmoved, unless its side
// is 'l' or 'r' and its name is one to TEAM_NAME_MAX name characters.
bool readTeam(ScanReader* r, SideID* side, std::string* name) {
    // Work on a copy, assigned back only on full success, so a rejected team leaves the caller's
    // reader where it was.
    ScanReader t = *r;
    char c = '\0';
    if (!t.match(" (team") || !ScanReader::isSpace(t.peek())) {
        return false;
    }
    t.skipSpace();
    if (!t.readChar(&c) || (c != 'l' && c != 'r') || !ScanReader::isSpace(t.peek())) {
        return false;
    }
    t.skipSpace();
    const char* const begin = t.pos();
    // The loop may step one past TEAM_NAME_MAX, so an overlong name is caught: with 32 name
    // characters it stops at size 32, which the check below rejects.
    while (isNameChar(t.peek()) && static_cast<std::size_t>(t.pos() - begin) <= TEAM_NAME_MAX) {
        t.advance();
    }
    const std::size_t size = static_cast<std::size_t>(t.pos() - begin);
    if (size == 0 || size > TEAM_NAME_MAX || !t.match(" )")) {
        return false;
    }
    *side = c == 'l' ? LEFT : RIGHT;
    name->assign(begin, size);
    *r = t;
    return true;
}

}  // namespace

bool readTeamNamesReply(const char* msg, std::string* left, std::string* right) {
    ScanReader r(msg);
    std::string names[2];  // left, right
    if (!r.match("(ok team_names")) {
        return false;
    }
    SideID side = NEUTRAL;
    std::string name;
    // The loop ends at the first text that is not a well-formed team; what is left must then close
    // the reply.
    while (readTeam(&r, &side, &name)) {
        std::string& slot = names[side == LEFT ? 0 : 1];
        // For example, "(team l A) (team r A)" is rejected at the second team.
        if (!slot.empty() || name == names[side == LEFT ? 1 : 0]) {
            return false;  // a side twice, or one name for both
        }
        slot = name;
    }
    if (!r.match(" )")) {
        return false;
    }
    // Trailing white space, such as the server's line feed, is allowed, but nothing else may
    // follow.
    r.skipSpace();
    if (!r.atEnd()) {
        return false;
    }
    *left = names[0];
    *right = names[1];
    return true;
}

void reportReplacedTeamNames(const GlobalVisualSensor& sensor, const std::string& prefix,
                             const GameTime& time) {
    for (const SideID side : {LEFT, RIGHT}) {
        const std::string& replaced = sensor.replacedTeamName(side);
        if (!replaced.empty()) {
            std::cerr << prefix << time
                      << replacedTeamNameWarning(side, replaced, sensor.teamNames().name(side))
                      << std::endl;
        }
    }
}

TeamNames::Reply takeTeamNames(const std::string& left, const std::string& right,
                               GlobalVisualSensor& sensor, GlobalWorldModel& world) {
    const TeamNames::Reply reply = sensor.takeTeamNamesReply(left, right);
    // An empty name is skipped, so a side the reply does not name keeps whatever name the world
    // model already had.
    if (reply == TeamNames::Reply::Taken) {
        if (!left.empty()) {
            world.setTeamName(LEFT, left);
        }
        if (!right.empty()) {
            world.setTeamName(RIGHT, right);
        }
    }
    return reply;
}

bool handleTeamNames(const char* msg, GlobalVisualSensor& sensor, GlobalWorldModel& world) {
    std::string left;
    std::string right;
    if (!readTeamNamesReply(msg, &left, &right)) {
        return false;
    }
    takeTeamNames(left, right, sensor, world);
    return true;
}

void setKnownTeamName(SideID side, const std::string& name, GlobalVisualSensor& sensor,
                      GlobalWorldModel& world) {
    sensor.setTeamName(side, name);
    world.setTeamName(side, name);
}

void handleServerParam(const char* msg, const double& version) {
    ServerParam::instance().parse(msg, version);
    // The default type is derived from the server parameters, so it is rebuilt each time they
    // change.
    PlayerTypeSet::instance().resetDefaultType(ServerParam::i());
}

void handlePlayerParam(const char* msg, const double& version) {
    PlayerParam::instance().parse(msg, version);
}

void handlePlayerType(const char* msg, const double& version) {
    // Built with the server parameters current at this call, so types read before a later
    // server_param keep the earlier values.
    PlayerType player_type(ServerParam::i(), msg, version);
    PlayerTypeSet::instance().insert(player_type);
}

}  // namespace orvik
