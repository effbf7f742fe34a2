#ifndef ORVIK_BENCH_BENCH_SUPPORT_H
#define ORVIK_BENCH_BENCH_SUPPORT_H

#include <fstream>
#include <iostream>
#include <string>

namespace orvik_bench {

// The longest full-field view of the captured match (22 players, with kick flags), without NUL.
inline const std::string& longestCapturedView() {
    static const std::string text = [] {
        std::ifstream in(std::string(ORVIK_FIXTURES_DIR) +
                         "/protocol-13/see_global_22_players.txt");
        std::string line;
        std::string longest;
        while (std::getline(in, line)) {
            if (line.size() > longest.size()) longest = line;
        }
        if (longest.empty()) {
            std::cerr << "bench: no view fixture found" << std::endl;
        }
        return longest;
    }();
    return text;
}

}  // namespace orvik_bench

#endif
