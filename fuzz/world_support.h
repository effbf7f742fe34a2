#ifndef ORVIK_FUZZ_WORLD_SUPPORT_H
#define ORVIK_FUZZ_WORLD_SUPPORT_H

// The parameter singletons as a real server of protocol 13 fills them: its server and player
// parameters and its 18 player types, read from the captured messages.

#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace orvik_fuzz {

inline void loadServerParameters() {
    resetSingletons();
    orvik::ServerParam& sp = orvik::ServerParam::instance();
    for (const std::string& m : fixtureLines("protocol-13/server_param.txt")) {
        sp.parse(m.c_str(), 13.0);
    }
    orvik::PlayerTypeSet& types = orvik::PlayerTypeSet::instance();
    types.resetDefaultType(sp);
    for (const std::string& m : fixtureLines("protocol-13/player_param.txt")) {
        orvik::PlayerParam::instance().parse(m.c_str(), 13.0);
    }
    for (const std::string& m : fixtureLines("protocol-13/player_types.txt")) {
        types.insert(orvik::PlayerType(sp, m.c_str(), 13.0));
    }
}

}  // namespace orvik_fuzz

#endif
