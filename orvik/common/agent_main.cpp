#include "orvik/common/agent_main.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "orvik/common/basic_client.h"
#include "orvik/common/exit_signals.h"
#include "orvik/common/soccer_agent.h"

namespace orvik {

namespace {

void finalizeAgent(void* agent) { static_cast<SoccerAgent*>(agent)->finalize(); }

}  // namespace

int runAgentMain(SoccerAgent& agent, int argc, char** argv, const char* killed_line,
                 const char* source, int line) {
    if (!installExitSignalRecorder(killed_line)) {
        const int err = errno;
        std::cerr << source << ": " << line
                  << ": could not set signal handler: " << std::strerror(err) << std::endl;
        std::exit(1);
    }

    BasicClient client;
    // The watchdog's end says goodbye for a session that is still alive; removed before the
    // client goes.
    setExitSignalFarewell(&finalizeAgent, &agent);

    const bool initialised = agent.init(&client, argc, argv);
    // A signal during the options is not followed by a connection.
    if (initialised && recordedExitSignal() == 0) {
        client.run(&agent);
    }
    setExitSignalFarewell(nullptr, nullptr);
    // A signal that came outside the loop's checks (before the loop, or after its last one) is
    // not lost: it still ends with status 1. The loop has reported one it saw.
    if (recordedExitSignal() != 0) {
        reportExitSignal();
        return 1;
    }
    return (!initialised || agent.startFailed() || agent.sessionFailed()) ? 1 : 0;
}

}  // namespace orvik
