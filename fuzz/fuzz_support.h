#ifndef ORVIK_FUZZ_FUZZ_SUPPORT_H
#define ORVIK_FUZZ_FUZZ_SUPPORT_H

// Helpers shared by the fuzz targets: quiet streams, splitting an input into messages, and
// putting the process-wide parameter singletons back to their start-up state so that each
// input runs from the same state.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"

namespace orvik_fuzz {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// The readers report every bad input on std::cerr and echo on std::cout; at fuzzing speed that
// output only costs time. Sanitizer and libFuzzer reports do not go through these streams.
// Set ORVIK_FUZZ_VERBOSE to keep the output (useful when replaying one input).
inline void silenceStreams() {
    if (std::getenv("ORVIK_FUZZ_VERBOSE")) {
        return;
    }
    static NullBuffer s_null;
    std::cout.rdbuf(&s_null);
    std::cerr.rdbuf(&s_null);
    std::clog.rdbuf(&s_null);
}

// Splits the bytes at every separator; the pieces keep no separator. An input without a
// separator is one piece.
inline std::vector<std::string> split(const uint8_t* data, size_t size, char separator) {
    std::vector<std::string> pieces;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == separator) {
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    pieces.push_back(current);
    return pieces;
}

// Access to private members for the reset below, through the rule that an explicit template
// instantiation may name any member. Only the fuzz targets do this; the library offers no
// way to empty its singletons because the programs never need one.
template <typename Tag, typename Tag::type Member>
struct Access {
    friend typename Tag::type get(Tag) { return Member; }
};

struct ServerParamSetDefault {
    typedef void (orvik::ServerParam::*type)();
    friend type get(ServerParamSetDefault);
};
template struct Access<ServerParamSetDefault, &orvik::ServerParam::setDefaultParam>;

struct PlayerParamSetDefault {
    typedef void (orvik::PlayerParam::*type)();
    friend type get(PlayerParamSetDefault);
};
template struct Access<PlayerParamSetDefault, &orvik::PlayerParam::setDefaultParam>;

struct PlayerTypeSetMap {
    typedef std::map<int, orvik::PlayerType> orvik::PlayerTypeSet::*type;
    friend type get(PlayerTypeSetMap);
};
template struct Access<PlayerTypeSetMap, &orvik::PlayerTypeSet::M_player_type_map>;

// The server and player parameters back to their defaults, the player type set back to what
// it holds at start-up (the default player as type 0 and as the type for -1).
inline void resetSingletons() {
    orvik::ServerParam& sp = orvik::ServerParam::instance();
    (sp.*get(ServerParamSetDefault()))();
    orvik::PlayerParam& pp = orvik::PlayerParam::instance();
    (pp.*get(PlayerParamSetDefault()))();
    orvik::PlayerTypeSet& types = orvik::PlayerTypeSet::instance();
    (types.*get(PlayerTypeSetMap())).clear();
    types.resetDefaultType(sp);
}

#ifdef ORVIK_FIXTURES_DIR
// The lines of a fixture file; empty when it cannot be read.
inline std::vector<std::string> fixtureLines(const std::string& relative) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(ORVIK_FIXTURES_DIR) + "/" + relative);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}
#endif

}  // namespace orvik_fuzz

#endif
