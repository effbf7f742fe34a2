/*
 * Turns each trainer command object into the one-line text the server reads, writing into a stream
 * the caller supplies. Commands without arguments write fixed text, and the others format their
 * fields. Two commands check their arguments: a player move with a bad uniform number and a player
 * type change with a type out of range. Each prints an error to standard error and writes nothing.
 * The play-mode table here gives the names for change_mode, indexed directly by the PlayMode
 * number.
 */
#include "orvik/trainer/trainer_command.h"

#include <iostream>

#include "orvik/common/agent_support.h"
#include "orvik/common/player_param.h"

namespace orvik {

namespace {

// Play-mode names indexed by PlayMode, one per mode; PM_Null and PM_MAX have none.
const char* const pmodes[] = {
    "",
    "before_kick_off",
    "time_over",
    "play_on",
    "kick_off_l",
    "kick_off_r",
    "kick_in_l",
    "kick_in_r",
    "free_kick_l",
    "free_kick_r",
    "corner_kick_l",
    "corner_kick_r",
    "goal_kick_l",
    "goal_kick_r",
    "goal_l",
    "goal_r",
    "drop_ball",
    "offside_l",
    "offside_r",
    "penalty_kick_l",
    "penalty_kick_r",
    "first_half_over",
    "pause",
    "human_judge",
    "foul_charge_l",
    "foul_charge_r",
    "foul_push_l",
    "foul_push_r",
    "foul_multiple_attack_l",
    "foul_multiple_attack_r",
    "foul_ballout_l",
    "foul_ballout_r",
    "back_pass_l",
    "back_pass_r",
    "free_kick_fault_l",
    "free_kick_fault_r",
    "catch_fault_l",
    "catch_fault_r",
    "indirect_free_kick_l",
    "indirect_free_kick_r",
    "penalty_setup_l",
    "penalty_setup_r",
    "penalty_ready_l",
    "penalty_ready_r",
    "penalty_taken_l",
    "penalty_taken_r",
    "penalty_miss_l",
    "penalty_miss_r",
    "penalty_score_l",
    "penalty_score_r",
    "",
};
// Ties the table to the enum: it needs 51 entries, PM_Null through PM_MAX, so a play mode added
// without a name stops the build.
static_assert(sizeof(pmodes) / sizeof(pmodes[0]) == PM_MAX + 1, "one name per play mode");

// The name of a play mode; empty for a number outside the table.
const char* playModeName(PlayMode mode) {
    // Working on the int lets the range test also catch negative or oversized values cast into the
    // enum.
    const int index = static_cast<int>(mode);
    // PM_Null and PM_MAX are inside the range but map to the empty entries; e.g. PM_PlayOn (3)
    // gives "play_on".
    return (index >= 0 && index <= PM_MAX) ? pmodes[index] : "";
}

}  // namespace

std::ostream& TrainerInitCommand::toStr(std::ostream& os) const {
    // The version is formatted by clientVersionText, not streamed as a raw double.
    return os << "(init (version " << clientVersionText(M_version) << "))";
}

std::ostream& TrainerCheckBallCommand::toStr(std::ostream& os) const {
    return os << "(check_ball)";
}

std::ostream& TrainerLookCommand::toStr(std::ostream& os) const { return os << "(look)"; }

std::ostream& TrainerTeamNamesCommand::toStr(std::ostream& os) const {
    return os << "(team_names)";
}

std::ostream& TrainerEarCommand::toStr(std::ostream& os) const {
    return os << (M_on ? "(ear on)" : "(ear off)");
}

std::ostream& TrainerEyeCommand::toStr(std::ostream& os) const {
    return os << (M_on ? "(eye on)" : "(eye off)");
}

std::ostream& TrainerKickOffCommand::toStr(std::ostream& os) const { return os << "(start)"; }

std::ostream& TrainerChangeModeCommand::toStr(std::ostream& os) const {
    // A mode without a name (PM_Null, PM_MAX or out of range) still writes the command, as
    // "(change_mode )".
    return os << "(change_mode " << playModeName(M_playmode) << ")";
}

// Constructors without a velocity store INVALIDATED so that toStr leaves the velocity out.
TrainerMoveBallCommand::TrainerMoveBallCommand(const double& x, const double& y)
    : M_pos(x, y), M_vel(Vector2D::INVALIDATED) {}

TrainerMoveBallCommand::TrainerMoveBallCommand(const Vector2D& pos)
    : M_pos(pos), M_vel(Vector2D::INVALIDATED) {}

TrainerMoveBallCommand::TrainerMoveBallCommand(const double& x, const double& y, const double& vx,
                                               const double& vy)
    : M_pos(x, y), M_vel(vx, vy) {}

TrainerMoveBallCommand::TrainerMoveBallCommand(const Vector2D& pos, const Vector2D& vel)
    : M_pos(pos), M_vel(vel) {}

std::ostream& TrainerMoveBallCommand::toStr(std::ostream& os) const {
    os << "(move (ball) " << M_pos.x << " " << M_pos.y;
    // With a valid velocity, a literal 0 goes between position and velocity: pos (1, -2) with vel
    // (0.5, 0) gives "(move (ball) 1 -2 0 0.5 0)"; without one, "(move (ball) 1 -2)". A zero
    // vector is valid and is written.
    if (M_vel.valid()) {
        os << " 0 " << M_vel.x << " " << M_vel.y;
    }
    return os << ")";
}

// Sentinel for "no body given". toStr compares against it exactly, so a body whose degree() is
// exactly -360.0 is also written as absent.
const double TrainerMovePlayerCommand::NO_BODY = -360.0;

// The constructors without an AngleDeg store NO_BODY and INVALIDATED, so they write only the
// position. Those that take a body store its degree() value.
TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const Vector2D& pos)
    : M_team_name(team_name),
      M_unum(unum),
      M_pos(pos),
      M_body(NO_BODY),
      M_vel(Vector2D::INVALIDATED) {}

TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const double& x, const double& y)
    : M_team_name(team_name),
      M_unum(unum),
      M_pos(x, y),
      M_body(NO_BODY),
      M_vel(Vector2D::INVALIDATED) {}

TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const Vector2D& pos, const AngleDeg& body)
    : M_team_name(team_name),
      M_unum(unum),
      M_pos(pos),
      M_body(body.degree()),
      M_vel(Vector2D::INVALIDATED) {}

TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const double& x, const double& y,
                                                   const AngleDeg& body)
    : M_team_name(team_name),
      M_unum(unum),
      M_pos(x, y),
      M_body(body.degree()),
      M_vel(Vector2D::INVALIDATED) {}

// Only the last three constructors set a velocity, and each also takes a body, which matches toStr
// writing a velocity only after a body.
TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const Vector2D& pos, const AngleDeg& body,
                                                   const Vector2D& vel)
    : M_team_name(team_name), M_unum(unum), M_pos(pos), M_body(body.degree()), M_vel(vel) {}

TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const Vector2D& pos, const AngleDeg& body,
                                                   const double& vx, const double& vy)
    : M_team_name(team_name), M_unum(unum), M_pos(pos), M_body(body.degree()), M_vel(vx, vy) {}

TrainerMovePlayerCommand::TrainerMovePlayerCommand(const std::string& team_name, int unum,
                                                   const double& x, const double& y,
                                                   const AngleDeg& body, const double& vx,
                                                   const double& vy)
    : M_team_name(team_name), M_unum(unum), M_pos(x, y), M_body(body.degree()), M_vel(vx, vy) {}

bool TrainerMovePlayerCommand::check() const {
    // isValidUnum accepts 1 to MAX_PLAYER (11); 0, 12 and Unum_Unknown (-1) all fail here.
    if (!isValidUnum(M_unum)) {
        std::cerr << "TranierMovePlayerCommand: illegal uniform number" << std::endl;
        return false;
    }
    return true;
}

std::ostream& TrainerMovePlayerCommand::toStr(std::ostream& os) const {
    // A failed check leaves the stream untouched, so the caller gets empty text, which
    // TrainerAgent::sendCommand then does not send.
    if (!check()) {
        return os;
    }
    os << "(move (player " << M_team_name << " " << M_unum << ") " << M_pos.x << " " << M_pos.y;
    // The velocity is only written inside the body branch. Player 7 of team A at (3, 4) with body
    // 90 and velocity (1, 0) gives "(move (player A 7) 3 4 90 1 0)".
    if (M_body != NO_BODY) {
        os << " " << M_body;
        if (M_vel.valid()) {
            os << " " << M_vel.x << " " << M_vel.y;
        }
    }
    return os << ")";
}

std::ostream& TrainerRecoverCommand::toStr(std::ostream& os) const { return os << "(recover)"; }

std::ostream& TrainerChangePlayerTypeCommand::toStr(std::ostream& os) const {
    // Accepted ids run from -1 to playerTypeCount() - 1. With 18 types, 17 passes and 18 is
    // refused. The count is read from the PlayerParam instance each time toStr runs.
    if (M_type < -1 || PlayerParam::instance().playerTypeCount() <= M_type) {
        std::cerr << "TranierChangePlayerTypeCommand: illegal type Id" << M_type << std::endl;
        return os;
    }
    return os << "(change_player_type " << M_team_name << " " << M_unum << " " << M_type << ")";
}

std::ostream& TrainerSayCommand::toStr(std::ostream& os) const {
    // The message is inserted as given, with no quoting or escaping added.
    return os << "(say " << M_message << ")";
}

std::ostream& TrainerCompressionCommand::toStr(std::ostream& os) const {
    // The level is written as given; no range is checked here.
    return os << "(compression " << M_level << ")";
}

std::ostream& TrainerDoneCommand::toStr(std::ostream& os) const { return os << "(done)"; }

}  // namespace orvik
