/*
 * Runs the trainer client: it connects to the simulator, sends the trainer init, and turns the
 * messages it knows into updates of game time, global view, game mode and world model.
 * handleMessage drains every waiting message through parse, which dispatches by prefix to an
 * analyze method. It then calls action, which runs actionImpl at most once per game time and
 * answers a pending "(think)" with "(done)". Each do method builds one TrainerCommand and hands it
 * to sendCommand, which prints a line for each send. Startup runs in order: initImpl reads
 * options, handleStart connects and sends the init, and analyzeInit begins the session.
 */
#include "orvik/trainer/trainer_agent.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/coach/agent_handlers.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/common/agent_support.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/scan_reader.h"
#include "orvik/common/server_param.h"
#include "orvik/common/team_names.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/param_map.h"
#include "orvik/trainer/trainer_command.h"

namespace orvik {

// The agent's private state.
class TrainerAgentImpl {
  public:
    // Set by parse on "(think)" and cleared by action once "(done)" is sent. While it is set,
    // handleMessage acts even in synch mode.
    bool M_think_received;
    // Starts true and is refreshed from M_game_mode after each accepted referee play mode.
    // advanceTime uses it to decide how the cycle counts.
    bool M_server_cycle_stopped;
    // Compared with currentTime() in handleMessage and action, so that actionImpl runs at most
    // once per game time.
    GameTime M_last_action_time;
    GameMode M_game_mode;
    // Filled by handleSeeGlobal from each "(see_global" and exposed read-only through
    // visualSensor().
    GlobalVisualSensor M_visual;
    // Grows only in takeNameToAsk, which refuses duplicates and stops at MAX_NAMES_ASKED. Nothing
    // in this file clears it.
    std::vector<std::string> M_names_asked;  //!< teams whose side was asked of the server

    //! The most team names the trainer asks the server about in one session: a real match
    //! has two, and a hostile server may send endless new names.
    static constexpr std::size_t MAX_NAMES_ASKED = 8;

    TrainerAgentImpl()
        : M_think_received(false),
          M_server_cycle_stopped(true),
          M_last_action_time(-1, 0),
          M_game_mode(),
          M_visual(),
          M_names_asked() {}

    // Called after each play-mode change accepted in analyzeHearReferee.
    void updateServerStatus() { M_server_cycle_stopped = M_game_mode.isServerCycleStoppedMode(); }

    // True when the last view showed a team of no side that has not been asked about yet; the
    // name is then taken as asked.
    bool takeNameToAsk() {
        // Once eight names are recorded, even a new name gets no request.
        if (!M_visual.hasUnsidedTeam() || M_names_asked.size() >= MAX_NAMES_ASKED) {
            return false;
        }
        const std::string& name = M_visual.unsidedTeamName();
        // A view that shows the unsided team "A" twice gives true the first time and false the
        // second, so at most one "(team_names)" request goes out per name.
        if (std::find(M_names_asked.begin(), M_names_asked.end(), name) != M_names_asked.end()) {
            return false;
        }
        M_names_asked.push_back(name);
        return true;
    }
};

namespace {

// The standard-output line of a command's send: "OK send command [...]" (none for "(done)",
// sent every step) or "failed to send command [...]".
void printSendLine(const std::string& command, const bool sent) {
    // A failure is printed even for "(done)". Only the success line of "(done)" is suppressed.
    if (!sent) {
        std::cout << "failed to send command [" << printable(command) << "]" << std::endl;
    } else if (command != "(done)") {
        std::cout << "OK send command [" << printable(command) << "]" << std::endl;
    }
}

}  // namespace

// The world model starts on the NEUTRAL side and owns its audio memory through the shared pointer.
TrainerAgent::TrainerAgent()
    : SoccerAgent(), M_impl(new TrainerAgentImpl), M_config(), M_worldmodel() {
    M_worldmodel.init(NEUTRAL);
    boost::shared_ptr<AudioMemory> audio(new AudioMemory);
    M_worldmodel.setAudioMemory(audio);
}

TrainerAgent::~TrainerAgent() {}

const GlobalVisualSensor& TrainerAgent::visualSensor() const { return M_impl->M_visual; }

// The param map is built from M_config before options are read, so reading the options fills
// M_config. Any failed step returns false before setServer runs.
bool TrainerAgent::initImpl(CmdLineParser& cmd_parser) {
    ParamMap trainer_param_map("Trainer options");
    M_config.createParamMap(trainer_param_map);
    if (!readAgentOptions(cmd_parser, "trainer-config", "specifies trainer config file.",
                          trainer_param_map)) {
        return false;
    }

    if (!checkAgentOptions(M_config.version(), M_config.teamName(), "trainer")) {
        return false;
    }
    setServer("trainer: ", M_config.host(), M_config.port(), M_config.serverWaitSeconds());
    return true;
}

// The interval limit is set before connecting, so even the first wait stays under the silence
// limit. The result reports whether the server is still alive after the init was sent.
bool TrainerAgent::handleStart() {
    if (!M_client) {
        return false;
    }
    if (M_config.host().empty()) {
        std::cerr << linePrefix() << "***ERROR*** server host name is empty" << std::endl;
        abandonStart();
        return false;
    }
    // No wait may outlast the silence limit, whatever step length the server announces.
    M_client->setIntervalLimitMSec(silenceLimitMSec());
    const long interval = ServerParam::i().simulatorStep();
    // At this point simulatorStep comes from whatever ServerParam already holds. analyzeInit
    // resets the interval once the session begins.
    if (!M_client->connectTo(M_config.host().c_str(), M_config.port(), interval)) {
        std::cerr << linePrefix() << "***ERROR*** failed to connect." << std::endl;
        failStart("the connection failed");
        return false;
    }
    sendInitCommand();
    return M_client->isServerAlive();
}

// Every waiting datagram is parsed before acting, so action sees the newest time and view rather
// than one per message.
void TrainerAgent::handleMessage() {
    if (!M_client) {
        std::cerr << "TrainerAgent::handleMessage(). Client is not registered." << std::endl;
        return;
    }

    while (M_client->recvMessage() > 0) {
        parse(M_client->message());
    }

    if (M_impl->M_think_received) {
        action();
        return;
    }

    // In synch mode only "(think)" triggers action.
    if (ServerParam::i().synchMode()) {
        return;
    }

    // Otherwise act once the view for the current cycle has arrived. For example, a hear at cycle
    // 10 before the see_global of cycle 10 does not trigger action, but the see_global does.
    if (M_impl->M_last_action_time != currentTime() && M_impl->M_visual.time() == currentTime()) {
        action();
    }
}

// The timeout count is unused. Only the waited time feeds the silence check.
void TrainerAgent::handleTimeout(const int /*timeout_count*/, const int waited_msec) {
    if (!M_client) {
        std::cerr << "TrainerAgent::handleTimeout(). Client is not registered." << std::endl;
        return;
    }
    checkSilence(waited_msec, false);
}

// The trainer registers no farewell: its end of the session only clears the alive flag.
void TrainerAgent::handleExit() { sendByeCommand(); }

// A Stopped send returns without any line. A Failed send prints the failure line and then fails
// the start.
void TrainerAgent::sendInitCommand() {
    if (!M_client->isServerAlive()) {
        std::cerr << linePrefix() << "server is not alive" << std::endl;
        return;
    }
    std::ostringstream os;
    TrainerInitCommand(M_config.version()).toStr(os);
    const std::string init = os.str();
    // Not after an exit signal; the lines below come with the signals let in again.
    const InitSend sent = sendInitUnlessStopped(init);
    if (sent == InitSend::Stopped) {
        return;
    }
    printSendLine(init, sent == InitSend::Sent);
    if (sent == InitSend::Failed) {
        std::cerr << linePrefix() << "Failed to init...\nExit." << std::endl;
        failStart("the init could not be sent");
        return;
    }
    std::cerr << linePrefix() << "send init" << std::endl;
}

// actionImpl runs first so its commands reach the server before "(done)". "(done)" is sent for
// each pending think, even when actionImpl already ran this cycle.
void TrainerAgent::action() {
    if (M_impl->M_last_action_time != currentTime()) {
        actionImpl();
        M_impl->M_last_action_time = currentTime();
    }
    if (M_impl->M_think_received) {
        TrainerDoneCommand com;
        sendCommand(com);
        M_impl->M_think_received = false;
    }
}

// An empty command string is neither sent nor printed. Without a client, the command counts as
// failed and prints the failure line.
bool TrainerAgent::sendCommand(const TrainerCommand& command) {
    std::ostringstream os;
    command.toStr(os);
    const std::string str = os.str();
    if (str.empty()) {
        return false;
    }
    const bool sent = M_client && M_client->sendMessage(str.c_str()) > 0;
    printSendLine(str, sent);
    return sent;
}

// Each do method below builds one command and returns sendCommand's result.
bool TrainerAgent::doSay(const std::string& message) {
    TrainerSayCommand com(message);
    return sendCommand(com);
}

bool TrainerAgent::doChangePlayerType(const std::string& team_name, const int unum,
                                      const int type) {
    TrainerChangePlayerTypeCommand com(team_name, unum, type);
    return sendCommand(com);
}

bool TrainerAgent::doChangeMode(const PlayMode mode) {
    TrainerChangeModeCommand com(mode);
    return sendCommand(com);
}

bool TrainerAgent::doRecover() {
    TrainerRecoverCommand com;
    return sendCommand(com);
}

bool TrainerAgent::doMovePlayer(const std::string& team_name, const int unum, const Vector2D& pos,
                                const AngleDeg& body) {
    TrainerMovePlayerCommand com(team_name, unum, pos, body);
    return sendCommand(com);
}

bool TrainerAgent::doMovePlayer(const std::string& team_name, const int unum, const Vector2D& pos) {
    TrainerMovePlayerCommand com(team_name, unum, pos);
    return sendCommand(com);
}

bool TrainerAgent::doMoveBall(const Vector2D& pos, const Vector2D& vel) {
    TrainerMoveBallCommand com(pos, vel);
    return sendCommand(com);
}

bool TrainerAgent::doKickOff() {
    TrainerKickOffCommand com;
    return sendCommand(com);
}

bool TrainerAgent::doEar(const bool on) {
    TrainerEarCommand com(on);
    return sendCommand(com);
}

bool TrainerAgent::doEye(const bool on) {
    TrainerEyeCommand com(on);
    return sendCommand(com);
}

// analyzeSeeGlobal sends this for a team of unknown side. The answer comes back as "(ok
// team_names" and goes to analyzeTeamNames.
bool TrainerAgent::doTeamNames() {
    TrainerTeamNamesCommand com;
    return sendCommand(com);
}

bool TrainerAgent::doLook() {
    TrainerLookCommand com;
    return sendCommand(com);
}

bool TrainerAgent::doCheckBall() {
    TrainerCheckBallCommand com;
    return sendCommand(com);
}

// The first matching prefix wins. "(think)" is matched whole, the others by their leading word and
// a blank.
void TrainerAgent::parse(const char* msg) {
    if (startsWith(msg, "(see_global ")) {
        analyzeSeeGlobal(msg);
    } else if (startsWith(msg, "(hear ")) {
        analyzeHear(msg);
    } else if (startsWith(msg, "(think)")) {
        M_impl->M_think_received = true;
    } else if (startsWith(msg, "(change_player_type ")) {
        analyzeChangePlayerType(msg);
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
        std::cerr << linePrefix() << currentTime() << " recv score " << printableReply(msg)
                  << std::endl;
    } else if (startsWith(msg, "(init ") || startsWith(msg, "(reconnect ")) {
        analyzeInit(msg);
    } else {
        // This line's own form: no blank after "trainer:".
        std::cerr << "trainer:" << currentTime() << " received unsupported Message : ["
                  << printableReply(msg) << "]" << std::endl;
    }
}

// The three forms try, in order, "(see_global 123" and "(hear 123" (id takes the word), then
// "(hear (online_coach_left) 123", then "(hear referee 123". A form whose %ld meets a name yields
// 1, not 2, so the next form is tried.
bool TrainerAgent::analyzeCycle(const char* msg, const bool by_see_global) {
    char id[128];
    long cycle = 0;
    if (std::sscanf(msg, "(%127s %ld ", id, &cycle) != 2 &&
        std::sscanf(msg, "(hear (%127[^()]) %ld ", id, &cycle) != 2 &&
        std::sscanf(msg, "(hear %127s %ld ", id, &cycle) != 2) {
        std::cerr << linePrefix() << "time parse error msg=[" << printableReply(msg) << "]"
                  << std::endl;
        return false;
    }
    // The time is only updated when a cycle was read.
    updateCurrentTime(cycle, by_see_global);
    return true;
}

// The previous time is kept before advancing, so the warning can show the jump it complains about.
void TrainerAgent::updateCurrentTime(const long cycle, const bool by_see_global) {
    const GameTime previous = currentTime();
    if (advanceTime(cycle, M_impl->M_server_cycle_stopped, by_see_global) ==
        TimeStep::ResumedOutOfOrder) {
        std::cerr << linePrefix() << "server cycle stopped mode:"
                  << " previous server time is incorrect?? " << previous << " -> " << cycle
                  << std::endl;
    }
}

// The time is updated first, so the view is stamped with its own cycle.
void TrainerAgent::analyzeSeeGlobal(const char* msg) {
    if (!analyzeCycle(msg, true)) {
        return;
    }
    handleSeeGlobal(msg, M_config.version(), currentTime(), M_impl->M_visual, M_worldmodel,
                    ViewMerge::OncePerTime);
    reportReplacedTeamNames(M_impl->M_visual, linePrefix(), currentTime());
    // One view cannot tell the side of a team alone on the field: the server's list of teams
    // can, whether or not their players are on the field.
    if (M_impl->takeNameToAsk()) {
        doTeamNames();
    }
}

// The cycle must parse before the sender is read. The four forms accept the cycle either before or
// after a plain or parenthesized sender, and only "referee" goes further.
void TrainerAgent::analyzeHear(const char* msg) {
    if (!analyzeCycle(msg, false)) {
        return;
    }
    long cycle = 0;
    char sender[128];
    if (std::sscanf(msg, "(hear %ld (%127[^()]) ", &cycle, sender) != 2 &&
        std::sscanf(msg, "(hear %ld %127s ", &cycle, sender) != 2 &&
        std::sscanf(msg, "(hear (%127[^()]) %ld ", sender, &cycle) != 2 &&
        std::sscanf(msg, "(hear %127s %ld ", sender, &cycle) != 2) {
        std::cerr << linePrefix() << currentTime()
                  << " *** ERROR *** failed to parse hear sender. [" << printableReply(msg)
                  << std::endl;
        return;
    }
    if (!std::strcmp(sender, "referee")) {
        analyzeHearReferee(msg);
    }
}

// Given "(hear 123 referee play_on)", mode reads "play_on", stopping at the closing parenthesis.
// When update reports false, nothing else changes.
void TrainerAgent::analyzeHearReferee(const char* msg) {
    long cycle = 0;
    char mode[512];
    if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, mode) != 2 &&
        std::sscanf(msg, "(hear referee %ld %511[^)]", &cycle, mode) != 2) {
        std::cerr << linePrefix() << currentTime() << " playmode scan error. "
                  << printableReply(msg) << std::endl;
        return;
    }
    if (!M_impl->M_game_mode.update(mode, currentTime())) {
        return;
    }
    M_impl->updateServerStatus();
    // At game end the trainer says bye, and the world model is not told of the final mode.
    if (M_impl->M_game_mode.isGameEndMode()) {
        sendByeCommand();
        return;
    }
    M_worldmodel.updatePlayMode(M_impl->M_game_mode, currentTime());
}

// A repeated accept once the session is running is only warned about.
void TrainerAgent::analyzeInit(const char* msg) {
    const InitReply reply = readInitReply(msg, nullptr);
    if (reply == InitReply::Trainer && sessionBegun()) {
        // The same accept again (a datagram sent twice): the session stands as it is.
        std::cerr << linePrefix() << currentTime() << " ***WARNING*** ignored a second init reply. "
                  << printableReply(msg) << std::endl;
        return;
    }
    // Any other reply, or any reply after a failed start, fails. The branches keep a single
    // reason: a running session fails as a whole, an earlier failure stays as it is, a reply meant
    // for another client kind means the wrong port, and a refusal gives its reason.
    if (reply != InitReply::Trainer || startFailed()) {
        std::cerr << linePrefix() << "Failed to init trainer.. init reply message=["
                  << quotedReply(msg) << "]" << std::endl;
        if (sessionBegun()) {
            // No answer to our init: the server's port speaks of a session we do not have.
            failSession();
        } else if (startFailed()) {
            // A reply after the one that ended the start (in the same drain), an accept
            // among them: the start stays failed, and its line said why, once.
        } else if (reply != InitReply::NotAccepted) {
            failStartAtWrongPort(reply, InitReply::Trainer, ServerParam::i().trainerPort());
        } else {
            failStart(refusedInitReason(msg));
        }
        return;
    }
    // Eye, ear and compression requests are sent only after the session has begun.
    beginSession();
    if (M_config.useEye()) {
        doEye(true);
    }
    if (M_config.useEar()) {
        doEar(true);
    }
    if (isRequestedCompression(M_config.compression())) {
        TrainerCompressionCommand com(M_config.compression());
        sendCommand(com);
    }
    // From now on, waits follow the step length the server announced.
    M_client->setIntervalMSec(ServerParam::i().simulatorStep());
}

void TrainerAgent::analyzeOK(const char* msg) {
    const GameTime& t = currentTime();
    // Each branch only logs, except compression, team names and type changes.
    if (startsWith(msg, "(ok look ")) {
        std::cout << linePrefix() << t << " recv (ok look ..." << std::endl;
    } else if (startsWith(msg, "(ok check_ball ")) {
        std::cout << linePrefix() << t << " recv (ok check_ball ..." << std::endl;
    } else if (startsWith(msg, "(ok compression ")) {
        int level = 0;
        // Only a reply that matches the requested compression changes the client's level.
        if (readCompressionReply(msg, M_config.compression(), &level)) {
            std::cerr << linePrefix() << t << " set compression level " << level << std::endl;
            M_client->setCompressionLevel(level);
        } else if (!isRequestedCompression(M_config.compression())) {
            std::cerr << linePrefix() << t << " ***ERROR*** compression was not asked for. "
                      << printableReply(msg) << std::endl;
        } else {
            std::cerr << linePrefix() << t << " ***ERROR*** parse error. " << printableReply(msg)
                      << std::endl;
        }
    } else if (startsWith(msg, "(ok eye ") || startsWith(msg, "(ok ear ")) {
        std::cout << linePrefix() << t << " recv " << printableReply(msg) << std::endl;
    } else if (startsWith(msg, "(ok team_names") &&
               (msg[14] == ')' || ScanReader::isSpace(msg[14]) || msg[14] == '(')) {
        analyzeTeamNames(msg);
    } else if (startsWith(msg, "(ok change_player_type ")) {
        // The server acknowledges the trainer's own type change in this form; it is the
        // only type-change notice a trainer receives.
        std::cout << linePrefix() << t << " recv " << printableReply(msg) << std::endl;
        analyzeChangePlayerType(msg);
    } else {
        std::cout << linePrefix() << t << " recv " << printableReply(msg) << std::endl;
    }
}

void TrainerAgent::analyzeTeamNames(const char* msg) {
    std::cout << linePrefix() << currentTime() << " recv " << printableReply(msg) << std::endl;
    std::string left;
    std::string right;
    if (!readTeamNamesReply(msg, &left, &right)) {
        std::cerr << linePrefix() << currentTime() << " ***ERROR*** parse error. "
                  << printableReply(msg) << std::endl;
    } else if (takeTeamNames(left, right, M_impl->M_visual, M_worldmodel) ==
               TeamNames::Reply::ContradictsSeen) {
        // A reply that contradicts the seen sides is reported and otherwise ignored.
        std::cerr << linePrefix() << currentTime() << ignoredTeamNamesWarning(msg) << std::endl;
    }
}

void TrainerAgent::analyzeServerParam(const char* msg) {
    handleServerParam(msg, M_config.version());
    const ServerParam& param = ServerParam::i();
    // With step 100 and slow-down factor 2, waits become 200 ms. Without slow-down the interval
    // set at init stays.
    if (!param.synchMode() && param.slowDownFactor() >= 2) {
        const long interval = static_cast<long>(param.simulatorStep()) * param.slowDownFactor();
        M_client->setIntervalMSec(interval);
    }
}

void TrainerAgent::analyzePlayerParam(const char* msg) {
    handlePlayerParam(msg, M_config.version());
}

void TrainerAgent::analyzePlayerType(const char* msg) { handlePlayerType(msg, M_config.version()); }

void TrainerAgent::analyzeChangePlayerType(const char* msg) {
    char team_name[32];
    long unum = -1;
    long type = -1;
    // Blanks in the format match any run of white space, including none. "(ok change_player_type A
    // 3 5)" gives team "A", unum 3, type 5. A name is at most 31 characters, and negative or
    // non-int numbers are rejected.
    if (std::sscanf(msg, " ( ok change_player_type %31[^ ] %ld %ld )", team_name, &unum, &type) !=
            3 ||
        unum < 0 || type < 0 || !fitsInt(unum) || !fitsInt(type)) {
        std::cerr << linePrefix() << currentTime() << " ***ERROR*** parse error. "
                  << printableReply(msg) << std::endl;
        return;
    }
    const std::string name(team_name);
    const int player_unum = static_cast<int>(unum);
    const int player_type = static_cast<int>(type);
    // A name that matches neither side fills the first unnamed side. When both sides are named and
    // differ from it, the change is dropped.
    if (name == M_worldmodel.teamNameLeft()) {
        M_worldmodel.setPlayerType(LEFT, player_unum, player_type);
    } else if (name == M_worldmodel.teamNameRight()) {
        M_worldmodel.setPlayerType(RIGHT, player_unum, player_type);
    } else if (M_worldmodel.teamNameLeft().empty()) {
        M_worldmodel.setTeamName(LEFT, name);
        M_worldmodel.setPlayerType(LEFT, player_unum, player_type);
    } else if (M_worldmodel.teamNameRight().empty()) {
        M_worldmodel.setTeamName(RIGHT, name);
        M_worldmodel.setPlayerType(RIGHT, player_unum, player_type);
    }
}

void TrainerAgent::analyzeError(const char* msg) {
    // Before the session an error answers the init: quoted as the failed-start line quotes it.
    std::cerr << linePrefix() << currentTime() << " recv "
              << (sessionBegun() ? printableReply(msg) : quotedReply(msg)) << std::endl;
    // Before the session has begun, the only thing sent is the init, so an error refuses it. After
    // a failed start, the error is the answer to the "(bye)" sent for a wrong port, and failStart
    // is not called again.
    if (!sessionBegun() && !startFailed()) {
        // Only the init has been sent: the server refused it
        // ("(error connected_offline_coach_without_coach_mode)", ...). Once the start has
        // failed, an error is the answer to the "(bye)" of failStartAtWrongPort.
        failStart(refusedInitReason(msg));
    }
}

void TrainerAgent::analyzeWarning(const char* msg) {
    // Warnings are only logged. They change no state.
    std::cerr << linePrefix() << currentTime() << " recv " << printableReply(msg) << std::endl;
}

}  // namespace orvik
