#ifndef ORVIK_TRAINER_TRAINER_AGENT_H
#define ORVIK_TRAINER_TRAINER_AGENT_H

#include <boost/scoped_ptr.hpp>
#include <string>

#include "orvik/coach/global_world_model.h"
#include "orvik/common/soccer_agent.h"
#include "orvik/geom/angle_deg.h"
#include "orvik/geom/vector_2d.h"
#include "orvik/trainer/trainer_config.h"
#include "orvik/types.h"

namespace orvik {

class GlobalVisualSensor;
class TrainerAgentImpl;
class TrainerCommand;

// The trainer's connection-level agent: options, greeting, message dispatch, timing and
// commands. The behaviour of one step is actionImpl, run at most once per game time.
class TrainerAgent : public SoccerAgent {
  private:
    boost::scoped_ptr<TrainerAgentImpl> M_impl;
    TrainerConfig M_config;
    GlobalWorldModel M_worldmodel;

  public:
    TrainerAgent();
    virtual ~TrainerAgent();

    const TrainerConfig& config() const { return M_config; }
    const GlobalWorldModel& world() const { return M_worldmodel; }
    const GlobalVisualSensor& visualSensor() const;

  protected:
    bool initImpl(CmdLineParser& cmd_parser) override;
    bool handleStart() override;
    void handleMessage() override;
    void handleTimeout(const int timeout_count, const int waited_msec) override;
    void handleExit() override;

    virtual void actionImpl() = 0;

    void sendInitCommand();
    void action();

    // True when the command's text was sent; an empty text (a refused command) is not sent.
    bool sendCommand(const TrainerCommand& command);

    bool doSay(const std::string& message);
    bool doChangePlayerType(const std::string& team_name, const int unum, const int type);
    bool doChangeMode(const PlayMode mode);
    bool doRecover();
    bool doMovePlayer(const std::string& team_name, const int unum, const Vector2D& pos,
                      const AngleDeg& body);
    bool doMovePlayer(const std::string& team_name, const int unum, const Vector2D& pos);
    bool doMoveBall(const Vector2D& pos, const Vector2D& vel);
    bool doKickOff();
    bool doEar(const bool on);
    bool doEye(const bool on);
    bool doTeamNames();
    bool doLook();
    bool doCheckBall();

    // Message dispatcher and analyzers; each takes one whole NUL-terminated message.
    void parse(const char* msg);
    bool analyzeCycle(const char* msg, const bool by_see_global);
    void analyzeSeeGlobal(const char* msg);
    void analyzeHear(const char* msg);
    void analyzeHearReferee(const char* msg);
    // An init reply: our own port's accept begins the session, once. Any other before it ends
    // the start (failStart, or failStartAtWrongPort for another kind of port's accept); inside
    // the session the same accept again changes nothing but a warning, and any other ends the
    // session as a failure (failSession).
    void analyzeInit(const char* msg);
    void analyzeOK(const char* msg);
    // The server's list of teams names the sides as the rule of TeamNames says: a reply that
    // would rename a side the views named is ignored with a warning; an unreadable one is
    // reported.
    void analyzeTeamNames(const char* msg);
    void analyzeServerParam(const char* msg);
    void analyzePlayerParam(const char* msg);
    void analyzePlayerType(const char* msg);
    void analyzeChangePlayerType(const char* msg);
    void analyzeError(const char* msg);
    void analyzeWarning(const char* msg);

  private:
    // Advances the current time; while the clock stands still only views count stopped steps.
    void updateCurrentTime(const long cycle, const bool by_see_global);
};

}  // namespace orvik

#endif
