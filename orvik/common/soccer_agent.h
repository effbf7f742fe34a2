#ifndef ORVIK_COMMON_SOCCER_AGENT_H
#define ORVIK_COMMON_SOCCER_AGENT_H

#include <string>

#include "orvik/common/agent_support.h"
#include "orvik/game_time.h"

namespace orvik {

class BasicClient;
class CmdLineParser;

// The agent that BasicClient's event loop drives, with the connection rules both agents share:
// the failed start, the silence limit, one farewell, and the current time.
class SoccerAgent {
  protected:
    // Not owned; null until init.
    BasicClient* M_client;

  private:
    GameTime M_current_time;
    bool M_session_begun;
    bool M_start_failed;
    bool M_session_failed;
    // Set by setServer: the head of the agent's lines and the server it names.
    std::string M_line_prefix;
    std::string M_server_host;
    int M_server_port;
    int M_server_wait_seconds;

    SoccerAgent(const SoccerAgent&) = delete;
    SoccerAgent& operator=(const SoccerAgent&) = delete;

  public:
    SoccerAgent();
    virtual ~SoccerAgent();

    // Stores the client and runs initImpl over the command line; false also clears the
    // client's alive flag.
    bool init(BasicClient* client, int argc, const char* const* argv);

    // The server time as the agent counts it (see advanceTime); (0, 0) at start.
    const GameTime& currentTime() const { return M_current_time; }

    // True once the server accepted the init (see beginSession).
    bool sessionBegun() const { return M_session_begun; }

    // True once the session with the server could not begin: no connection, the init refused,
    // or never answered within the wait limit. The program then ends with status 1; a session
    // that began and ended (game over, the server gone silent) is not a failure.
    bool startFailed() const { return M_start_failed; }

    // True once a session that had begun was ended by failSession: the server said what no
    // session holds. The program then ends with status 1 as well.
    bool sessionFailed() const { return M_session_failed; }

    // sendByeCommand for callers outside the agent (the program's end, tests).
    void finalize() { sendByeCommand(); }

    // The head of the agent's lines given to setServer ("Orcas coach: "); empty before.
    const std::string& linePrefix() const { return M_line_prefix; }

  protected:
    // The agent's own option handling; false stops the program.
    virtual bool initImpl(CmdLineParser& cmd_parser) = 0;
    // Connects and greets the server; false skips the loop.
    virtual bool handleStart() = 0;
    // The socket is readable.
    virtual void handleMessage() = 0;
    // A wait ended without data: the consecutive timeouts and the sum of their intervals.
    virtual void handleTimeout(const int timeout_count, const int waited_msec) = 0;
    // Called once when the loop has ended.
    virtual void handleExit() = 0;

    // Names the agent (line_prefix heads its lines, "trainer: ") and the server for the lines
    // of a failed start, and sets the silence limit. initImpl calls this once the options are
    // read.
    void setServer(const std::string& line_prefix, const std::string& host, const int port,
                   const int server_wait_seconds);

    // Ends a start that never became a session: clears the alive flag and marks the failure
    // (see startFailed). abandonStart prints nothing (the agent has said why); failStart first
    // prints "<prefix>***ERROR*** no session with the server at host H port P: " and reason.
    void abandonStart();
    void failStart(const std::string& reason);

    // What sendInitUnlessStopped did.
    enum class InitSend {
        Stopped,  // an exit signal had come: no init went out, and the start is abandoned
        Sent,     // the init went out
        Failed,   // the client could not send it (its line says why); the start is abandoned,
                  // for the agent's failStart to say so
    };

    // The start's last step: the init (a whole message, framed as the client frames any) goes
    // out unless an exit signal has come (one during the name lookup, say), since the server
    // would hold a client for a program that is leaving; after a signal the start is abandoned,
    // for the orderly end to follow. The check and the send are one step, with the exit signals
    // held back (ExitSignalGuard): a signal that comes meanwhile is let in once the init has
    // gone, and the orderly end that follows says the farewell. Under the hold only the
    // datagram is sent (BasicClient::sendMessageQuietly); a failed send's line ("sendto: " and
    // the reason) is printed once the signals are let in again, so that a standard error that
    // blocks cannot keep them out. It prints nothing else, and the agent prints its own lines
    // after it.
    InitSend sendInitUnlessStopped(const std::string& init);

    // Ends a start whose init a port for another kind of client accepted (answered, see
    // readInitReply; own is the agent's kind and own_port the port it should have used): the
    // server holds a client of that kind for us now, so "(bye)" goes to the port that accepted
    // (the adopted reply port), once, as the farewell; then failStart with wrongPortReason.
    void failStartAtWrongPort(const InitReply answered, const InitReply own, const int own_port);

    // The server accepted the init: from then on silence ends the session, not the start.
    void beginSession() { M_session_begun = true; }

    // Ends a session that has begun as a failure (see sessionFailed), the agent having said
    // why: the farewell goes out through sendByeCommand, so it is said once. A session that has
    // already ended (the game over, the server gone silent) stays as it ended.
    void failSession();

    // The "server_wait_seconds" given to setServer, in milliseconds; the agents cap the
    // client's waits at it (BasicClient::setIntervalLimitMSec).
    long long silenceLimitMSec() const;

    // What a wait of waited_msec without a datagram from the server means (checkSilence).
    enum class Silence {
        Waiting,  // within the limit
        Ping,     // beyond the limit, within twice the limit, with pings: ask the server
        Ended,    // the session is over (a start that was never answered has failed)
    };
    // The silence rule: beyond the limit the alive flag is cleared, and a start that was never
    // answered fails with "no answer to the init within W seconds" ("1 second" for one). With
    // pings the agent asks the server for a sign of life first: every wait beyond the limit and
    // within twice the limit gives Ping, and W in the line is twice the limit.
    Silence checkSilence(const int waited_msec, const bool pings);

    // Ends the session at most once: when the client is alive, clears the flag and sends the
    // farewell the agent registered (BasicClient::setFarewellMessage; none, nothing sent).
    // True when this call ended the session. Async-signal-safe, and never cut in two by an exit
    // signal (ExitSignalGuard).
    bool sendByeCommand();

    // Moves the current time by the cycle of a message (advanceAgentTime).
    TimeStep advanceTime(const long cycle, const bool clock_stopped, const bool by_see_global) {
        return advanceAgentTime(&M_current_time, cycle, clock_stopped, by_see_global);
    }

    friend class BasicClient;
};

}  // namespace orvik

#endif
