#include "orvik/common/agent_main.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "orvik/common/basic_client.h"
#include "orvik/common/exit_signals.h"
#include "orvik/common/soccer_agent.h"

namespace orvik {

int runAgentMain(SoccerAgent& agent, int argc, char** argv, void (*handler)(int),
                 const char* source, int line) {
    if (!installExitSignalHandler(handler)) {
        const int err = errno;
        blockExitSignals();
        std::cerr << source << ": " << line
                  << ": could not set signal handler: " << std::strerror(err) << std::endl;
        std::exit(1);
    }

    BasicClient client;

    const bool initialised = agent.init(&client, argc, argv);
    if (initialised) {
        client.run(&agent);
    }
    // From here on a signal stays pending: the client and then the agent are destroyed.
    blockExitSignals();
    return (!initialised || agent.startFailed()) ? 1 : 0;
}

}  // namespace orvik
