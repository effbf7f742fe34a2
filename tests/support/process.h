#ifndef ORVIK_TESTS_SUPPORT_PROCESS_H
#define ORVIK_TESTS_SUPPORT_PROCESS_H

// Runs a program as a child process for tests, capturing its standard output and error.
// Every wait is bounded: a child still running at the deadline is killed by its pid.
//
//     orvik_test::ChildProcess child;
//     ASSERT_TRUE(child.start({ORVIK_TRAINER_BIN, "--port", std::to_string(server.port())}));
//     ... drive it through a StandInServer ...
//     orvik_test::ProcessResult r = child.wait(5000);
//     EXPECT_FALSE(r.timed_out);
//     EXPECT_EQ(r.exit_status, 0);

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvik_test {

struct ProcessResult {
    bool started = false;    // the child was created
    bool timed_out = false;  // still running at the deadline, so it was killed
    int exit_status = -1;    // exit status, -1 when it did not exit normally
    int term_signal = 0;     // the signal that ended it, 0 when none
    std::string out;         // everything written to standard output
    std::string err;         // everything written to standard error
};

class ChildProcess {
  public:
    ChildProcess() = default;
    ~ChildProcess();  // kills and reaps a child still running

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // How the child's standard streams are set up, besides the default (input /dev/null,
    // output and error captured).
    struct Streams {
        // Descriptors of 0, 1 and 2 that the child starts without (closed before it runs).
        std::vector<int> closed;
        // A descriptor of the caller's that the child gets as its standard output or error
        // instead of the captured pipe (-1: captured; nothing is captured then).
        int out = -1;
        int err = -1;
    };

    // Starts argv[0] (a path) with the arguments; standard input is /dev/null. The child has
    // no signal ignored (resetSignalActions) and the signal mask of the calling thread.
    bool start(const std::vector<std::string>& argv);
    bool start(const std::vector<std::string>& argv, const Streams& streams);

    pid_t pid() const { return M_pid; }
    // True while the child has not been reaped.
    bool running();
    // Sends a signal to the child; false when it is not running.
    bool signal(int sig);

    // Waits up to timeout_ms for the child to end, killing it (SIGKILL) at the deadline, and
    // returns its status and all its output. Later calls return the same result.
    ProcessResult wait(int timeout_ms);

    // The output captured so far, while the child runs.
    std::string currentOut() const;
    std::string currentErr() const;

  private:
    void readOutput(int out_fd, int err_fd);
    void finish(int status);

    pid_t M_pid = -1;
    bool M_reaped = false;
    std::thread M_reader;
    mutable std::mutex M_mutex;
    ProcessResult M_result;
};

// Starts the program, waits up to timeout_ms and returns the result.
ProcessResult runProcess(const std::vector<std::string>& argv, int timeout_ms);

// Puts every signal that is ignored back to its default action, as a program started from an
// interactive shell finds them: a test process started in the background, under nohup or after
// a `trap ''` has some ignored, and an ignored exit signal stays ignored in the programs. Only
// the ignored ones: a handler (a sanitizer's for a crash) is what a started program does not
// inherit, and it stays. The mask is left as it is. Async-signal-safe (sigaction only).
void resetSignalActions();

}  // namespace orvik_test

#endif
