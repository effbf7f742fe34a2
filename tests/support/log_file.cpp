/*
 * Points the global dlog at a per-process temporary file for a test's lifetime and reads back what
 * it wrote.
 */
#include "support/log_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "orvik/common/logger.h"
#include "support/fixtures.h"

namespace orvik_test {

LogFile::LogFile(const std::string& name, const orvik::GameTime& time, int levels)
    : M_path(testing::TempDir() + name + "_" + std::to_string(getpid()) + ".log"),
      M_time(time),
      M_levels(levels) {
    orvik::dlog.open(M_path);
    orvik::dlog.setLogFlag(&M_time, M_levels, true);
}

LogFile::~LogFile() {
    orvik::dlog.setLogFlag(nullptr, M_levels, false);
    orvik::dlog.clear();
    std::remove(M_path.c_str());
}

std::string LogFile::text() {
    // Flushing first moves records still buffered in dlog into the file before it is read.
    orvik::dlog.flush();
    return readFile(M_path);
}

std::string LogFile::take() {
    const std::string written = text();
    // Opening the same path again starts the file afresh, so later text() calls hold only records
    // written after this take().
    orvik::dlog.open(M_path);
    return written;
}

}  // namespace orvik_test
