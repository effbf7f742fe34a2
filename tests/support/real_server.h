#ifndef ORVIK_TESTS_SUPPORT_REAL_SERVER_H
#define ORVIK_TESTS_SUPPORT_REAL_SERVER_H

// The real soccer server run for one test: in a scratch folder of its own (also its HOME, where
// it writes its configuration), on free ports of its own, with a short match that kicks off and
// ends by itself, and with its text log (every command a client sent, as the server read it)
// and its game log (plain text) in that folder. The destructor stops the server (SIGINT, then
// SIGKILL) and removes the folder, whatever the test's outcome.
//
//     const std::string program = orvik_test::realServerProgram();
//     if (program.empty()) GTEST_SKIP() << "RCSSSERVER names no server";
//     orvik_test::RealServer server(program);
//     ASSERT_TRUE(server.start({"server::coach_w_referee=true"})) << server.error();
//     ... players on server.port(), a trainer on server.coachPort() ...
//     const orvik_test::ProcessResult end = server.wait(orvik_test::kEventWait);
//     EXPECT_TRUE(contains(server.textLog(), "(referee time_over)"));

#include <memory>
#include <string>
#include <vector>

#include "support/event_wait.h"
#include "support/guards.h"
#include "support/process.h"

namespace orvik_test {

// The server program the environment variable RCSSSERVER names; "" when it is unset or empty.
std::string realServerProgram();

class RealServer {
  public:
    // The match of the default options: kick-off kKickOffWait steps after both teams are
    // complete, one half of kHalfTime seconds, no extra time or penalties, exit kGameOverWait
    // steps after the end (a step is 100 ms in real time).
    static constexpr int kHalfTime = 2;
    static constexpr int kKickOffWait = 10;
    static constexpr int kGameOverWait = 10;

    explicit RealServer(std::string program);
    ~RealServer();  // stops the server, removes the folder

    RealServer(const RealServer&) = delete;
    RealServer& operator=(const RealServer&) = delete;

    // Starts the server with the default options followed by options ("server::NAME=VALUE";
    // a later option wins) and waits until it listens on all three ports. Ports that another
    // process takes first are chosen anew. False, with error() set, when it does not come up.
    bool start(const std::vector<std::string>& options = {});

    int port() const { return M_port; }                 // players
    int coachPort() const { return M_coach_port; }      // trainer
    int olcoachPort() const { return M_olcoach_port; }  // online coaches
    // The scratch folder (also the server's HOME and log folder); "" before start.
    std::string folder() const { return M_scratch ? M_scratch->path() : std::string(); }
    const std::string& error() const { return M_error; }

    // Waits up to timeout_ms for the server to end by itself (the match is over), killing it at
    // the deadline; its status and output.
    ProcessResult wait(int timeout_ms);

    // What the server printed on its standard output so far, line by line as it printed it:
    // its own account of clients that come and go ("A player disconnected : (Orcas 1)"), which
    // it gives every time, where its text log may miss a client's last command.
    std::string output() const;
    // The text log and the game log as written so far ("" when there is none).
    std::string textLog() const;
    std::string gameLog() const;
    // The server's output so far and its text log, for a failure message.
    std::string describe() const;

  private:
    bool startOnce(const std::vector<std::string>& options, bool* ports_taken);
    bool listening() const;
    void stop();

    const std::string M_program;
    std::unique_ptr<TemporaryFolder> M_scratch;
    int M_port = -1;
    int M_coach_port = -1;
    int M_olcoach_port = -1;
    std::string M_error;
    std::unique_ptr<ChildProcess> M_process;
};

}  // namespace orvik_test

#endif
