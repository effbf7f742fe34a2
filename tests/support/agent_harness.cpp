#include "support/agent_harness.h"

namespace orvik_test {

std::vector<std::string> agentCommandLine(const char* program, const StandInServer& server,
                                          const std::vector<std::string>& options) {
    std::vector<std::string> args = {program, "-h", "127.0.0.1", "-p",
                                     std::to_string(server.port())};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

}  // namespace orvik_test
