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

// The server and player parameters and the player type set back to their start-up state.
inline void resetSingletons() {
    orvik::ServerParam::instance().resetForTest();
    orvik::PlayerParam::instance().resetForTest();
    orvik::PlayerTypeSet::instance().resetForTest();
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
