#ifndef ORVIK_COACH_GLOBAL_WORLD_MODEL_H
#define ORVIK_COACH_GLOBAL_WORLD_MODEL_H

#include <boost/shared_ptr.hpp>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "orvik/coach/global_object.h"
#include "orvik/coach/player_type_analyzer.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "orvik/geom/vector_2d.h"
#include "orvik/types.h"

namespace orvik {

class AudioMemory;
class GlobalVisualSensor;

//! The match as the full-field view shows it: time, play mode, ball, players, the player
//! types of both teams and the coach's free-form allowance.
class GlobalWorldModel {
  public:
    typedef std::vector<const GlobalPlayerObject*> PlayerPtrCont;

  private:
    boost::shared_ptr<AudioMemory> M_audio_memory;
    GameTime M_time;      //!< last view or referee call merged
    GameTime M_see_time;  //!< last view merged
    SideID M_our_side;
    std::string M_team_name_left;
    std::string M_team_name_right;
    GameMode M_game_mode;
    GlobalBallObject M_ball;
    std::list<GlobalPlayerObject> M_players;  //!< elements stay put until the next merge
    PlayerPtrCont M_players_left;
    PlayerPtrCont M_players_right;
    PlayerTypeAnalyzer M_player_type_analyzer;
    int M_change_count_left;  //!< type changes since the last before-kick-off call
    int M_change_count_right;
    int M_player_types_left[MAX_PLAYER];  //!< by uniform number - 1; -1 unknown
    int M_player_types_right[MAX_PLAYER];
    std::vector<int> M_player_type_used_count_left;  //!< by type id
    std::vector<int> M_player_type_used_count_right;
    long M_last_playon_start;
    int M_freeform_allowed_count;  //!< negative: unlimited
    int M_freeform_send_count;

  public:
    GlobalWorldModel();

    GlobalWorldModel(const GlobalWorldModel&) = delete;
    GlobalWorldModel& operator=(const GlobalWorldModel&) = delete;

    void init(SideID our_side) { M_our_side = our_side; }
    void setAudioMemory(const boost::shared_ptr<AudioMemory>& memory) { M_audio_memory = memory; }

    //! One name never stands for both sides: a name given to one side leaves the other.
    void setTeamName(SideID side, const std::string& name);
    void updatePlayMode(const GameMode& mode, const GameTime& current);
    //! Merges a parsed view; callers pass only a view whose time is their current time.
    void updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& current);
    //! Records a type change; -1 when the new type is not known.
    void setPlayerType(SideID side, int unum, int type);
    void initFreeformCount();
    void incFreeformSendCount() { ++M_freeform_send_count; }

    const AudioMemory& audioMemory() const;
    SideID ourSide() const { return M_our_side; }
    SideID theirSide() const { return M_our_side == LEFT ? RIGHT : LEFT; }
    const std::string& teamNameLeft() const { return M_team_name_left; }
    const std::string& teamNameRight() const { return M_team_name_right; }
    //! Empty for the NEUTRAL side.
    const std::string& ourTeamName() const;
    const std::string& theirTeamName() const;
    const GameTime& time() const { return M_time; }
    const GameTime& seeTime() const { return M_see_time; }
    const GameMode& gameMode() const { return M_game_mode; }
    const GlobalBallObject& ball() const { return M_ball; }
    //! Every player of the last view merged. A player of no side (NEUTRAL: the view could not
    //! tell its team's side, see GlobalVisualSensor::parse) is here and counts for
    //! existKickablePlayer (with the default type) and getPlayerNearestTo, but it is in neither
    //! side's list.
    const std::list<GlobalPlayerObject>& players() const { return M_players; }
    const PlayerPtrCont& playersLeft() const { return M_players_left; }
    const PlayerPtrCont& playersRight() const { return M_players_right; }
    //! Empty for the NEUTRAL side.
    const PlayerPtrCont& teammates() const;
    const PlayerPtrCont& opponents() const;
    //! 0 for the NEUTRAL side.
    int playerTypeChangeCount(SideID side) const;
    int heteroID(SideID side, int unum) const;
    //! Empty for the NEUTRAL side.
    const std::vector<int>& playerTypeUsedCount(SideID side) const;
    long lastPlayonStart() const { return M_last_playon_start; }
    int freeformAllowedCount() const { return M_freeform_allowed_count; }
    int freeformSendCount() const { return M_freeform_send_count; }

    bool canSendFreeform() const;
    bool existKickablePlayer() const;
    //! Null when no player is within sqrt(20000) of the point.
    const GlobalPlayerObject* getPlayerNearestTo(const Vector2D& point) const;
    BallStatus getBallStatus() const;

    std::ostream& print(std::ostream& os) const;

  private:
    void storeTeamName(SideID side, const std::string& name);
    void recountUsed(std::vector<int>& used, const int types[MAX_PLAYER]);
};

}  // namespace orvik

#endif
