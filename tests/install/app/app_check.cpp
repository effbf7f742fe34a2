// Uses the installed headers (including the parameter tables they read) and the library: a
// server parameter message, the player type built from it and a game-log record round trip.
// It is a function of its own so that a user's shared object can carry it too.
#include <cstdlib>
#include <iostream>

#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/rcg/types.h"

int orvik_app_check() {
    orvik::ServerParam& sp = orvik::ServerParam::instance();
    if (!sp.parse("(server_param (player_speed_max 1.05) (ball_size 0.125))", 13.0)) {
        std::cerr << "orvik_app: the message was not read" << std::endl;
        return EXIT_FAILURE;
    }
    const orvik::PlayerType type(sp);
    orvik::rcg::server_params_t rec{};
    sp.convertTo(rec);
    sp.parse("(server_param (ball_size 0.5))", 13.0);
    sp.convertFrom(rec);
    if (type.playerSpeedMax() != 1.05 || sp.ballSize() != 0.125) {
        std::cerr << "orvik_app: unexpected values " << type.playerSpeedMax() << " "
                  << sp.ballSize() << std::endl;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
