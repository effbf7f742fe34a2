// A test helper, not a team: puts a team of minimal players (tests/support/test_team.h) on a
// soccer server's field, so that the coach or the trainer can be tried by hand without a team of
// one's own. Its players only place themselves and stay alive. It ends when the referee ends the
// game, or on SIGINT or SIGTERM.
//
//     test_team TEAM [--host HOST] [--port PORT] [--players N]

#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "support/test_team.h"

namespace {

int usage() {
    std::cerr << "usage: test_team TEAM [--host HOST] [--port PORT] [--players N]\n"
                 "  (defaults: --host localhost --port 6000 --players 11)"
              << std::endl;
    return 2;
}

// The number in text when all of it is one within [low, high]; -1 otherwise.
int number(const std::string& text, int low, int high) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return (!text.empty() && *end == '\0' && value >= low && value <= high)
               ? static_cast<int>(value)
               : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string team;
    std::string host = "localhost";
    int port = 6000;
    int players = orvik_test::TestTeam::kMaxPlayers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--host" && has_value) {
            host = argv[++i];
        } else if (arg == "--port" && has_value) {
            port = number(argv[++i], 1, 65535);
        } else if (arg == "--players" && has_value) {
            players = number(argv[++i], 1, orvik_test::TestTeam::kMaxPlayers);
        } else if (team.empty() && !arg.empty() && arg[0] != '-') {
            team = arg;
        } else {
            return usage();
        }
    }
    if (team.empty() || port < 0 || players < 0) return usage();

    // The signals wait for the main thread alone: block them before the team's thread starts.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    orvik_test::TestTeam players_team(team, port, players, true, host);
    if (!players_team.start() || !players_team.waitConnected(10000)) {
        std::cerr << "test_team: " << players_team.describe() << std::endl;
        return 1;
    }
    std::cout << "test_team: " << team << " on side " << players_team.side() << ", "
              << players << (players == 1 ? " player" : " players") << std::endl;

    bool signalled = false;
    while (!signalled && !players_team.waitGameOver(0)) {
        const timespec period = {0, 200 * 1000 * 1000};
        signalled = sigtimedwait(&stop_signals, nullptr, &period) > 0;
    }
    players_team.stop();
    std::cout << "test_team: " << team << (signalled ? " stopped" : " game over")
              << std::endl;
    return 0;
}
