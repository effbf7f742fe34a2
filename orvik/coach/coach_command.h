#ifndef ORVIK_COACH_COACH_COMMAND_H
#define ORVIK_COACH_COACH_COMMAND_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "orvik/coach/team_graphic.h"

namespace orvik {

// One command of the coach protocol. toStr writes its exact text (no line end, no NUL); a
// command that refuses its arguments writes nothing and says why on standard error.
class CoachCommand {
  public:
    enum Type {
        INIT = 0,
        BYE = 1,
        CHECK_BALL = 2,
        LOOK = 3,
        TEAM_NAMES = 4,
        EYE = 5,
        CHANGE_PLAYER_TYPE = 6,
        CHANGE_PLAYER_TYPES = 7,
        SAY = 8,
        TEAM_GRAPHIC = 9,
        COMPRESSION = 10,
        DONE = 11,
    };

    virtual ~CoachCommand() {}

    virtual int type() const = 0;
    virtual std::ostream& toStr(std::ostream& os) const = 0;
    virtual std::string name() const = 0;
};

// The coach name is written only when it is not empty.
class CoachInitCommand : public CoachCommand {
  private:
    std::string M_team_name;
    double M_version;
    std::string M_coach_name;

  public:
    CoachInitCommand(const std::string& team_name, const double& version,
                     const std::string& coach_name)
        : M_team_name(team_name), M_version(version), M_coach_name(coach_name) {}
    int type() const override { return INIT; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "init"; }
};

class CoachByeCommand : public CoachCommand {
  public:
    CoachByeCommand() {}
    int type() const override { return BYE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "bye"; }
};

class CoachCheckBallCommand : public CoachCommand {
  public:
    CoachCheckBallCommand() {}
    int type() const override { return CHECK_BALL; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "check_ball"; }
};

class CoachLookCommand : public CoachCommand {
  public:
    CoachLookCommand() {}
    int type() const override { return LOOK; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "look"; }
};

class CoachTeamNamesCommand : public CoachCommand {
  public:
    CoachTeamNamesCommand() {}
    int type() const override { return TEAM_NAMES; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "team_names"; }
};

class CoachEyeCommand : public CoachCommand {
  private:
    bool M_on;

  public:
    explicit CoachEyeCommand(bool on) : M_on(on) {}
    int type() const override { return EYE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "eye"; }
};

// The uniform number is written unchecked (the agent checks it); the type must be below the
// server's number of player types when the text is written.
class CoachChangePlayerTypeCommand : public CoachCommand {
  private:
    int M_unum;
    int M_type;

  public:
    CoachChangePlayerTypeCommand(int unum, int type) : M_unum(unum), M_type(type) {}
    int type() const override { return CHANGE_PLAYER_TYPE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_type"; }
};

// Several type changes in one command: at most one pair per uniform number, in insertion order.
// Unused by the agent, which sends one change per player; kept as the protocol's batch form.
class CoachChangePlayerTypesCommand : public CoachCommand {
  public:
    typedef std::vector<std::pair<int, int> > PairCont;  // (unum, type)

  private:
    PairCont M_types;

  public:
    CoachChangePlayerTypesCommand(int unum, int type);
    explicit CoachChangePlayerTypesCommand(const PairCont& types);

    // Refuses a uniform number outside 1 to 11 and a type outside the server's range; a
    // repeated uniform number replaces the earlier type in place.
    void add(int unum, int type);

    const PairCont& types() const { return M_types; }

    int type() const override { return CHANGE_PLAYER_TYPES; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_types"; }
};

// Keeps a reference to the caller's message: the command must not outlive that string.
class CoachSayCommand : public CoachCommand {
  private:
    const std::string& M_message;

  public:
    explicit CoachSayCommand(const std::string& message) : M_message(message) {}
    int type() const override { return SAY; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "say"; }
};

// One logo tile; at most 8 lines of at most 8 characters are kept (the rest is cut with a
// message at construction).
// Unused by the agent: a tile's text also holds its values and colour lines, which this cuts.
class CoachTeamGraphicCommand : public CoachCommand {
  public:
    static constexpr std::size_t MAX_LINES = TeamGraphic::TILE_SIZE;
    static constexpr std::size_t MAX_LINE_LENGTH = TeamGraphic::TILE_SIZE;

  private:
    unsigned int M_x;
    unsigned int M_y;
    std::vector<std::string> M_xpm_lines;

  public:
    CoachTeamGraphicCommand(unsigned int x, unsigned int y,
                            const std::vector<std::string>& xpm_lines);

    const std::vector<std::string>& xpmLines() const { return M_xpm_lines; }

    int type() const override { return TEAM_GRAPHIC; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "team_graphic"; }
};

class CoachCompressionCommand : public CoachCommand {
  private:
    int M_level;

  public:
    explicit CoachCompressionCommand(int level) : M_level(level) {}
    int type() const override { return COMPRESSION; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "compression"; }
};

class CoachDoneCommand : public CoachCommand {
  public:
    CoachDoneCommand() {}
    int type() const override { return DONE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "done"; }
};

// The coach's free-form message from protocol 7 on: "(say (freeform \"", the message unchanged,
// "\"))".
std::string coachFreeformText(const std::string& message);

// The upload of one logo tile: "(team_graphic (", x, " ", y, " ", the tile's XPM strings
// (TeamGraphic::XpmTile::print), "))".
std::string coachTeamGraphicText(const int x, const int y, const TeamGraphic::XpmTile& tile);

}  // namespace orvik

#endif
