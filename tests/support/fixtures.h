#ifndef ORVIK_TESTS_SUPPORT_FIXTURES_H
#define ORVIK_TESTS_SUPPORT_FIXTURES_H

#include <string>
#include <vector>

namespace orvik_test {

// Whole content of a file; fails the current test when it cannot be opened.
std::string readFile(const std::string& path);

// Absolute path of a file under tests/fixtures, e.g. "protocol-13/server_param.txt".
std::string fixturePath(const std::string& relative);

// Whole content of a fixture file; fails the current test when it cannot be read.
std::string readFixture(const std::string& relative);

// The lines of a fixture file (one message per line), without line ends; empty lines dropped.
std::vector<std::string> readFixtureLines(const std::string& relative);

}  // namespace orvik_test

#endif
