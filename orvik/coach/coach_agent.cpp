/*
 * Runs the online coach's client. It reads options, connects and sends the init command, then
 * drains server messages, dispatching each by its leading token to an analyzer that updates time,
 * game mode, the visual and audio sensors and the world model. CoachAgentImpl holds the state
 * these handlers share: whether a "(think)" arrived, whether the server cycle is stopped, when the
 * last action ran, and the per-cycle team-graphic budget. handleMessage and handleTimeout both
 * lead to action, which runs actionImpl at most once per game time and answers a think with a done
 * command. The init reply begins the session; an error or unexpected reply before it fails the
 * start, and a contradicting reply after it fails the session.
 */
#include "orvik/coach/coach_agent.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "orvik/coach/agent_handlers.h"
#include "orvik/coach/coach_audio_sensor.h"
#include "orvik/coach/coach_command.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/team_graphic.h"
#include "orvik/common/agent_support.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/logger.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/common/team_names.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/param_map.h"

namespace orvik {

// The agent's private state.
class CoachAgentImpl {
  public:
    // Set by a "(think)" message and cleared by action once the done command is sent, so each
    // think gets exactly one done.
    bool M_think_received;
    // Starts as true before any play mode has been heard. It is refreshed from the game mode after
    // each referee message and passed to advanceTime.
    bool M_server_cycle_stopped;
    // Starts at cycle -1, so the first action at any real game time is not skipped as a repeat.
    GameTime M_last_action_time;
    GameMode M_game_mode;
    GlobalVisualSensor M_visual;
    CoachAudioSensor M_audio;
    // The same object is handed to the world model in the agent's constructor, so both see one
    // audio memory.
    boost::shared_ptr<AudioMemory> M_audio_memory;
    // The game time of the last doTeamGraphic and the calls made at it.
    GameTime M_team_graphic_time;
    // Counts team-graphic calls made at M_team_graphic_time; it is reset whenever that time
    // changes.
    int M_team_graphic_count;

    CoachAgentImpl()
        : M_think_received(false),
          M_server_cycle_stopped(true),
          M_last_action_time(-1, 0),
          M_game_mode(),
          M_visual(),
          M_audio(),
          M_audio_memory(new AudioMemory),
          M_team_graphic_time(-1, 0),
          M_team_graphic_count(0) {}

    void updateServerStatus() { M_server_cycle_stopped = M_game_mode.isServerCycleStoppedMode(); }
};

CoachAgent::CoachAgent()
    : SoccerAgent(),
      M_impl(new CoachAgentImpl),
      M_config(),
      M_worldmodel(),
      M_team_graphic_ok_set() {
    // Links the world model to the memory created by the private state, before any message can
    // reach either.
    M_worldmodel.setAudioMemory(M_impl->M_audio_memory);
}

CoachAgent::~CoachAgent() {}

const GlobalVisualSensor& CoachAgent::visualSensor() const {
    assert(M_impl);
    return M_impl->M_visual;
}

CoachAudioSensor& CoachAgent::audioSensor() {
    assert(M_impl);
    return M_impl->M_audio;
}

const boost::shared_ptr<AudioMemory>& CoachAgent::audioMemoryPtr() const {
    assert(M_impl);
    return M_impl->M_audio_memory;
}

void CoachAgent::addSayMessageParser(SayMessageParser::Ptr parser) {
    audioSensor().addParser(parser);
}

void CoachAgent::removeSayMessageParser(const char header) { audioSensor().removeParser(header); }

// The steps run in order: read the options into the config, check them, vet the coach name, then
// register the server. A false return at any step stops the start before a connection is tried.
bool CoachAgent::initImpl(CmdLineParser& cmd_parser) {
    ParamMap coach_param_map("Coach options");
    M_config.createParamMap(coach_param_map);
    if (!readAgentOptions(cmd_parser, "coach-config", "specifies coach config file.",
                          coach_param_map)) {
        return false;
    }

    if (!checkAgentOptions(M_config.version(), M_config.teamName(), "coach")) {
        return false;
    }
    // The coach name stands in the init command as the team name does.
    if (M_config.useCoachName() && !M_config.coachName().empty() &&
        !isSafeTeamName(M_config.coachName())) {
        std::cerr << "coach: ***ERROR*** refused coach name [" << printable(M_config.coachName())
                  << "]: a coach name must not hold blanks, parentheses, double quotes, '/' or "
                     "control characters."
                  << std::endl;
        return false;
    }

    setServer(M_config.teamName() + " coach: ", M_config.host(), M_config.port(),
              M_config.serverWaitSeconds());

    if (M_config.debug()) {
        for (const CoachConfig::DebugSwitch& s : CoachConfig::DEBUG_SWITCHES) {
            // Each listed switch turns its log level on or off as the config gives it; nothing is
            // set unless debugging is on.
            dlog.setLogFlag(&M_worldmodel.time(), s.level, M_config.debugSwitch(s));
        }
    }
    return true;
}

bool CoachAgent::handleStart() {
    if (!M_client) {
        return false;
    }
    // An empty host is refused before any socket is made.
    if (M_config.host().empty()) {
        std::cerr << linePrefix() << "***ERROR*** coach: server host name is empty" << std::endl;
        abandonStart();
        return false;
    }
    // No wait may outlast the silence limit, whatever interval the options or the server give.
    M_client->setIntervalLimitMSec(silenceLimitMSec());
    if (!M_client->connectTo(M_config.host().c_str(), M_config.port(), M_config.intervalMSec())) {
        std::cerr << linePrefix() << "***ERROR*** Failed to connect." << std::endl;
        // No socket to wait on: the loop is not entered.
        failStart("the connection failed");
        return false;
    }
    {
        std::ostringstream os;
        CoachByeCommand().toStr(os);
        // The bye command's text is registered as the farewell only after a connection exists.
        M_client->setFarewellMessage(os.str());
    }
    sendInitCommand();
    // Reports the start as successful only if the server is still alive after the init.
    return M_client->isServerAlive();
}

void CoachAgent::sendInitCommand() {
    if (!M_client->isServerAlive()) {
        std::cerr << linePrefix() << "server is not alive" << std::endl;
        return;
    }
    // An empty name reaches the init command when the coach name is unused or unset.
    const std::string coach_name =
        (M_config.useCoachName() && !M_config.coachName().empty()) ? M_config.coachName() : "";
    std::ostringstream os;
    CoachInitCommand(M_config.teamName(), M_config.version(), coach_name).toStr(os);
    // Not after an exit signal; the lines below come with the signals let in again.
    if (sendInitUnlessStopped(os.str()) == InitSend::Failed) {
        std::cerr << linePrefix() << "Failed to init coach...\nExit ..." << std::endl;
        failStart("the init could not be sent");
    }
}

void CoachAgent::handleMessage() {
    if (!M_client) {
        std::cerr << "CoachAgent::handleMessage(). Client is not registered." << std::endl;
        return;
    }
    // A copy, not a reference, since the current time moves as the messages below are parsed.
    const GameTime start_time = currentTime();
    int count = 0;
    // Every queued message is parsed before acting, so the action sees the latest state of the
    // drain.
    while (M_client->recvMessage() > 0) {
        ++count;
        parse(M_client->message());
    }

    const GameTime& current = currentTime();
    long advance = 0;
    // The builtin returns true on overflow, so an overflowing difference skips the warning. The
    // warning needs a normal-time advance of more than one cycle within one drain, with neither
    // end in stopped time; for example, cycle 10 to 12 warns, while 10 to 11 does not.
    if (!__builtin_sub_overflow(current.cycle(), start_time.cycle(), &advance) && advance > 1 &&
        start_time.stopped() == 0 && current.stopped() == 0) {
        std::cerr << linePrefix() << "parser used several steps -- missed an action!  received"
                  << count << " messages     start time=" << start_time << " end time=" << current
                  << std::endl;
    }

    // On this path, acting waits for a think.
    if (M_impl->M_think_received) {
        action();
    }
}

void CoachAgent::handleTimeout(const int /*timeout_count*/, const int waited_msec) {
    if (!M_client) {
        std::cerr << "CoachAgent::handleTimeout(). Client is not registered." << std::endl;
        return;
    }
    // With the eye off no view comes by itself: the coach asks for the ball before it gives up.
    switch (checkSilence(waited_msec, !M_config.useEye())) {
        case Silence::Ended:
            return;
        case Silence::Ping:
            doCheckBall();
            break;
        case Silence::Waiting:
            break;
    }

    // Acts once per game time: either a view for the current time has arrived, or the wait reached
    // 20 ms times the slow-down factor (20 ms at factor 1). The 20LL literal makes the product
    // long long.
    if (currentTime() != M_impl->M_last_action_time &&
        (M_impl->M_visual.time() == currentTime() ||
         waited_msec >= 20LL * ServerParam::i().slowDownFactor())) {
        dlog.addText(0x1, "----- TIMEOUT DECISION !! [%d]ms from last sensory", waited_msec);
        action();
    }
}

void CoachAgent::handleExit() { sendByeCommand(); }

void CoachAgent::action() {
    // actionImpl runs at most once per game time, but the done below is sent for every pending
    // think, even when actionImpl was skipped.
    if (currentTime() != M_impl->M_last_action_time) {
        actionImpl();
        M_impl->M_last_action_time = currentTime();
    }
    if (M_impl->M_think_received) {
        CoachDoneCommand com;
        sendCommand(com);
        M_impl->M_think_received = false;
    }
}

bool CoachAgent::sendCommand(const CoachCommand& command) {
    std::ostringstream os;
    command.toStr(os);
    return send(os.str());
}

bool CoachAgent::send(const std::string& text) {
    // An empty text is refused. The client must also exist, and the send must report more than
    // zero bytes.
    if (text.empty()) {
        return false;
    }
    return M_client && M_client->sendMessage(text.c_str()) > 0;
}

bool CoachAgent::doEye(const bool on) {
    CoachEyeCommand com(on);
    return sendCommand(com);
}

bool CoachAgent::doTeamNames() {
    CoachTeamNamesCommand com;
    return sendCommand(com);
}

bool CoachAgent::doLook() {
    CoachLookCommand com;
    return sendCommand(com);
}

bool CoachAgent::doCheckBall() {
    CoachCheckBallCommand com;
    return sendCommand(com);
}

bool CoachAgent::doSayFreeform(const std::string& message) {
    // The length must be from 1 to coachSayMsgSize. std::max with 0 stops a negative parameter
    // from turning into a huge unsigned limit.
    const std::string::size_type len = message.length();
    if (len == 0 || len > static_cast<std::string::size_type>(
                              std::max(0, ServerParam::i().coachSayMsgSize()))) {
        std::cerr << linePrefix() << M_worldmodel.time()
                  << " ***WARNING** invalid free form message length = " << len << std::endl;
        return false;
    }

    // Below protocol version 7, say is refused only during play_on; the send count still goes up.
    // From version 7 on, the world model's allowance decides.
    if (M_config.version() < 7.0) {
        if (M_worldmodel.gameMode().type() == GameMode::PlayOn) {
            std::cerr << linePrefix() << M_worldmodel.time()
                      << " ***WARNING*** cannot send message while playon. " << std::endl;
            return false;
        }
        M_worldmodel.incFreeformSendCount();
        CoachSayCommand com(message);
        return sendCommand(com);
    }

    if (!M_worldmodel.canSendFreeform()) {
        std::cerr << linePrefix() << M_worldmodel.time()
                  << " ***WARNING*** cannot send freeform now. " << std::endl;
        return false;
    }
    M_worldmodel.incFreeformSendCount();
    // Counted before sending, so a failed send still uses up the allowance.
    return send(coachFreeformText(message));
}

bool CoachAgent::doChangePlayerType(const int unum, const int type) {
    if (!isValidUnum(unum)) {
        // This line's own form: no blank between the team name and "coach: ".
        std::cerr << M_config.teamName() << "coach: " << M_worldmodel.time()
                  << " doChangePlayerType. Illegal player number = " << unum << std::endl;
        return false;
    }
    // The type must be an index into the known player types.
    if (type < 0 || PlayerParam::i().playerTypeCount() <= type) {
        std::cerr << linePrefix() << M_worldmodel.time()
                  << "doChangePlayerType. Illegal player type = " << type << std::endl;
        return false;
    }
    CoachChangePlayerTypeCommand com(unum, type);
    return sendCommand(com);
}

bool CoachAgent::doChangePlayerTypes(const PlayerTypePairs& types) {
    bool result = false;
    // The result is that of the last pair only, and false for an empty list; every pair is still
    // tried.
    for (const std::pair<int, int>& p : types) {
        result = doChangePlayerType(p.first, p.second);
    }
    return result;
}

bool CoachAgent::doTeamGraphic(const int x, const int y, const TeamGraphic& team_graphic) {
    // A new game time opens a fresh budget. With a limit of 2, the third call in one cycle returns
    // false.
    if (currentTime() != M_impl->M_team_graphic_time) {
        M_impl->M_team_graphic_count = 0;
        M_impl->M_team_graphic_time = currentTime();
    }
    if (M_impl->M_team_graphic_count < M_config.maxTeamGraphicPerCycle()) {
        ++M_impl->M_team_graphic_count;
    } else {
        // Over the limit; the count stays put, so it never wraps.
        return false;
    }

    // The tile is looked up only after the count has gone up, so a missing tile still uses up the
    // budget.
    const TeamGraphic::Map::const_iterator tile = team_graphic.tiles().find(std::make_pair(x, y));
    if (tile == team_graphic.tiles().end()) {
        std::cerr << linePrefix() << M_worldmodel.time() << " ***WARNING*** The xpm tile (" << x
                  << "," << y << ") does not found in the team graphic." << std::endl;
        return false;
    }
    return send(coachTeamGraphicText(x, y, *tile->second));
}

void CoachAgent::parse(const char* msg) {
    // Dispatch on the leading token; each prefix ends in a blank or ')', so no two branches
    // overlap.
    if (startsWith(msg, "(see_global ")) {
        analyzeSeeGlobal(msg);
    } else if (startsWith(msg, "(hear ")) {
        analyzeHear(msg);
    } else if (startsWith(msg, "(think)")) {
        M_impl->M_think_received = true;
    } else if (startsWith(msg, "(change_player_type ")) {
        analyzeChangePlayerType(msg);
    } else if (startsWith(msg, "(clang ")) {
        // not used
    } else if (startsWith(msg, "(player_type ")) {
        analyzePlayerType(msg);
    } else if (startsWith(msg, "(player_param ")) {
        analyzePlayerParam(msg);
    } else if (startsWith(msg, "(server_param ")) {
        analyzeServerParam(msg);
    } else if (startsWith(msg, "(ok ")) {
        analyzeOK(msg);
    } else if (startsWith(msg, "(error ")) {
        analyzeError(msg);
    } else if (startsWith(msg, "(warning ")) {
        analyzeWarning(msg);
    } else if (startsWith(msg, "(score ")) {
        analyzeScore(msg);
    } else if (startsWith(msg, "(init ") || (!sessionBegun() && startsWith(msg, "(reconnect "))) {
        // Before the session a reconnect answers the init as well: a refusal of it.
        analyzeInit(msg);
    } else if (startsWith(msg, "(include ")) {
        analyzeInclude(msg);
    } else {
        std::cerr << linePrefix() << M_worldmodel.time() << " received unsupported Message : ["
                  << printableReply(msg) << "]" << std::endl;
    }
}

void CoachAgent::analyzeError(const char* msg) {
    // Before the session an error answers the init: quoted as the failed-start line quotes it.
    std::cerr << linePrefix() << M_worldmodel.time() << " recv "
              << (sessionBegun() ? printableReply(msg) : quotedReply(msg)) << std::endl;
    // Only the first error before the session fails the start.
    if (!sessionBegun() && !startFailed()) {
        // The server answers a refused init with an error ("(error no_such_team)", ...). Once
        // the start has failed, an error is the answer to the "(bye)" of failStartAtWrongPort.
        failStart(refusedInitReason(msg));
    }
}

void CoachAgent::analyzeWarning(const char* msg) {
    std::cerr << linePrefix() << M_worldmodel.time() << " recv " << printableReply(msg)
              << std::endl;
}

void CoachAgent::analyzeScore(const char* msg) {
    std::cerr << linePrefix() << M_worldmodel.time() << " recv " << printableReply(msg)
              << std::endl;
}

void CoachAgent::analyzeInclude(const char* msg) {
    std::cerr << linePrefix() << M_worldmodel.time() << " recv " << printableReply(msg)
              << std::endl;
}

bool CoachAgent::analyzeCycle(const char* msg, const bool by_see_global) {
    char id[16];
    long cycle = 0;
    // %15s fits the 16-byte id buffer. Both see_global and hear carry the cycle right after their
    // token.
    if (std::sscanf(msg, "(%15s %ld ", id, &cycle) != 2) {
        // This line's own form: no blank after "coach:".
        std::cerr << M_config.teamName() << " coach:" << M_worldmodel.time()
                  << " ***ERROR*** failed to parse time msg=[" << printableReply(msg) << "]"
                  << std::endl;
        return false;
    }
    updateCurrentTime(cycle, by_see_global);
    return true;
}

void CoachAgent::updateCurrentTime(const long cycle, const bool by_see_global) {
    const GameTime previous = currentTime();
    // advanceTime classifies the step; this switch only logs it. The time copied before the call
    // shows what changed.
    switch (advanceTime(cycle, M_impl->M_server_cycle_stopped, by_see_global)) {
        case TimeStep::StoppedStep:
            dlog.addText(
                -1, "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                cycle, currentTime().stopped());
            break;
        case TimeStep::ResumedOutOfOrder:
            // This line's own form: "coach: " without the team name.
            std::cerr << "coach: server cycle stopped mode:"
                      << " previous server time is incorrect?? " << previous << " -> " << cycle
                      << std::endl;
            dlog.addText(-1, "CYCLE %ld-0 -------------------- return from cycle stop", cycle);
            dlog.addText(0x1,
                         "server cycle stopped mode: previous server time is incorrect??  "
                         "(%ld, %ld) -> %ld",
                         previous.cycle(), previous.stopped(), cycle);
            break;
        case TimeStep::Resumed:
            dlog.addText(-1, "CYCLE %ld-0 -------------------- return from cycle stop", cycle);
            break;
        case TimeStep::NewCycle:
            dlog.addText(-1, "CYCLE %ld-0  -------------------------------------------------",
                         cycle);
            break;
        case TimeStep::Unchanged:
        case TimeStep::SameCycle:
            break;
    }
}

void CoachAgent::analyzeSeeGlobal(const char* msg) {
    if (!analyzeCycle(msg, true)) {
        return;
    }
    handleSeeGlobal(msg, M_config.version(), currentTime(), M_impl->M_visual, M_worldmodel,
                    ViewMerge::EachView);
    reportReplacedTeamNames(M_impl->M_visual, linePrefix(), M_worldmodel.time());
}

void CoachAgent::analyzeHear(const char* msg) {
    if (!analyzeCycle(msg, false)) {
        return;
    }
    long cycle = 0;
    char sender[128];
    // %127s fits the sender buffer. A player sender starts with "(p", while the referee appears as
    // a bare word.
    if (std::sscanf(msg, "(hear %ld %127s ", &cycle, sender) != 2) {
        std::cerr << linePrefix() << M_worldmodel.time()
                  << " Error. failed to parse audio sender. [" << printableReply(msg) << std::endl;
        return;
    }
    if (!std::strcmp(sender, "referee")) {
        analyzeHearReferee(msg);
    } else if (startsWith(sender, "(p")) {
        analyzeHearPlayer(msg);
    }
}

void CoachAgent::analyzeHearReferee(const char* msg) {
    long cycle = 0;
    char mode[512];
    // %511[^)] reads the mode up to the closing parenthesis and fits the 512-byte buffer.
    if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, mode) != 2) {
        std::cerr << linePrefix() << M_worldmodel.time() << " ***ERROR*** Failed to scan playmode."
                  << printableReply(msg) << std::endl;
        return;
    }
    // If the mode update is refused, neither the server status nor the world model changes.
    if (!M_impl->M_game_mode.update(mode, currentTime())) {
        return;
    }
    M_impl->updateServerStatus();
    // The early return leaves the world model on its last play mode once the game has ended.
    if (M_impl->M_game_mode.isGameEndMode()) {
        // The server calls "time_up" and then "time_over", often in one drain: one "(bye)".
        sendByeCommand();
        return;
    }
    M_worldmodel.updatePlayMode(M_impl->M_game_mode, currentTime());
}

void CoachAgent::analyzeHearPlayer(const char* msg) {
    if (M_config.hearSay()) {
        M_impl->M_audio.parsePlayerMessage(msg, currentTime());
    }
}

void CoachAgent::analyzeChangePlayerType(const char* msg) {
    // Read as long so that a number beyond int is refused instead of wrapping into range.
    long unum = -1;
    long type = -1;
    // An acknowledgement of our own change ("ok" form) is accepted and nothing is recorded here.
    if (std::sscanf(msg, " ( ok change_player_type %ld %ld ) ", &unum, &type) == 2) {
        return;
    }
    // The two-number form gives our player's new type; the one-number form marks an opponent whose
    // type we do not learn.
    if (std::sscanf(msg, " ( change_player_type %ld %ld ) ", &unum, &type) == 2) {
        if (fitsInt(unum) && fitsInt(type)) {
            M_worldmodel.setPlayerType(M_worldmodel.ourSide(), static_cast<int>(unum),
                                       static_cast<int>(type));
            return;
        }
    } else if (std::sscanf(msg, " ( change_player_type %ld ) ", &unum) == 1) {
        if (fitsInt(unum)) {
            const SideID their_side = (M_worldmodel.ourSide() == LEFT) ? RIGHT : LEFT;
            M_worldmodel.setPlayerType(their_side, static_cast<int>(unum), Hetero_Unknown);
            return;
        }
    }
    // Reached when neither form matches or a number does not fit in an int.
    std::cerr << " ***ERROR*** parse error. " << printableReply(msg) << std::endl;
}

void CoachAgent::analyzePlayerType(const char* msg) { handlePlayerType(msg, M_config.version()); }

void CoachAgent::analyzePlayerParam(const char* msg) { handlePlayerParam(msg, M_config.version()); }

void CoachAgent::analyzeServerParam(const char* msg) {
    handleServerParam(msg, M_config.version());
    // Freeform counts restart with each server parameter message.
    M_worldmodel.initFreeformCount();
    const ServerParam& param = ServerParam::i();
    // Without sync mode, a slow-down of 2 or more scales the wait interval; for example, 10 ms
    // becomes 20 ms. The product is taken in long long.
    if (!param.synchMode() && param.slowDownFactor() >= 2) {
        M_client->setIntervalMSec(static_cast<long>(
            static_cast<long long>(M_config.intervalMSec()) * param.slowDownFactor()));
    }
}

void CoachAgent::analyzeOK(const char* msg) {
    const std::string& head = linePrefix();
    const GameTime& t = M_worldmodel.time();
    if (startsWith(msg, "(ok say)")) {
        // nothing to do
    } else if (startsWith(msg, "(ok team_graphic ")) {
        analyzeOKTeamGraphic(msg);
    } else if (startsWith(msg, "(ok look ")) {
        std::cout << head << t << "recv (ok look ..." << std::endl;
    } else if (startsWith(msg, "(ok check_ball ")) {
        std::cout << head << t << " recv (ok check_ball ..." << std::endl;
    } else if (startsWith(msg, "(ok change_player_type ")) {
        analyzeChangePlayerType(msg);
    } else if (startsWith(msg, "(ok compression ")) {
        int level = 0;
        // Three outcomes: a level we asked for is applied; a reply to compression we never asked
        // for is reported; anything else is a parse error.
        if (readCompressionReply(msg, M_config.compression(), &level)) {
            std::cout << head << t << " set compression level " << level << std::endl;
            M_client->setCompressionLevel(level);
        } else if (!isRequestedCompression(M_config.compression())) {
            std::cerr << head << t << " ***ERROR*** compression was not asked for. "
                      << printableReply(msg) << std::endl;
        } else {
            std::cerr << head << t << " ***ERROR*** parse error. " << printableReply(msg)
                      << std::endl;
        }
    } else if (startsWith(msg, "(ok eye ")) {
        std::cout << head << t << " recv " << printableReply(msg) << std::endl;
    } else if (startsWith(msg, "(ok team_names ")) {
        std::cout << head << t << " recv " << printableReply(msg) << std::endl;
        analyzeTeamNames(msg);
    } else {
        std::cout << head << t << " recv " << printableReply(msg) << std::endl;
    }
}

void CoachAgent::analyzeOKTeamGraphic(const char* msg) {
    // Read as long so that no number wraps into range; only tiles that the largest graphic can
    // hold.
    long x = -1;
    long y = -1;
    // The bounds are checked on the long values, so out-of-range numbers are refused before the
    // casts to int.
    if (std::sscanf(msg, "(ok team_graphic %ld %ld)", &x, &y) == 2 && 0 <= x &&
        x < TeamGraphic::MAX_TILE_COLUMNS && 0 <= y && y < TeamGraphic::MAX_TILE_ROWS) {
        M_team_graphic_ok_set.insert(std::make_pair(static_cast<int>(x), static_cast<int>(y)));
        return;
    }
    std::cout << linePrefix() << M_worldmodel.time() << " recv illegal message. "
              << printableReply(msg) << std::endl;
}

void CoachAgent::analyzeTeamNames(const char* msg) {
    std::string left;
    std::string right;
    const SideID our_side = M_worldmodel.ourSide();
    // The names are read only once our side is known.
    if ((our_side != LEFT && our_side != RIGHT) || !readTeamNamesReply(msg, &left, &right)) {
        return;
    }
    const std::string& ours = M_config.teamName();
    const std::string& named_ours = our_side == LEFT ? left : right;
    const std::string& named_theirs = our_side == LEFT ? right : left;
    // Refused if our side carries a different name, or if the other side carries ours. For
    // example, when we are left "A", left "" with right "A" is refused.
    if ((!named_ours.empty() && named_ours != ours) || named_theirs == ours) {
        std::cerr << linePrefix() << M_worldmodel.time()
                  << " ***WARNING*** ignored team names that contradict our team and side. "
                  << printableReply(msg) << std::endl;
        return;
    }
    // Our own side's name is sure since the init reply; the other side's as the views gave it.
    if (takeTeamNames(left, right, M_impl->M_visual, M_worldmodel) ==
        TeamNames::Reply::ContradictsSeen) {
        std::cerr << linePrefix() << M_worldmodel.time() << ignoredTeamNamesWarning(msg)
                  << std::endl;
    }
}

void CoachAgent::analyzeInit(const char* msg) {
    SideID our_side = NEUTRAL;
    const InitReply reply = readInitReply(msg, &our_side);
    // An accept after the session has begun is checked against the side we hold.
    if (reply == InitReply::OnlineCoach && sessionBegun()) {
        analyzeSecondAccept(msg, our_side);
        return;
    }
    if (reply != InitReply::OnlineCoach || startFailed()) {
        // A bare "(init " refusing the init has nothing to show: the failed-start line says it.
        if (sessionBegun() || !onlyWhiteSpace(msg + std::strlen("(init"))) {
            std::cerr << linePrefix() << M_worldmodel.time()
                      << " received unexpected init message. " << quotedReply(msg) << std::endl;
        }
        if (sessionBegun()) {
            // No answer to our init: the server's port speaks of a session we do not have.
            failSession();
        } else if (startFailed()) {
            // A reply after the one that ended the start (in the same drain), an accept
            // among them: the start stays failed, and its line said why, once.
        } else if (reply != InitReply::NotAccepted) {
            // Any reply other than a refusal came from a port for another kind of client.
            failStartAtWrongPort(reply, InitReply::OnlineCoach, ServerParam::i().onlineCoachPort());
        } else {
            failStart(refusedInitReason(msg));
        }
        return;
    }
    // Order matters: the session begins and the world model learns our side before the team name,
    // log, eye, audio and compression requests that depend on them.
    beginSession();
    M_worldmodel.init(our_side);
    // The server has put our team on that side: views place its players there from now on.
    setKnownTeamName(our_side, M_config.teamName(), M_impl->M_visual, M_worldmodel);

    if (M_config.debug()) {
        openDebugLog();
    }
    if (M_config.useEye()) {
        doEye(true);
    }
    if (M_config.hearSay()) {
        M_impl->M_audio.setTeamName(M_config.teamName());
    }
    if (isRequestedCompression(M_config.compression())) {
        CoachCompressionCommand com(M_config.compression());
        sendCommand(com);
    }
}

void CoachAgent::analyzeSecondAccept(const char* msg, const SideID side) {
    if (side == M_worldmodel.ourSide()) {
        // The same accept again (a datagram sent twice): the session stands as it is.
        std::cerr << linePrefix() << M_worldmodel.time()
                  << " ***WARNING*** ignored a second init reply. " << printableReply(msg)
                  << std::endl;
        return;
    }
    // Our team on the other side: the server contradicts the session it began.
    std::cerr << linePrefix() << M_worldmodel.time() << " received unexpected init message. "
              << quotedReply(msg) << std::endl;
    failSession();
}

void CoachAgent::openDebugLog() {
    // For example, directory "logs", team "T" and extension ".log" give "logs/T-coach.log"; an
    // empty directory gives "./T-coach.log".
    std::string path = M_config.logDir();
    if (path.empty()) {
        path = "./";
    } else if (path.back() != '/') {
        path += '/';
    }
    path += M_config.teamName();
    path += "-coach";
    path += M_config.logExt();
    std::string reason;
    // The logger's own lines (a failed write, a lock it could not take) name the coach too.
    dlog.setLinePrefix(linePrefix());
    if (!dlog.open(path, &reason)) {
        // The session goes on without a log.
        std::cerr << linePrefix() << " Failed to open file [" << printable(path) << "]: " << reason
                  << std::endl;
    }
}

}  // namespace orvik
