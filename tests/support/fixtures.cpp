/*
 * Reads test fixture files under ORVIK_FIXTURES_DIR, whole or as lines, building on fixturePath
 * and readFile, so an unreadable file fails the current test.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace orvik_test {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string fixturePath(const std::string& relative) {
    return std::string(ORVIK_FIXTURES_DIR) + "/" + relative;
}

std::string readFixture(const std::string& relative) { return readFile(fixturePath(relative)); }

std::vector<std::string> readFixtureLines(const std::string& relative) {
    std::istringstream in(readFixture(relative));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Drops a CR left by a CRLF line end, so "a\r\n" gives "a"; a line holding only "\r" then
        // becomes empty and is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace orvik_test
