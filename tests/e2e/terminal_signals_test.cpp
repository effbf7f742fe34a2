// The signals a user meets besides the three exit signals, and how each program is started: a
// stream whose reader has gone (SIGPIPE) or a file past the file-size limit (SIGXFSZ) ends no
// session; an exit signal the program was started with set to be ignored stays ignored; the
// watchdog's signal blocked at start is let in; an exit signal during the name lookup stops the
// start before the init; SIGQUIT, SIGUSR1 and SIGUSR2 keep their default.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"
#include "support/guards.h"
#include "support/process.h"
#include "support/program_session.h"
#include "support/signal_programs.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::countOf;
using orvik_test::occurrences;
using orvik_test::ProcessResult;
using orvik_test::StandInServer;

namespace {

const int kWait = orvik_test::kEventWait;

using Program = orvik_test::SignalProgram;
using orvik_test::commandLine;
using orvik_test::waitUntilBlockedIn;
using orvik_test::withPreload;
const Program& kCoach = orvik_test::kSignalCoach;
const Program& kTrainer = orvik_test::kSignalTrainer;
const auto& kPrograms = orvik_test::kSignalPrograms;

// argv run by a shell that first runs the script; "$0" in it is zero.
std::vector<std::string> underShell(const std::string& script, const std::string& zero,
                                    const std::vector<std::string>& argv) {
    std::vector<std::string> shell = {"/bin/bash", "-c", script + "; exec \"$@\"", zero};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return shell;
}

// Answers the program's init; returns after "(eye on)".
void greet(const Program& program, StandInServer& server, ChildProcess& child) {
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.init_reply));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait)) << child.currentErr();
}

// The program still answers: a "(think)" sent now is answered with "(done)". A signal sent
// before it has then been taken (the program handles it before it reads another datagram).
void expectStillAnswering(StandInServer& server, ChildProcess& child) {
    ASSERT_TRUE(server.send("(think)"));
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait)) << child.currentErr();
}

// The referee ends the game: the program ends by itself with status 0, the coach's "(bye)"
// once. Gives how it ended in r.
void expectOrdinaryEnd(const Program& program, StandInServer& server, ChildProcess& child,
                       ProcessResult* r) {
    ASSERT_TRUE(server.send(program.time_over));
    *r = child.wait(kWait);
    ASSERT_FALSE(r->timed_out);
    EXPECT_EQ(0, r->term_signal);
    EXPECT_EQ(0, r->exit_status) << r->err;
    EXPECT_FALSE(contains(r->err, program.killed_text)) << r->err;
    ASSERT_TRUE(server.settle(kWait));
    EXPECT_EQ(program.says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
}

// Replies the program does not know: each is written on its standard output.
void makeItPrint(StandInServer& server, int replies) {
    for (int i = 0; i < replies; ++i) {
        ASSERT_TRUE(server.send("(ok notice " + std::string(400, 'n') + ")"));
    }
}

// With its standard output (or both streams) on a pipe whose reader has gone, the program
// goes on without a word and ends as it would have.
TEST(TerminalSignalsTest, AStreamWhoseReaderHasGoneIsNotTheEndOfASession) {
    for (const char* redirection : {"> \"$0\"", "> \"$0\" 2>&1"}) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(" ") + redirection);
            const orvik_test::TemporaryFolder folder("orvik_terminal_");
            ASSERT_FALSE(folder.path().empty());
            const std::string fifo = folder.file("output");
            ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
            int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            ASSERT_TRUE(child.start(underShell(std::string("exec ") + redirection, fifo,
                                               commandLine(*program, "127.0.0.1", server.port()))));
            // The init has come: the program holds the FIFO open for writing. Its reader goes.
            ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
            close(reader);
            ASSERT_TRUE(server.send(program->init_reply));
            ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait));
            ASSERT_NO_FATAL_FAILURE(makeItPrint(server, 4));
            ASSERT_NO_FATAL_FAILURE(expectStillAnswering(server, child));
            ProcessResult r;
            ASSERT_NO_FATAL_FAILURE(expectOrdinaryEnd(*program, server, child, &r));
            EXPECT_FALSE(contains(r.err, "could not be written")) << r.err;
        }
    }
}

// Under a file-size limit, a standard output past it gives one line and the program goes on;
// the coach's debug log past it ends nothing either.
TEST(TerminalSignalsTest, AFileSizeLimitEndsNoSession) {
    const struct {
        const Program* program;
        bool output_too;  // standard output to a file under the limit as well
        bool debug_log;   // the coach logs every view
    } cases[] = {{&kTrainer, true, false}, {&kCoach, true, false}, {&kCoach, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program->name + std::string(c.debug_log ? " log" : " output"));
        const orvik_test::TemporaryFolder folder("orvik_terminal_");
        ASSERT_FALSE(folder.path().empty());
        const std::string output = folder.file("output");
        std::vector<std::string> extra;
        if (c.debug_log) {
            extra = {"--debug", "--debug_sensor", "--use_hetero",
                     "off",     "--log_dir",      folder.path()};
        }
        // ulimit -f counts blocks of 1024 bytes.
        const std::string script =
            std::string("ulimit -f 4") + (c.output_too ? "; exec > \"$0\"" : "");
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_TRUE(child.start(underShell(
            script, output, commandLine(*c.program, "127.0.0.1", server.port(), extra))));
        ASSERT_NO_FATAL_FAILURE(greet(*c.program, server, child));
        if (c.output_too) {
            ASSERT_NO_FATAL_FAILURE(makeItPrint(server, 32));
        }
        if (c.debug_log) {
            // Views of the stopped clock, a record each; a "(done)" to each ten, so that none
            // is lost.
            for (int i = 0; i < 20; ++i) {
                for (int j = 0; j < 10; ++j) {
                    ASSERT_TRUE(
                        server.send("(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))"));
                }
                ASSERT_NO_FATAL_FAILURE(expectStillAnswering(server, child));
            }
        }
        ASSERT_NO_FATAL_FAILURE(expectStillAnswering(server, child));
        ProcessResult r;
        ASSERT_NO_FATAL_FAILURE(expectOrdinaryEnd(*c.program, server, child, &r));
        EXPECT_EQ(c.output_too ? 1u : 0u,
                  occurrences(r.err, c.program->output_line + std::string("File too large\n")))
            << r.err;
        const std::string written =
            orvik_test::readFile(c.debug_log ? folder.file("Orcas-coach.log") : output);
        EXPECT_LE(written.size(), 4096u);
        EXPECT_GT(written.size(), 2048u);
    }
}

// Started with one of the three set to be ignored (`trap '' HUP`, nohup, the SIGINT of a
// background job), the program leaves it ignored; the other two still end it in order.
TEST(TerminalSignalsTest, AnExitSignalIgnoredAtStartStaysIgnored) {
    const struct {
        const char* name;
        int ignored;
        int ending;
    } cases[] = {{"INT", SIGINT, SIGTERM}, {"TERM", SIGTERM, SIGHUP}, {"HUP", SIGHUP, SIGINT}};
    for (const auto& c : cases) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(" ") + c.name);
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            ASSERT_TRUE(child.start(underShell(std::string("trap '' ") + c.name, "bash",
                                               commandLine(*program, "127.0.0.1", server.port()))));
            ASSERT_NO_FATAL_FAILURE(greet(*program, server, child));
            ASSERT_TRUE(child.signal(c.ignored));
            ASSERT_NO_FATAL_FAILURE(expectStillAnswering(server, child));
            ASSERT_TRUE(child.signal(c.ending));
            const ProcessResult r = child.wait(kWait);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(0, r.term_signal);
            EXPECT_EQ(1, r.exit_status);
            EXPECT_EQ(1u, occurrences(r.err, program->killed_text)) << r.err;
            ASSERT_TRUE(server.settle(kWait));
            EXPECT_EQ(program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
        }
    }
}

// Started with the watchdog's signal blocked (alone or with the three), a program stuck opening
// its configuration file (a FIFO nobody writes) is still ended by its watchdog after a signal.
TEST(TerminalSignalsTest, AStartWithTheWatchdogsSignalBlockedStillMeetsItsWatchdog) {
    for (const bool with_the_three : {false, true}) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(with_the_three ? " with the three" : ""));
            const orvik_test::TemporaryFolder folder("orvik_terminal_");
            ASSERT_FALSE(folder.path().empty());
            const std::string config = folder.file("config");
            ASSERT_EQ(0, mkfifo(config.c_str(), 0600));
            sigset_t blocked;
            sigset_t saved;
            sigemptyset(&blocked);
            sigaddset(&blocked, SIGALRM);
            if (with_the_three) {
                for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, sig);
            }
            // The child inherits the mask of the thread that starts it.
            ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &blocked, &saved));
            ChildProcess child;
            const bool started = child.start(
                commandLine(*program, "127.0.0.1", 9, {program->config_option, config}));
            ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &saved, nullptr));
            ASSERT_TRUE(started);
            ASSERT_TRUE(waitUntilBlockedIn(child.pid(), SYS_openat, kWait)) << child.currentErr();
            ASSERT_TRUE(child.signal(SIGTERM));
            const ProcessResult r = child.wait(kWait);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(0, r.term_signal);
            EXPECT_EQ(1, r.exit_status);
            EXPECT_EQ(program->killed_text, r.err);
        }
    }
}

// An exit signal during a name lookup that still comes back in time (at once, here, with the
// stand-in server's address) stops the start: no init goes out, so the server holds no client
// for the program; it ends as an orderly end with no session.
TEST(TerminalSignalsTest, AnExitSignalDuringTheNameLookupStopsTheStartBeforeTheInit) {
    const std::string begun = "interrupted resolver: lookup begun\n";
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_TRUE(child.start(withPreload(
            ORVIK_INTERRUPTED_RESOLVER, commandLine(*program, "server.invalid", server.port()))));
        for (int waited = 0; waited < kWait && !contains(child.currentErr(), begun); waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(contains(child.currentErr(), begun)) << child.currentErr();
        ASSERT_TRUE(child.signal(SIGINT));
        const ProcessResult r = child.wait(kWait);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(0, r.term_signal);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_EQ(begun + program->killed_text, r.err);
        ASSERT_TRUE(server.settle(kWait));
        EXPECT_TRUE(server.receivedTexts().empty()) << server.receivedTexts().front();
    }
}

// SIGQUIT, SIGUSR1 and SIGUSR2 keep their default: the program ends at once, by the signal.
TEST(TerminalSignalsTest, SigquitSigusr1AndSigusr2EndTheProgramAtOnce) {
    for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2}) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(" ") + std::to_string(sig));
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            // No core file of SIGQUIT's.
            ASSERT_TRUE(child.start(underShell("ulimit -c 0", "bash",
                                               commandLine(*program, "127.0.0.1", server.port()))));
            ASSERT_NO_FATAL_FAILURE(greet(*program, server, child));
            ASSERT_TRUE(child.signal(sig));
            const ProcessResult r = child.wait(kWait);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(sig, r.term_signal);
            EXPECT_FALSE(contains(r.err, program->killed_text)) << r.err;
        }
    }
}

}  // namespace
