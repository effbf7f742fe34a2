#ifndef ORVIK_TESTS_SUPPORT_GUARDS_H
#define ORVIK_TESTS_SUPPORT_GUARDS_H

// Scoped guards that put process-wide state back however a test ends, a failed assertion
// included.

#include <signal.h>
#include <sys/resource.h>

#include <string>

namespace orvik_test {

// Puts the global debug logger (dlog) back to its start-up state when it goes: no time, no
// levels, pending records dropped, no file. An agent points dlog at its own time and log file;
// declared before the agent, the guard outlives it, so dlog never points into a destroyed one.
class DebugLogReset {
  public:
    DebugLogReset() = default;
    ~DebugLogReset();

    DebugLogReset(const DebugLogReset&) = delete;
    DebugLogReset& operator=(const DebugLogReset&) = delete;
};

// A file-size limit of limit bytes (the soft one) with SIGXFSZ ignored, as the programs run
// it, so that a write past the limit fails with EFBIG; both are put back when the guard goes.
// set() is false when either could not be changed.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(unsigned long limit);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool set() const { return M_set; }

  private:
    struct sigaction M_saved_action;
    struct rlimit M_saved_limit;
    bool M_action_saved;
    bool M_limit_saved;
    bool M_set;
};

// A fresh folder "<prefix>XXXXXX" under the test's temporary directory, removed with all it
// holds when the guard goes (links are removed, never followed). path() is "" when the folder
// could not be made; the constructor then fails the current test.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return M_path; }
    // path() + "/" + name.
    std::string file(const std::string& name) const { return M_path + "/" + name; }

  private:
    std::string M_path;
};

}  // namespace orvik_test

#endif
