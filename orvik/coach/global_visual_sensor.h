#ifndef ORVIK_COACH_GLOBAL_VISUAL_SENSOR_H
#define ORVIK_COACH_GLOBAL_VISUAL_SENSOR_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "orvik/coach/global_object.h"
#include "orvik/common/team_names.h"
#include "orvik/game_time.h"

namespace orvik {

//! The parsed content of one full-field view ("(see_global " or an "(ok look " reply).
class GlobalVisualSensor {
  private:
    GameTime M_time;  //!< the time given to the last parse
    TeamNames M_team_names;
    GlobalBallObject M_ball;
    std::vector<GlobalPlayerObject> M_players;  //!< in message order
    bool M_unsided_team;                        //!< the last view showed a team of no side
    std::string M_unsided_team_name;            //!< the first such team's name
    bool M_replaced;                            //!< the last view replaced a reply's name
    std::string M_replaced_name[2];  //!< then the names it replaced (left, right; or empty)

  public:
    //! The most players a view can hold (both full teams); a view with more is cut there.
    static constexpr std::size_t MAX_VIEW_PLAYERS = 2 * MAX_PLAYER;

    GlobalVisualSensor();

    //! Reads one view (NUL-terminated). Malformed text, or a view of more than MAX_VIEW_PLAYERS
    //! players, writes one error line to standard error and keeps what was read before the
    //! fault. Sides (the names and the rule they follow: TeamNames):
    //! - a player of a known team name takes that name's side, and no other player does;
    //! - a player of a team not known takes, by its first appearance in the view, a side that
    //!   has no name, the left one first (the server lists the left team first), else a side
    //!   whose name only a team-names reply gave, the left one first; that side learns the
    //!   name, and the reply's name it replaced is told by replacedTeamName;
    //! - a team alone in the view, of no known name, stands on no side while no name is known,
    //!   or while both names only come from a team-names reply: its players are read with the
    //!   side NEUTRAL, and no name is learnt;
    //! - a team that finds no side left (a third team, which only a hostile server shows) is
    //!   skipped: its players are not read, one error line tells of them, the other players
    //!   are read on, and the view teaches no name.
    //! A side the view shows under the name only a reply gave holds it for sure from then on.
    //! One name never stands for both sides. The time inside the message is not read.
    void parse(const char* msg, const double& version, const GameTime& current);

    //! A team name the agent knows for sure (its own after the init reply): from now on it
    //! decides that side, whatever views and replies gave; the other side forgets it if it
    //! held the same name. NEUTRAL changes nothing.
    void setTeamName(SideID side, const std::string& name);

    //! The server's team-names reply (its names; empty for a side it does not name), taken as
    //! TeamNames::takeReply says: nothing changes when it contradicts the views.
    TeamNames::Reply takeTeamNamesReply(const std::string& left, const std::string& right);

    //! The name that only a team-names reply gave the side and that the last view replaced;
    //! empty when it replaced none. Stays until the next parse.
    const std::string& replacedTeamName(SideID side) const {
        return M_replaced ? M_replaced_name[side == LEFT ? 0 : 1] : noName();
    }

    //! Whether the last view showed a team whose side it could not tell (a lone team while no
    //! name was known, or a third team), and the name of the first such team (without quotes;
    //! empty when there was none). Both stay until the next parse.
    bool hasUnsidedTeam() const { return M_unsided_team; }
    const std::string& unsidedTeamName() const { return M_unsided_team_name; }

    const GameTime& time() const { return M_time; }
    const std::string& teamNameLeft() const { return M_team_names.name(LEFT); }
    const std::string& teamNameRight() const { return M_team_names.name(RIGHT); }
    const TeamNames& teamNames() const { return M_team_names; }
    const GlobalBallObject& ball() const { return M_ball; }
    const std::vector<GlobalPlayerObject>& players() const { return M_players; }

    std::ostream& print(std::ostream& os) const;

  private:
    void parseV7(const char* msg);
    void parseV6(const char* msg);
    static const std::string& noName();
};

}  // namespace orvik

#endif
