#ifndef ORVIK_COACH_PLAYER_TYPE_ANALYZER_H
#define ORVIK_COACH_PLAYER_TYPE_ANALYZER_H

#include <vector>

#include "orvik/coach/global_object.h"
#include "orvik/game_time.h"
#include "orvik/geom/vector_2d.h"
#include "orvik/types.h"

namespace orvik {

class GlobalWorldModel;

//! Infers the opponents' heterogeneous types by ruling out every type that could not have
//! produced the motion seen in consecutive full-field views.
class PlayerTypeAnalyzer {
  public:
    //! What is kept per player between steps.
    struct Data {
        bool turned_;  //!< body turned by more than 0.5 degrees since the last step
        bool kicked_;
        bool tackling_;
        bool maybe_referee_;  //!< may have been moved by the referee this step
        bool maybe_collide_;
        bool maybe_kick_;  //!< a kick candidate this step
        Vector2D pos_;
        Vector2D vel_;
        double body_;                     //!< degrees; -360.0 while never seen
        std::vector<int> invalid_flags_;  //!< per type id: 1 ruled out, 0 still possible
        int type_;  //!< 0 default (assumed), -1 being analysed, else the inferred type id
        //! type_ is still the initial assumption of the default type, not an inference.
        bool default_assumed_;

        Data();
        void setUnknownType();
    };

  private:
    const GlobalWorldModel& M_world;
    GameTime M_updated_time;
    PlayMode M_playmode;
    GlobalBallObject M_prev_ball;
    Data M_teammate_data[MAX_PLAYER];  //!< by uniform number - 1
    Data M_opponent_data[MAX_PLAYER];  //!< by uniform number - 1

  public:
    explicit PlayerTypeAnalyzer(const GlobalWorldModel& world);

    PlayerTypeAnalyzer(const PlayerTypeAnalyzer&) = delete;
    PlayerTypeAnalyzer& operator=(const PlayerTypeAnalyzer&) = delete;

    //! One step, after the world model merged a view.
    void update();

    //! The opponent changed its type: its analysis starts afresh.
    void reset(int unum);

    //! 0, an inferred type id, or -1 while unknown.
    int heteroID(int unum) const;

    //! True while the opponent's type is only the initial default assumption (false for a bad
    //! uniform number).
    bool isDefaultAssumed(int unum) const;

    const GameTime& updatedTime() const { return M_updated_time; }

  private:
    void updateLastData();
    void analyze();
    void checkTurn();
    void checkReferee();
    void checkCollisions();
    void checkKick();
    void checkPlayerDecay();
    void decide();

    const std::vector<const GlobalPlayerObject*>& analysedPlayers() const;
    const std::vector<const GlobalPlayerObject*>& otherPlayers() const;
};

}  // namespace orvik

#endif
