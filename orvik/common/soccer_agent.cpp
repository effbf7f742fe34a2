#include "orvik/common/soccer_agent.h"

#include <cassert>
#include <cerrno>
#include <iostream>

#include "orvik/common/basic_client.h"
#include "orvik/common/exit_signals.h"
#include "orvik/common/system_error.h"
#include "orvik/param/cmd_line_parser.h"

namespace orvik {

SoccerAgent::SoccerAgent()
    : M_client(nullptr),
      M_current_time(0, 0),
      M_session_begun(false),
      M_start_failed(false),
      M_session_failed(false),
      M_line_prefix(),
      M_server_host(),
      M_server_port(0),
      M_server_wait_seconds(0) {}

SoccerAgent::~SoccerAgent() {}

bool SoccerAgent::init(BasicClient* client, int argc, const char* const* argv) {
    assert(client);
    M_client = client;

    CmdLineParser cmd_parser(argc, argv);
    if (!initImpl(cmd_parser)) {
        M_client->setServerAlive(false);
        return false;
    }
    return true;
}

void SoccerAgent::setServer(const std::string& line_prefix, const std::string& host, const int port,
                            const int server_wait_seconds) {
    M_line_prefix = line_prefix;
    M_server_host = host;
    M_server_port = port;
    M_server_wait_seconds = server_wait_seconds;
}

void SoccerAgent::abandonStart() {
    if (M_client) {
        M_client->setServerAlive(false);
    }
    M_start_failed = true;
}

SoccerAgent::InitSend SoccerAgent::sendInitUnlessStopped(const std::string& init) {
    int sent = 0;
    int send_errno = 0;
    {
        // Held from the check through the send: a signal between the two would be recorded
        // with the init still to go. Only the datagram goes out under the hold; its failure's
        // line waits for the signals to be let in, since standard error may block.
        ExitSignalGuard guard;
        if (recordedExitSignal() != 0) {
            abandonStart();
            return InitSend::Stopped;
        }
        if (M_client) {
            sent = M_client->sendMessageQuietly(init.c_str());
            send_errno = errno;
        }
        // No init went out, so no farewell is owed: a hard end while the lines below wait
        // says none.
        if (sent <= 0) {
            abandonStart();
        }
    }
    if (sent > 0) {
        return InitSend::Sent;
    }
    if (sent < 0) {
        errno = send_errno;
        printSystemError("sendto");
    }
    return InitSend::Failed;
}

void SoccerAgent::failStart(const std::string& reason) {
    std::cerr << M_line_prefix << "***ERROR*** "
              << noSessionMessage(M_server_host, M_server_port, reason) << std::endl;
    abandonStart();
}

void SoccerAgent::failStartAtWrongPort(const InitReply answered, const InitReply own,
                                       const int own_port) {
    if (M_client) {
        // "(bye)", whatever farewell the agent registered: a player's port takes it as the
        // client's leaving. The real server's trainer port answers it with an error instead;
        // that answer must find the program's port closed, for the server then lets its
        // trainer go: the socket is closed at once, not when the program has ended.
        M_client->setFarewellMessage("(bye)");
        sendByeCommand();
        M_client->closeConnection();
    }
    failStart(wrongPortReason(answered, own, own_port));
}

void SoccerAgent::failSession() {
    if (M_session_begun && sendByeCommand()) {
        M_session_failed = true;
    }
}

long long SoccerAgent::silenceLimitMSec() const { return secondsToMSec(M_server_wait_seconds); }

SoccerAgent::Silence SoccerAgent::checkSilence(const int waited_msec, const bool pings) {
    const long long limit_msec = silenceLimitMSec();
    if (waited_msec <= limit_msec) {
        return Silence::Waiting;
    }
    if (pings && waited_msec <= 2 * limit_msec) {
        return Silence::Ping;
    }
    if (!M_session_begun) {
        // The wait it really made: twice the limit when it pinged.
        const long long waited_seconds = (pings ? 2LL : 1LL) * M_server_wait_seconds;
        failStart("no answer to the init within " + std::to_string(waited_seconds) +
                  (waited_seconds == 1 ? " second" : " seconds"));
    }
    if (M_client) {
        M_client->setServerAlive(false);
    }
    return Silence::Ended;
}

bool SoccerAgent::sendByeCommand() {
    // Reads and clears the alive flag and sends a datagram framed in advance, with the exit
    // signals held back: nothing here allocates or takes a lock, and no signal comes between
    // the flag and the datagram.
    ExitSignalGuard guard;
    if (!M_client || !M_client->isServerAlive()) {
        return false;
    }
    M_client->setServerAlive(false);
    M_client->sendFarewellMessage();
    return true;
}

}  // namespace orvik
