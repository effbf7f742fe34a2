#ifndef ORVIK_TESTS_SUPPORT_LOG_FILE_H
#define ORVIK_TESTS_SUPPORT_LOG_FILE_H

#include <string>

#include "orvik/game_time.h"

namespace orvik_test {

// While it lives, dlog writes the given level bits, stamped with the given time, to a temporary
// file "<name>_<pid>.log"; afterwards those levels are off, records still pending are dropped and
// the file is removed.
class LogFile {
  public:
    LogFile(const std::string& name, const orvik::GameTime& time, int levels);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The time the records are stamped with.
    const orvik::GameTime* time() const { return &M_time; }

    // Everything written so far, pending records included.
    std::string text();
    // As text(), and the file emptied for what follows.
    std::string take();

  private:
    const std::string M_path;
    const orvik::GameTime M_time;
    const int M_levels;
};

}  // namespace orvik_test

#endif
