/*
 * Declares the trainer command types: an abstract TrainerCommand that gives a numeric type, the
 * command's keyword and a toStr writing its text, and one small value class per command holding
 * just the arguments it needs. The agent builds a command with its arguments and then calls toStr
 * to send it. No command shares state with another, and none changes after construction. Optional
 * parts, such as the ball velocity and the player's body and velocity, are held as sentinel values
 * that toStr checks to decide what to write.
 */
#ifndef ORVIK_TRAINER_TRAINER_COMMAND_H
#define ORVIK_TRAINER_TRAINER_COMMAND_H

#include <ostream>
#include <string>

#include "orvik/geom/angle_deg.h"
#include "orvik/geom/vector_2d.h"
#include "orvik/types.h"

namespace orvik {

// One command of the trainer protocol. toStr writes its exact text (no line end, no NUL);
// a command that refuses its arguments writes nothing.
class TrainerCommand {
  public:
    // The values that type() returns. The ball and player move commands both report MOVE, so
    // type() alone does not tell them apart.
    enum Type {
        INIT = 0,
        CHECK_BALL = 1,
        LOOK = 2,
        TEAM_NAMES = 3,
        EAR = 4,
        EYE = 5,
        START = 6,
        CHANGE_MODE = 7,
        MOVE = 8,
        RECOVER = 9,
        CHANGE_PLAYER_TYPE = 10,
        SAY = 11,
        COMPRESSION = 12,
        DONE = 13,
    };

    virtual ~TrainerCommand() {}

    virtual int type() const = 0;
    virtual std::ostream& toStr(std::ostream& os) const = 0;
    // The protocol keyword. For each class here it is the word toStr writes right after the
    // opening parenthesis, e.g. "start" for TrainerKickOffCommand.
    virtual std::string name() const = 0;
};

class TrainerInitCommand : public TrainerCommand {
  private:
    // The client protocol version, written into the init text through clientVersionText.
    double M_version;

  public:
    explicit TrainerInitCommand(const double& version) : M_version(version) {}
    int type() const override { return INIT; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "init"; }
};

class TrainerCheckBallCommand : public TrainerCommand {
  public:
    TrainerCheckBallCommand() {}
    int type() const override { return CHECK_BALL; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "check_ball"; }
};

class TrainerLookCommand : public TrainerCommand {
  public:
    TrainerLookCommand() {}
    int type() const override { return LOOK; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "look"; }
};

class TrainerTeamNamesCommand : public TrainerCommand {
  public:
    TrainerTeamNamesCommand() {}
    int type() const override { return TEAM_NAMES; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "team_names"; }
};

class TrainerEarCommand : public TrainerCommand {
  private:
    // Selects between "(ear on)" and "(ear off)"; TrainerEyeCommand does the same with "(eye on)"
    // and "(eye off)".
    bool M_on;

  public:
    explicit TrainerEarCommand(bool on) : M_on(on) {}
    int type() const override { return EAR; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "ear"; }
};

class TrainerEyeCommand : public TrainerCommand {
  private:
    bool M_on;

  public:
    explicit TrainerEyeCommand(bool on) : M_on(on) {}
    int type() const override { return EYE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "eye"; }
};

class TrainerKickOffCommand : public TrainerCommand {
  public:
    TrainerKickOffCommand() {}
    // The class is named for kick-off, but both the keyword and the text sent are "start".
    int type() const override { return START; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "start"; }
};

class TrainerChangeModeCommand : public TrainerCommand {
  private:
    // Any PlayMode may be stored; a mode with no name in the play-mode table is written with an
    // empty name.
    PlayMode M_playmode;

  public:
    explicit TrainerChangeModeCommand(PlayMode mode) : M_playmode(mode) {}
    int type() const override { return CHANGE_MODE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_mode"; }
};

// Moves the ball; the velocity is optional (INVALIDATED when absent).
class TrainerMoveBallCommand : public TrainerCommand {
  private:
    Vector2D M_pos;
    // INVALIDATED when no velocity was passed. Any valid vector, including zero, is written after
    // a fixed 0.
    Vector2D M_vel;

  public:
    // The x/y and Vector2D forms are equivalent; the four-number and two-vector forms add a
    // velocity.
    TrainerMoveBallCommand(const double& x, const double& y);
    explicit TrainerMoveBallCommand(const Vector2D& pos);
    TrainerMoveBallCommand(const double& x, const double& y, const double& vx, const double& vy);
    TrainerMoveBallCommand(const Vector2D& pos, const Vector2D& vel);
    int type() const override { return MOVE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "move"; }
};

// Moves one player; the body angle is optional (-360.0 when absent) and the velocity is written
// only together with a body angle.
class TrainerMovePlayerCommand : public TrainerCommand {
  public:
    // Stored in M_body by the constructors that take no AngleDeg; toStr writes neither body nor
    // velocity while it holds.
    static const double NO_BODY;

  private:
    std::string M_team_name;
    int M_unum;
    Vector2D M_pos;
    // The body in degrees as AngleDeg::degree() returned it, or NO_BODY.
    double M_body;
    // Stays INVALIDATED unless one of the last three constructors set it, and those all take a
    // body too.
    Vector2D M_vel;

  public:
    // The seven constructors cover position only, position with body, and position with body and
    // velocity, in x/y and Vector2D forms.
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const Vector2D& pos);
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const double& x,
                             const double& y);
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const Vector2D& pos,
                             const AngleDeg& body);
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const double& x,
                             const double& y, const AngleDeg& body);
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const Vector2D& pos,
                             const AngleDeg& body, const Vector2D& vel);
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const Vector2D& pos,
                             const AngleDeg& body, const double& vx, const double& vy);
    TrainerMovePlayerCommand(const std::string& team_name, int unum, const double& x,
                             const double& y, const AngleDeg& body, const double& vx,
                             const double& vy);

    int type() const override { return MOVE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "move"; }

    // True for a uniform number from 1 to 11; otherwise prints an error line.
    bool check() const;
};

class TrainerRecoverCommand : public TrainerCommand {
  public:
    TrainerRecoverCommand() {}
    int type() const override { return RECOVER; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "recover"; }
};

class TrainerChangePlayerTypeCommand : public TrainerCommand {
  private:
    std::string M_team_name;
    int M_unum;
    // The player type id. toStr writes the command only for -1 up to one below PlayerParam's type
    // count, and writes nothing otherwise.
    int M_type;

  public:
    TrainerChangePlayerTypeCommand(const std::string& team_name, int unum, int type)
        : M_team_name(team_name), M_unum(unum), M_type(type) {}
    int type() const override { return CHANGE_PLAYER_TYPE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_type"; }
};

class TrainerSayCommand : public TrainerCommand {
  private:
    // Written inside "(say ...)" exactly as stored, with nothing escaped.
    std::string M_message;

  public:
    explicit TrainerSayCommand(const std::string& message) : M_message(message) {}
    int type() const override { return SAY; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "say"; }
};

class TrainerCompressionCommand : public TrainerCommand {
  private:
    // Written as given; toStr checks no range.
    int M_level;

  public:
    explicit TrainerCompressionCommand(int level) : M_level(level) {}
    int type() const override { return COMPRESSION; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "compression"; }
};

class TrainerDoneCommand : public TrainerCommand {
  public:
    TrainerDoneCommand() {}
    int type() const override { return DONE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "done"; }
};

}  // namespace orvik

#endif
