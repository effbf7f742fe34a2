#ifndef ORVIK_COACH_SAMPLE_COACH_H
#define ORVIK_COACH_SAMPLE_COACH_H

#include <string>
#include <vector>

#include "orvik/coach/coach_agent.h"
#include "orvik/coach/team_graphic.h"
#include "orvik/types.h"

namespace orvik {
class PlayerType;
}

// The sample behaviour: assigns the team's player types once before kick-off and tells the
// players the opponents' types as they are inferred.
class SampleCoach : public orvik::CoachAgent {
  public:
    typedef std::vector<const orvik::PlayerType*> CandidateCont;

  private:
    std::vector<int> M_available_types;  // one entry per allowed use of a type id
    int M_opponent_types[orvik::MAX_PLAYER];
    bool M_hetero_assigned;             // the one-time type assignment was attempted
    orvik::TeamGraphic M_team_graphic;  // empty: nothing in the program loads a logo

  public:
    SampleCoach();
    virtual ~SampleCoach();

    // "(player_types " and one "(unum type)" pair per uniform number, then ")": whole pairs
    // whatever the ids' lengths.
    static std::string playerTypesMessage(const int types[orvik::MAX_PLAYER]);

  protected:
    bool initImpl(orvik::CmdLineParser& cmd_parser) override;
    void actionImpl() override;

    // The logo the coach uploads at cycle 0 with "use_team_graphic" on.
    orvik::TeamGraphic& teamGraphic() { return M_team_graphic; }
    // Sends the tiles not yet acknowledged, greatest key first, until the agent refuses one.
    void sendTeamGraphic();

    void tryAssignHeteroTypes();
    void assignHeteroTypes();
    // Takes the fastest candidate out of the list (see the source for the order); -1 for none.
    static int pickFastestType(CandidateCont& candidates);
    void assignPlayerType(const int unum, const int type);
    void assignPlayerTypes(const PlayerTypePairs& types);
    void sendOpponentPlayerTypes();
};

#endif
