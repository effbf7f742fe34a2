#ifndef ORVIK_COACH_COACH_AGENT_H
#define ORVIK_COACH_COACH_AGENT_H

#include <boost/scoped_ptr.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "orvik/coach/coach_config.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/say_message_parser.h"
#include "orvik/common/soccer_agent.h"

namespace orvik {

class AudioMemory;
class CoachAgentImpl;
class CoachAudioSensor;
class CoachCommand;
class GameTime;
class GlobalVisualSensor;
class TeamGraphic;

// The coach's connection-level agent: options, greeting, message dispatch, timing and
// commands. The behaviour of one step is actionImpl, run at most once per game time.
class CoachAgent : public SoccerAgent {
  public:
    typedef std::set<std::pair<int, int> > TeamGraphicOKSet;    // (x, y) of acknowledged tiles
    typedef std::vector<std::pair<int, int> > PlayerTypePairs;  // (unum, type)

  private:
    boost::scoped_ptr<CoachAgentImpl> M_impl;
    CoachConfig M_config;
    GlobalWorldModel M_worldmodel;
    TeamGraphicOKSet M_team_graphic_ok_set;

  public:
    CoachAgent();
    virtual ~CoachAgent();

    const CoachConfig& config() const { return M_config; }
    const GlobalWorldModel& world() const { return M_worldmodel; }
    const TeamGraphicOKSet& teamGraphicOKSet() const { return M_team_graphic_ok_set; }
    const GlobalVisualSensor& visualSensor() const;
    CoachAudioSensor& audioSensor();
    // The agent's one heard-message memory, shared by the world model and every parser.
    const boost::shared_ptr<AudioMemory>& audioMemoryPtr() const;

    void addSayMessageParser(SayMessageParser::Ptr parser);
    void removeSayMessageParser(const char header);

  protected:
    bool initImpl(CmdLineParser& cmd_parser) override;
    bool handleStart() override;
    void handleMessage() override;
    void handleTimeout(const int timeout_count, const int waited_msec) override;
    void handleExit() override;

    virtual void actionImpl() = 0;

    void action();
    void sendInitCommand();

    // True when the command's text was sent; an empty text (a refused command) is not sent.
    bool sendCommand(const CoachCommand& command);

    bool doEye(const bool on);
    bool doTeamNames();
    bool doLook();
    bool doCheckBall();
    // The coach's free-form message: its length within "say_coach_msg_size", and the old
    // protocol's play-on rule or the world model's allowance.
    bool doSayFreeform(const std::string& message);
    // Checks the uniform number (1 to 11) and the type (0 to player_types - 1) and sends one
    // "(change_player_type " command.
    bool doChangePlayerType(const int unum, const int type);
    // One doChangePlayerType per pair, in order; the result of the last, false for none.
    bool doChangePlayerTypes(const PlayerTypePairs& types);
    // Sends the tile (x, y) of the graphic as "(team_graphic (x y ...))". At most
    // "max_team_graphic_per_cycle" calls per game time get through; a refused call (over the
    // limit, or no such tile) still counts.
    bool doTeamGraphic(const int x, const int y, const TeamGraphic& team_graphic);

    // Message dispatcher and analyzers; each takes one whole NUL-terminated message.
    void parse(const char* msg);
    bool analyzeCycle(const char* msg, const bool by_see_global);
    void analyzeSeeGlobal(const char* msg);
    void analyzeHear(const char* msg);
    void analyzeHearReferee(const char* msg);
    void analyzeHearPlayer(const char* msg);
    void analyzeChangePlayerType(const char* msg);
    void analyzePlayerType(const char* msg);
    void analyzePlayerParam(const char* msg);
    void analyzeServerParam(const char* msg);
    void analyzeOK(const char* msg);
    void analyzeOKTeamGraphic(const char* msg);
    // The coach's own name and side come from its options and its init reply, and no reply
    // changes them: a team-names reply that agrees with them names the other side as the rule
    // of TeamNames says (a name the views gave stays; a name only a reply gave gives way to a
    // later reply and to the views), one that contradicts them or the views is ignored with a
    // warning, and before the init reply (no side yet) any is ignored.
    void analyzeTeamNames(const char* msg);
    // An init reply: our own port's accept begins the session, once. Any other before it ends
    // the start (failStart, or failStartAtWrongPort for another kind of port's accept); inside
    // the session the same accept again changes nothing but a warning, and any other (our
    // accept with the other side among them) ends the session as a failure (failSession).
    // Before the session a "(reconnect ...)" is a refusal as well.
    void analyzeInit(const char* msg);
    void analyzeError(const char* msg);
    void analyzeWarning(const char* msg);
    void analyzeScore(const char* msg);
    void analyzeInclude(const char* msg);

  private:
    // Advances the current time; while the clock stands still only views count stopped steps.
    void updateCurrentTime(const long cycle, const bool by_see_global);
    // The one way out for the coach's texts: true when the text was sent; an empty text (a
    // refused command) is not.
    bool send(const std::string& text);
    // Our own port's accept inside the session (see analyzeInit); side is the one it names.
    void analyzeSecondAccept(const char* msg, const SideID side);
    void openDebugLog();
};

}  // namespace orvik

#endif
