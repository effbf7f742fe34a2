#ifndef ORVIK_TESTS_SUPPORT_PROGRAM_SESSION_H
#define ORVIK_TESTS_SUPPORT_PROGRAM_SESSION_H

// A program binary run as a child process against a stand-in server of its own, for the
// end-to-end tests of both programs.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/event_wait.h"
#include "support/foreign_sender.h"
#include "support/process.h"
#include "support/stand_in_server.h"

namespace orvik_test {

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
    // A test that failed may leave its program running: it is killed at once rather than
    // waited for. Otherwise the program the test let end must end by itself: one still running
    // at the limit is killed, and the test fails. A test that waited for the end itself finds
    // the same result here.
    void TearDown() override {
        if (HasFailure()) child.signal(SIGKILL);
        const ProcessResult r = child.wait(kEventWait);
        EXPECT_FALSE(r.timed_out) << "the program did not end by itself\n" << r.err;
        server.stop();
    }

    // Starts the program and waits for its init.
    void startToInit(const std::vector<std::string>& extra) { startToInit(server, child, extra); }
    void startToInit(StandInServer& srv, ChildProcess& proc,
                     const std::vector<std::string>& extra) {
        ASSERT_TRUE(proc.start(M_args(srv, extra)));
        ASSERT_TRUE(srv.expect(R"(^\(init )", kEventWait)) << proc.currentErr();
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
            ASSERT_TRUE(srv.expect(StandInServer::literal("(eye on)"), kEventWait));
        }
    }

    // The referee ends the game; gives how the program ended, once all it sent is recorded.
    ProcessResult endByReferee() { return endByReferee(server, child); }
    ProcessResult endByReferee(StandInServer& srv, ChildProcess& proc) {
        srv.send(M_time_over);
        const ProcessResult r = proc.wait(kEventWait);
        EXPECT_TRUE(srv.settle(kEventWait));
        return r;
    }

    // While the program is held (a loaded machine; SIGSTOP here), other local sources flood it
    // with count datagrams, far more than its receive queue holds; then the referee ends the
    // game behind the flood. Gives how the program ended, once all it sent is recorded.
    ProcessResult endByRefereeBehindAFlood(int count) {
        EXPECT_TRUE(child.signal(SIGSTOP));
        EXPECT_TRUE(sendForeignBurst(server, count));
        EXPECT_TRUE(server.send(M_time_over));
        EXPECT_TRUE(child.signal(SIGCONT));
        const ProcessResult r = child.wait(kEventWait);
        EXPECT_TRUE(server.settle(kEventWait));
        return r;
    }

    // Trials of the game's end with a signal (SIGTERM or SIGINT) close behind it, landing at
    // varied points of the program's exit: each ends by itself (status 0) or by its handler
    // (status 1 with killed_line on standard error), never by the signal, and without a
    // sanitizer report. check then runs on the trial's server, all the program sent recorded.
    void signalDuringTheProgramsOwnExit(const std::string& killed_line, int trials,
                                        const std::function<void(StandInServer&)>& check = {}) {
        for (int trial = 0; trial < trials; ++trial) {
            SCOPED_TRACE(trial);
            StandInServer srv;
            ASSERT_TRUE(srv.start());
            ChildProcess proc;
            ASSERT_NO_FATAL_FAILURE(startGreeted(srv, proc, {}));
            ASSERT_TRUE(srv.send(M_time_over));
            std::this_thread::sleep_for(std::chrono::microseconds(100 * (trial % 15)));
            proc.signal(trial % 2 ? SIGTERM : SIGINT);
            const ProcessResult r = proc.wait(kEventWait);
            // The trials stop at the first that did not end.
            ASSERT_FALSE(r.timed_out);
            ASSERT_TRUE(srv.settle(kEventWait));
            EXPECT_EQ(0, r.term_signal);
            EXPECT_TRUE(r.exit_status == 0 || r.exit_status == 1) << r.exit_status;
            EXPECT_EQ(r.exit_status == 1, contains(r.err, killed_line)) << r.err;
            EXPECT_FALSE(contains(r.err, "runtime error")) << r.err;
            EXPECT_FALSE(contains(r.err, "Sanitizer")) << r.err;
            if (check) check(srv);
        }
    }

  private:
    ProgramArgs M_args;
    std::string M_init_reply;
    std::string M_time_over;
};

}  // namespace orvik_test

#endif
