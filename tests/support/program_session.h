#ifndef ORVIK_TESTS_SUPPORT_PROGRAM_SESSION_H
#define ORVIK_TESTS_SUPPORT_PROGRAM_SESSION_H

// A program binary run as a child process against a stand-in server of its own, for the
// end-to-end tests of both programs.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/stand_in_server.h"

namespace orvik_test {

// How long any one wait of a session may take.
constexpr int kSessionWait = 5000;

bool contains(const std::string& text, const std::string& part);
// How many times part occurs in text, overlapping occurrences included.
std::size_t occurrences(const std::string& text, const std::string& part);
// The texts that begin with head, in order, and how many there are.
std::vector<std::string> startingWith(const std::vector<std::string>& texts,
                                      const std::string& head);
std::size_t countOf(const std::vector<std::string>& texts, const std::string& head);

// The command line of a program against the server, with the extra options at its end.
using ProgramArgs = std::vector<std::string> (*)(const StandInServer& server,
                                                 const std::vector<std::string>& extra);

class ProgramSessionTest : public ::testing::Test {
  protected:
    // init_reply answers the program's init; time_over is the referee's end of the game.
    ProgramSessionTest(ProgramArgs args, std::string init_reply, std::string time_over)
        : M_args(args), M_init_reply(std::move(init_reply)), M_time_over(std::move(time_over)) {}

    StandInServer server;
    ChildProcess child;

    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override {
        child.wait(kSessionWait);
        server.stop();
    }

    // Starts the program and waits for its init.
    void startToInit(const std::vector<std::string>& extra) { startToInit(server, child, extra); }
    void startToInit(StandInServer& srv, ChildProcess& proc,
                     const std::vector<std::string>& extra) {
        ASSERT_TRUE(proc.start(M_args(srv, extra)));
        ASSERT_TRUE(srv.expect(R"(^\(init )", kSessionWait)) << proc.currentErr();
    }

    // Starts the program and answers its init; returns after "(eye on)" unless the eye is off.
    // The forms with a server and a process serve sessions beside the fixture's own.
    void startGreeted(const std::vector<std::string>& extra, bool eye = true) {
        startGreeted(server, child, extra, eye);
    }
    void startGreeted(StandInServer& srv, ChildProcess& proc, const std::vector<std::string>& extra,
                      bool eye = true) {
        ASSERT_NO_FATAL_FAILURE(startToInit(srv, proc, extra));
        ASSERT_TRUE(srv.send(M_init_reply));
        if (eye) {
            ASSERT_TRUE(srv.expect(StandInServer::literal("(eye on)"), kSessionWait));
        }
    }

    // The referee ends the game; gives how the program ended, once all it sent is recorded.
    ProcessResult endByReferee() { return endByReferee(server, child); }
    ProcessResult endByReferee(StandInServer& srv, ChildProcess& proc) {
        srv.send(M_time_over);
        const ProcessResult r = proc.wait(kSessionWait);
        EXPECT_TRUE(srv.settle(kSessionWait));
        return r;
    }

  private:
    ProgramArgs M_args;
    std::string M_init_reply;
    std::string M_time_over;
};

}  // namespace orvik_test

#endif
