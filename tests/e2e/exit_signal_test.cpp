// An exit signal ends either program within a second in every phase: before the loop (stuck
// opening its configuration file, stuck in the name lookup), in a flood from the server, and
// while its output is not read. Each test measures from the signal to the program's end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orvik/common/exit_signals.h"
#include "support/fixtures.h"
#include "support/guards.h"
#include "support/process.h"
#include "support/program_session.h"
#include "support/stand_in_server.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::countOf;
using orvik_test::occurrences;
using orvik_test::ProcessResult;
using orvik_test::StandInServer;

namespace {

const int kWait = orvik_test::kSessionWait;
// What the programs promise: from an exit signal to their end.
const std::chrono::milliseconds kEndBound(1000);

struct Program {
    const char* name;
    const char* binary;
    std::vector<std::string> options;  // before the host and port
    const char* config_option;
    const char* killed_text;  // the killed line and its line end
    const char* init_reply;
    bool says_bye;
};

const Program kCoach = {"coach",
                        ORVIK_COACH_BIN,
                        {"-t", "Orcas"},
                        "--coach-config",
                        "Killed. Exiting...\n",
                        "(init l ok)",
                        true};
const Program kTrainer = {"trainer",
                          ORVIK_TRAINER_BIN,
                          {"-t", "Blue"},
                          "--trainer-config",
                          "Killed. Exiting trainer...\n",
                          "(init ok)",
                          false};
const Program* const kPrograms[] = {&kCoach, &kTrainer};

std::vector<std::string> commandLine(const Program& program, const std::string& host, int port,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> args = {program.binary};
    args.insert(args.end(), program.options.begin(), program.options.end());
    args.insert(args.end(), {"--host", host, "--port", std::to_string(port)});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The number of the system call the process sleeps in; -1 while it runs, or when unknown.
long blockedSyscall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    if (!(in >> first) || first.empty() || first.find_first_not_of("0123456789") != first.npos) {
        return -1;
    }
    return std::stol(first);
}

// Waits until the process sleeps in the system call (and has stayed in it for a moment).
bool waitUntilBlockedIn(pid_t pid, long syscall_number, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        seen = blockedSyscall(pid) == syscall_number ? seen + 1 : 0;
        if (seen == 5) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits until the program has written the text on its standard error.
bool waitForErr(ChildProcess& child, const std::string& text, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (contains(child.currentErr(), text)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct Ending {
    ProcessResult result;
    std::chrono::milliseconds after_signal;  // from the (first) signal to the end
};

// Sends the signals one right after the other and waits for the program's end.
Ending endBySignals(ChildProcess& child, const std::vector<int>& signals) {
    const auto sent = std::chrono::steady_clock::now();
    for (int sig : signals) EXPECT_TRUE(child.signal(sig)) << sig;
    Ending ending;
    ending.result = child.wait(kWait);
    ending.after_signal = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    return ending;
}

// Ended by its handler within the bound, with status 1 and the killed line once.
void expectKilledInTime(const Program& program, const Ending& ending) {
    const ProcessResult& r = ending.result;
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.term_signal);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_LT(ending.after_signal.count(), kEndBound.count()) << "ms after the signal";
    EXPECT_EQ(1u, occurrences(r.err, program.killed_text)) << r.err;
    EXPECT_FALSE(contains(r.err, "runtime error")) << r.err;
    EXPECT_FALSE(contains(r.err, "Sanitizer")) << r.err;
}

// Starts the program against the server and answers its init; returns after "(eye on)".
void startGreeted(const Program& program, StandInServer& server, ChildProcess& child,
                  const std::vector<std::string>& argv) {
    ASSERT_TRUE(child.start(argv));
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.init_reply));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait)) << child.currentErr();
}

TEST(ExitSignalTest, ASignalEndsAStartStuckOpeningItsConfigurationFile) {
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        const orvik_test::TemporaryFolder folder("orvik_signal_e2e_");
        ASSERT_FALSE(folder.path().empty());
        // A FIFO that nobody writes: opening it for reading waits for a writer.
        const std::string fifo = folder.file("config");
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_TRUE(child.start(
            commandLine(*program, "127.0.0.1", server.port(), {program->config_option, fifo})));
        ASSERT_TRUE(waitUntilBlockedIn(child.pid(), SYS_openat, kWait)) << child.currentErr();
        const Ending ending = endBySignals(child, {SIGTERM});
        expectKilledInTime(*program, ending);
        EXPECT_EQ(program->killed_text, ending.result.err);
        EXPECT_TRUE(server.settle(kWait));
        EXPECT_TRUE(server.receivedTexts().empty());
    }
}

// ASAN_OPTIONS for a sanitizer build that loads another library first: its check of the load
// order would refuse to start. Nothing to the plain build.
std::string asanOptionsWithAPreload() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options ? options : "";
    if (!value.empty()) value += ":";
    return value + "verify_asan_link_order=0";
}

TEST(ExitSignalTest, ASignalEndsAStartStuckInTheNameLookup) {
    const std::string begun = "hanging resolver: lookup begun\n";
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        std::vector<std::string> argv = {"/usr/bin/env",
                                         std::string("LD_PRELOAD=") + ORVIK_HANGING_RESOLVER,
                                         "ASAN_OPTIONS=" + asanOptionsWithAPreload()};
        // env runs the program in its own place, so the signal goes to the program itself.
        const std::vector<std::string> program_argv =
            commandLine(*program, "server.invalid", 6000, {});
        argv.insert(argv.end(), program_argv.begin(), program_argv.end());
        ChildProcess child;
        ASSERT_TRUE(child.start(argv));
        ASSERT_TRUE(waitForErr(child, begun, kWait)) << child.currentErr();
        const Ending ending = endBySignals(child, {SIGINT});
        expectKilledInTime(*program, ending);
        EXPECT_EQ(begun + program->killed_text, ending.result.err);
    }
}

// Sends one datagram again and again from the server's reply port, from a few threads at once
// so that the program never finds its queue empty, until it is destroyed (or kWait has passed).
class ReplyPortFlood {
  public:
    ReplyPortFlood(StandInServer& server, const std::string& bytes) : M_running(true) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        for (int i = 0; i < 3; ++i) {
            M_threads.emplace_back([this, &server, bytes, deadline] {
                while (M_running && std::chrono::steady_clock::now() < deadline) {
                    server.sendRaw(bytes);
                }
            });
        }
    }
    ~ReplyPortFlood() {
        M_running = false;
        for (std::thread& thread : M_threads) thread.join();
    }
    ReplyPortFlood(const ReplyPortFlood&) = delete;
    ReplyPortFlood& operator=(const ReplyPortFlood&) = delete;

  private:
    std::atomic<bool> M_running;
    std::vector<std::thread> M_threads;
};

std::string serverParam() {
    std::string msg = orvik_test::readFixture("protocol-13/server_param.txt");
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == '\r')) msg.pop_back();
    return msg;
}

// A message framed once, as the server sends it at level 9: the program inflates every copy,
// the flood only sends it.
std::string framed(const std::string& text) { return orvik_test::zlibFrame(text + '\0', 9); }

TEST(ExitSignalTest, ASignalEndsAProgramInAFloodFromTheServer) {
    const orvik_test::TemporaryFolder folder("orvik_signal_e2e_");
    ASSERT_FALSE(folder.path().empty());
    // The coach logs long spoken messages of its team; the trainer reads the server's
    // parameters anew.
    const struct {
        const Program* program;
        std::vector<std::string> options;
        std::string flood;
    } cases[] = {
        {&kCoach,
         {"--compression", "9", "--debug", "--debug_sensor", "--log_dir", folder.path()},
         framed("(hear 0 (p \"Orcas\" 3) \"" + std::string(8000, 'w') + "\")")},
        {&kTrainer, {"--compression", "9"}, framed(serverParam())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program->name);
        StandInServer server;
        ASSERT_TRUE(server.start());
        server.setAnswerCompression(true);
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(
            startGreeted(*c.program, server, child,
                         commandLine(*c.program, "127.0.0.1", server.port(), c.options)));
        ASSERT_TRUE(server.expect(StandInServer::literal("(compression 9)"), kWait));
        Ending ending;
        {
            ReplyPortFlood flood(server, c.flood);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ending = endBySignals(child, {SIGTERM});
        }
        expectKilledInTime(*c.program, ending);
        EXPECT_TRUE(server.settle(kWait));
        EXPECT_EQ(c.program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
    }
}

// The program's standard output goes into a FIFO of one page that the test holds open and never
// reads: the first lines fill it, and the next write waits for a reader.
class UnreadOutput {
  public:
    explicit UnreadOutput(const orvik_test::TemporaryFolder& folder)
        : M_path(folder.file("output")) {
        if (mkfifo(M_path.c_str(), 0600) != 0) {
            ADD_FAILURE() << "no FIFO";
            return;
        }
        M_reader = open(M_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (M_reader < 0 || fcntl(M_reader, F_SETPIPE_SZ, 4096) < 0) {
            ADD_FAILURE() << "the FIFO cannot be held open at one page";
        }
    }
    ~UnreadOutput() {
        if (M_reader >= 0) close(M_reader);
    }
    UnreadOutput(const UnreadOutput&) = delete;
    UnreadOutput& operator=(const UnreadOutput&) = delete;

    // The command line that runs argv with its standard output sent here.
    std::vector<std::string> into(const std::vector<std::string>& argv) const {
        std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$@\" > \"$0\"", M_path};
        shell.insert(shell.end(), argv.begin(), argv.end());
        return shell;
    }

  private:
    std::string M_path;
    int M_reader = -1;
};

// Greets the program, whose output is not read, and makes it write until its write waits.
void startStuckWriting(const Program& program, StandInServer& server, ChildProcess& child,
                       const UnreadOutput& output) {
    ASSERT_NO_FATAL_FAILURE(startGreeted(
        program, server, child, output.into(commandLine(program, "127.0.0.1", server.port(), {}))));
    // Every reply the program does not know is written on its standard output.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(server.send("(ok notice " + std::string(400, 'n') + ")"));
    }
    ASSERT_TRUE(waitUntilBlockedIn(child.pid(), SYS_write, kWait)) << child.currentErr();
}

TEST(ExitSignalTest, ASignalEndsAProgramWhoseOutputIsNotRead) {
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        const orvik_test::TemporaryFolder folder("orvik_signal_e2e_");
        ASSERT_FALSE(folder.path().empty());
        const UnreadOutput output(folder);
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(startStuckWriting(*program, server, child, output));
        expectKilledInTime(*program, endBySignals(child, {SIGTERM}));
        EXPECT_TRUE(server.settle(kWait));
        EXPECT_EQ(program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
    }
}

// The watchdog ends a stuck program only EXIT_WATCHDOG_MSEC after the first signal; a second
// signal ends it before that.
TEST(ExitSignalTest, ASecondSignalEndsAStuckProgramAtOnce) {
    const std::chrono::milliseconds watchdog(orvik::EXIT_WATCHDOG_MSEC);
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        const orvik_test::TemporaryFolder folder("orvik_signal_e2e_");
        ASSERT_FALSE(folder.path().empty());
        const UnreadOutput output(folder);
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(startStuckWriting(*program, server, child, output));
        const Ending ending = endBySignals(child, {SIGTERM, SIGINT});
        expectKilledInTime(*program, ending);
        EXPECT_LT(ending.after_signal.count(), watchdog.count()) << "ms after the first signal";
        EXPECT_TRUE(server.settle(kWait));
        EXPECT_EQ(program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
    }
}

}  // namespace
