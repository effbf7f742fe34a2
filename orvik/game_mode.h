#ifndef ORVIK_GAME_MODE_H
#define ORVIK_GAME_MODE_H

#include <ostream>
#include <string>
#include <utility>

#include "orvik/game_time.h"
#include "orvik/types.h"

namespace orvik {

//! The current play mode as the referee announced it, with its side and the scores.
class GameMode {
  public:
    //! The mode without its side; a trailing underscore marks a mode that belongs to one side.
    enum Type {
        BeforeKickOff,
        TimeOver,
        PlayOn,
        KickOff_,
        KickIn_,
        FreeKick_,
        CornerKick_,
        GoalKick_,
        AfterGoal_,
        OffSide_,
        PenaltyKick_,
        FirstHalfOver,
        Pause,
        Human,
        FoulCharge_,
        FoulPush_,
        FoulMultipleAttacker_,
        FoulBallOut_,
        BackPass_,
        FreeKickFault_,
        CatchFault_,
        IndFreeKick_,
        PenaltySetup_,
        PenaltyReady_,
        PenaltyTaken_,
        PenaltyMiss_,
        PenaltyScore_,
        PenaltyOnfield_,
        PenaltyFoul_,
        GoalieCatch_,
        ExtendHalf,
        MODE_MAX  //!< a word the referee table does not know
    };

    typedef std::pair<Type, SideID> Pair;

  private:
    GameTime M_time;  //!< time of the last accepted referee call
    Type M_type;
    SideID M_side;
    int M_score_left;
    int M_score_right;

  public:
    GameMode();

    //! Takes a referee word heard at the given time; false for a word it does not know.
    bool update(const std::string& mode_str, const GameTime& current);

    const GameTime& time() const { return M_time; }
    Type type() const { return M_type; }
    SideID side() const { return M_side; }
    int scoreLeft() const { return M_score_left; }
    int scoreRight() const { return M_score_right; }

    bool isServerCycleStoppedMode() const;
    bool isGameEndMode() const;
    bool isPenaltyKickMode() const;
    bool isOurSetPlay(SideID our_side) const;

    //! The server's play-mode number for the current type and side.
    PlayMode getServerPlayMode() const;

    std::ostream& print(std::ostream& os) const;

  private:
    Pair parse(const std::string& mode_str);
};

}  // namespace orvik

#endif
