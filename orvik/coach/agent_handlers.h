#ifndef ORVIK_COACH_AGENT_HANDLERS_H
#define ORVIK_COACH_AGENT_HANDLERS_H

// Message handlers that the coach and the trainer share: each takes one whole NUL-terminated
// server message and the agent's state it changes.

#include <string>

#include "orvik/common/team_names.h"
#include "orvik/types.h"

namespace orvik {

class GameTime;
class GlobalVisualSensor;
class GlobalWorldModel;

// Which views of the agent's current time go on to the world model.
enum class ViewMerge {
    EachView,     // every one (the coach)
    OncePerTime,  // the first only: the world model has not seen a view of that time (the
                  // trainer; its seeTime, as a referee call of the cycle may have set its time)
};

// A full-field view at the agent's current time: read into the sensor, then, when the sensor's
// time is the current time, merged into the world model as the rule says.
void handleSeeGlobal(const char* msg, const double& version, const GameTime& current,
                     GlobalVisualSensor& sensor, GlobalWorldModel& world,
                     const ViewMerge merge = ViewMerge::EachView);

// For each side whose name, one that only a team-names reply gave, the sensor's last view
// replaced: one line on standard error, prefix (the agent's head), the time and
// replacedTeamNameWarning's tail. Nothing for a view that replaced none.
void reportReplacedTeamNames(const GlobalVisualSensor& sensor, const std::string& prefix,
                             const GameTime& time);

// Reads the server's reply to "(team_names)", the teams it has whether or not their players
// are on the field: "(ok team_names)", "(ok team_names (team l A))" or
// "(ok team_names (team l A) (team r B))" (any team of the two, in any order; white space
// after the closing parenthesis, such as the server's line feed, is allowed). A name is one to
// 31 printable ASCII characters other than blanks and parentheses. True with both names set
// (empty for a side the reply does not name); false, nothing set, for any other text, a side
// named twice or one name for both sides.
bool readTeamNamesReply(const char* msg, std::string* left, std::string* right);

// The names of a team-names reply (empty for a side it does not name), taken by the sensor as
// the rule of TeamNames says; when it takes them, the world model takes each name as well. On
// ContradictsSeen nothing changed.
TeamNames::Reply takeTeamNames(const std::string& left, const std::string& right,
                               GlobalVisualSensor& sensor, GlobalWorldModel& world);

// A team-names reply read and taken as takeTeamNames says. False, nothing changed, when the
// reply could not be read; true when it was read, also when it contradicted the views.
bool handleTeamNames(const char* msg, GlobalVisualSensor& sensor, GlobalWorldModel& world);

// A team name and its side that the agent knows for sure (the coach's own after its init
// reply): the sensor and the world model both take it.
void setKnownTeamName(SideID side, const std::string& name, GlobalVisualSensor& sensor,
                      GlobalWorldModel& world);

// Parameter messages into the process-wide sets; "(server_param " also resets the default type.
void handleServerParam(const char* msg, const double& version);
void handlePlayerParam(const char* msg, const double& version);
void handlePlayerType(const char* msg, const double& version);

}  // namespace orvik

#endif
