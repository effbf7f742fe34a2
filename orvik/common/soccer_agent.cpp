#include "orvik/common/soccer_agent.h"

#include <cassert>

#include "orvik/common/basic_client.h"
#include "orvik/param/cmd_line_parser.h"

namespace orvik {

SoccerAgent::SoccerAgent() : M_client(nullptr), M_start_failed(false) {}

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

}  // namespace orvik
