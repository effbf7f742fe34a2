// An exit signal ends either program in every phase: before the loop (stuck opening its
// configuration file, stuck in the name lookup), in a flood from the server, and while its
// output is not read, and the coach's debug log is kept whole however it ends. Each test shows
// the mechanism, not the speed: the program is stuck for good, or the flood outlasts every wait,
// so only the signal path can end it.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/blocked_writes.h"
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

// Waits until the program has written the text on its standard error.
bool waitForErr(ChildProcess& child, const std::string& text, int timeout_ms) {
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (contains(child.currentErr(), text)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Sends the signals one right after the other and waits for the program's end.
ProcessResult endBySignals(ChildProcess& child, const std::vector<int>& signals) {
    for (int sig : signals) EXPECT_TRUE(child.signal(sig)) << sig;
    return child.wait(kWait);
}

// Ended by its handler, with status 1, and without a sanitizer's report.
void expectEndedByTheSignal(const ProcessResult& r) {
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.term_signal);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_FALSE(contains(r.err, "runtime error")) << r.err;
    EXPECT_FALSE(contains(r.err, "Sanitizer")) << r.err;
}

// The same, with the killed line once.
void expectKilled(const Program& program, const ProcessResult& r) {
    ASSERT_NO_FATAL_FAILURE(expectEndedByTheSignal(r));
    EXPECT_EQ(1u, occurrences(r.err, program.killed_text)) << r.err;
}

// Starts the program against the server and answers its init; returns after "(eye on)".
void startGreeted(const Program& program, StandInServer& server, ChildProcess& child,
                  const std::vector<std::string>& argv) {
    ASSERT_TRUE(child.start(argv));
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.init_reply));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait)) << child.currentErr();
}

// A FIFO that nobody writes, as the configuration file: opening it for reading waits for good.
class StuckConfiguration {
  public:
    StuckConfiguration() : M_folder("orvik_signal_e2e_"), M_path(M_folder.file("config")) {
        if (M_folder.path().empty() || mkfifo(M_path.c_str(), 0600) != 0)
            ADD_FAILURE() << "no FIFO";
    }
    const std::string& path() const { return M_path; }

  private:
    orvik_test::TemporaryFolder M_folder;
    std::string M_path;
};

// How a program stuck opening its configuration file was started.
enum class StuckStart {
    Plain,
    SignalsBlocked,  // by its parent, SIGINT, SIGTERM and SIGHUP blocked
    NoQueuedSignal,  // ulimit -i 0: the watchdog cannot have a timer of its own
};

// Stuck opening its configuration file for good, the program ends on a signal: as it is, when
// its parent started it with the three signals blocked (the program lets them in), and without
// a queued signal to spare (it still starts, with a watchdog all the same).
TEST(ExitSignalTest, ASignalEndsAStartStuckOpeningItsConfigurationFile) {
    const struct {
        StuckStart start;
        int signal;
    } cases[] = {{StuckStart::Plain, SIGTERM},
                 {StuckStart::SignalsBlocked, SIGHUP},
                 {StuckStart::NoQueuedSignal, SIGINT}};
    for (const auto& c : cases) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(" ") +
                         std::to_string(static_cast<int>(c.start)));
            const StuckConfiguration config;
            StandInServer server;
            ASSERT_TRUE(server.start());
            std::vector<std::string> argv = commandLine(*program, "127.0.0.1", server.port(),
                                                        {program->config_option, config.path()});
            if (c.start == StuckStart::NoQueuedSignal) {
                argv.insert(argv.begin(),
                            {"/bin/bash", "-c", "ulimit -i 0 && exec \"$@\"", "bash"});
            }
            sigset_t blocked;
            sigset_t saved;
            sigemptyset(&blocked);
            if (c.start == StuckStart::SignalsBlocked) {
                for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, sig);
            }
            // The child inherits the mask of the thread that starts it.
            ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &blocked, &saved));
            ChildProcess child;
            const bool started = child.start(argv);
            ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &saved, nullptr));
            ASSERT_TRUE(started);
            ASSERT_TRUE(waitUntilBlockedIn(child.pid(), SYS_openat, kWait)) << child.currentErr();

            const ProcessResult r = endBySignals(child, {c.signal});
            ASSERT_NO_FATAL_FAILURE(expectKilled(*program, r));
            EXPECT_EQ(program->killed_text, r.err);
            ASSERT_TRUE(server.settle(kWait));
            EXPECT_TRUE(server.receivedTexts().empty());
        }
    }
}

TEST(ExitSignalTest, ASignalEndsAStartStuckInTheNameLookup) {
    const std::string begun = "hanging resolver: lookup begun\n";
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        ChildProcess child;
        ASSERT_TRUE(child.start(
            withPreload(ORVIK_HANGING_RESOLVER, commandLine(*program, "server.invalid", 6000))));
        ASSERT_TRUE(waitForErr(child, begun, kWait)) << child.currentErr();
        const ProcessResult r = endBySignals(child, {SIGINT});
        ASSERT_NO_FATAL_FAILURE(expectKilled(*program, r));
        EXPECT_EQ(begun + program->killed_text, r.err);
    }
}

// A signal that comes while the init is on its way (the probe raises SIGTERM inside the init's
// sendto) waits until the init has gone: the check before the init and its send are one step
// with the exit signals held back, so none comes between the two. The orderly end follows at
// once, with the coach's farewell for the init it sent.
TEST(ExitSignalTest, TheInitGoesOutWithTheExitSignalsHeldBack) {
    const std::string held = "init send probe: the exit signals are held\n";
    const struct {
        const Program* program;
        std::string err;
        std::vector<std::string> received;
    } cases[] = {
        {&kCoach, held + kCoach.killed_text, {kCoach.init, "(bye)"}},
        {&kTrainer, held + "trainer: send init\n" + kTrainer.killed_text, {kTrainer.init}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program->name);
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_TRUE(child.start(withPreload(ORVIK_INIT_SEND_PROBE,
                                            commandLine(*c.program, "127.0.0.1", server.port()))));
        const ProcessResult r = child.wait(kWait);
        ASSERT_NO_FATAL_FAILURE(expectKilled(*c.program, r));
        EXPECT_EQ(c.err, r.err);
        ASSERT_TRUE(server.settle(kWait));
        EXPECT_EQ(c.received, server.receivedTexts());
    }
}

// Sends one datagram again and again from the server's reply port, from a few threads at once
// so that the program never finds its queue empty, until it is destroyed. It lasts far longer
// than any wait of a test (six times kWait), so a program that ends while it runs ended by its
// own doing.
class ReplyPortFlood {
  public:
    ReplyPortFlood(StandInServer& server, const std::string& bytes) : M_running(true), M_sent(0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(6 * kWait);
        for (int i = 0; i < 3; ++i) {
            M_threads.emplace_back([this, &server, bytes, deadline] {
                while (M_running && std::chrono::steady_clock::now() < deadline) {
                    if (server.sendRaw(bytes)) ++M_sent;
                }
                M_running = false;
            });
        }
    }
    ~ReplyPortFlood() {
        M_running = false;
        for (std::thread& thread : M_threads) thread.join();
    }
    ReplyPortFlood(const ReplyPortFlood&) = delete;
    ReplyPortFlood& operator=(const ReplyPortFlood&) = delete;

    // Waits until count datagrams have gone out (far more than a receive queue holds).
    bool waitForSent(unsigned long count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        while (M_sent < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        return M_sent >= count;
    }
    // True while the flood goes on.
    bool running() const { return M_running; }

  private:
    std::atomic<bool> M_running;
    std::atomic<unsigned long> M_sent;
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
        ProcessResult r;
        {
            ReplyPortFlood flood(server, c.flood);
            ASSERT_TRUE(flood.waitForSent(2000));
            r = endBySignals(child, {SIGTERM});
            // Ended before the flood did.
            EXPECT_TRUE(flood.running());
        }
        ASSERT_NO_FATAL_FAILURE(expectKilled(*c.program, r));
        ASSERT_TRUE(server.settle(kWait));
        EXPECT_EQ(c.program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
    }
}

// A FIFO of one page that the test holds open and never reads, for the program's standard
// output or error: once full, the next write waits for a reader for good.
class UnreadOutput {
  public:
    explicit UnreadOutput(const orvik_test::TemporaryFolder& folder, const std::string& name)
        : M_path(folder.file(name)) {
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

    const std::string& path() const { return M_path; }

    // Fills the FIFO to its last byte, so that every write to it waits.
    bool fill() const {
        const int writer = open(M_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer < 0) return false;
        const std::string page(4096, '.');
        while (write(writer, page.data(), page.size()) > 0) {
        }
        while (write(writer, ".", 1) > 0) {
        }
        const bool full = errno == EAGAIN;
        close(writer);
        return full;
    }

  private:
    std::string M_path;
    int M_reader = -1;
};

// Which of the program's streams go to the FIFO: the shell's redirections, the FIFO as "$0".
const char* const kOutput = "> \"$0\"";
const char* const kOutputAndErrors = "> \"$0\" 2>&1";
const char* const kErrors = "2> \"$0\"";

// The command line that runs argv with the streams of redirection sent to the FIFO.
std::vector<std::string> into(const UnreadOutput& output, const char* redirection,
                              const std::vector<std::string>& argv) {
    std::vector<std::string> shell = {"/bin/sh", "-c", std::string("exec \"$@\" ") + redirection,
                                      output.path()};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return shell;
}

// Greets the program, whose output is not read, and makes it write until its write waits.
void startStuckWriting(const Program& program, StandInServer& server, ChildProcess& child,
                       const UnreadOutput& output, bool errors_too) {
    ASSERT_NO_FATAL_FAILURE(
        startGreeted(program, server, child,
                     into(output, errors_too ? kOutputAndErrors : kOutput,
                          commandLine(program, "127.0.0.1", server.port(), {}))));
    // Every reply the program does not know is written on its standard output.
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(server.send("(ok notice " + std::string(400, 'n') + ")"));
    }
    ASSERT_TRUE(waitUntilBlockedIn(child.pid(), SYS_write, kWait)) << child.currentErr();
}

// Stuck writing to a pipe nobody reads, the program ends all the same: after one signal; when
// its standard error goes there too, so that the hard end finds it full and must not write the
// killed line; and after a second signal (the unit tests show it comes at once, before the
// watchdog's time). The coach's "(bye)" goes out once.
TEST(ExitSignalTest, ASignalEndsAProgramWhoseOutputIsNotRead) {
    const struct {
        const char* name;
        std::vector<int> signals;
        bool errors_too;
    } cases[] = {{"one signal", {SIGTERM}, false},
                 {"standard error too", {SIGTERM}, true},
                 {"two signals", {SIGTERM, SIGINT}, false}};
    for (const auto& c : cases) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(": ") + c.name);
            const orvik_test::TemporaryFolder folder("orvik_signal_e2e_");
            ASSERT_FALSE(folder.path().empty());
            const UnreadOutput output(folder, "output");
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            ASSERT_NO_FATAL_FAILURE(
                startStuckWriting(*program, server, child, output, c.errors_too));
            // The pipe that holds the program's write is its standard error too: not a byte
            // left for the killed line either.
            if (c.errors_too) {
                ASSERT_TRUE(output.fill());
            }
            const ProcessResult r = endBySignals(child, c.signals);
            if (c.errors_too) {
                ASSERT_NO_FATAL_FAILURE(expectEndedByTheSignal(r));
            } else {
                ASSERT_NO_FATAL_FAILURE(expectKilled(*program, r));
            }
            ASSERT_TRUE(server.settle(kWait));
            EXPECT_EQ(program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
        }
    }
}

// The program's command line run with the sendto that refuses the init (EPERM, as a firewall's
// rule does), with the extra options at its end.
std::vector<std::string> withTheInitRefused(const Program& program, int port,
                                            const std::vector<std::string>& extra) {
    return withPreload(ORVIK_REFUSED_INIT_SEND, commandLine(program, "127.0.0.1", port, extra));
}

// An init that cannot be sent ends the start at once with the send's line and the agent's, and
// status 1: it waits neither for the silence limit (an hour here) nor for a reply.
TEST(ExitSignalTest, AnInitThatCannotBeSentEndsTheStartAtOnce) {
    const std::string sendto = "sendto: Operation not permitted\n";
    for (const Program* program : kPrograms) {
        SCOPED_TRACE(program->name);
        StandInServer server;
        ASSERT_TRUE(server.start());
        const std::string no_session =
            "***ERROR*** no session with the server at host 127.0.0.1 port " +
            std::to_string(server.port()) + ": the init could not be sent\n";
        const bool coach = program == &kCoach;
        const std::string err =
            coach ? sendto +
                        "Orcas coach: Failed to init coach...\nExit ...\nOrcas coach: " + no_session
                  : sendto + "trainer: Failed to init...\nExit.\ntrainer: " + no_session;
        const ProcessResult r = orvik_test::runProcess(
            withTheInitRefused(*program, server.port(), {"--server_wait_seconds", "3600"}), kWait);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(0, r.term_signal);
        EXPECT_EQ(1, r.exit_status);
        EXPECT_EQ(err, r.err);
        EXPECT_EQ(coach ? "" : "failed to send command [" + std::string(program->init) + "]\n",
                  r.out);
        ASSERT_TRUE(server.settle(kWait));
        EXPECT_TRUE(server.receivedTexts().empty());
    }
}

// A pipe of one page that the test never reads, its writing end non-blocking and full: a write
// to it fails with EAGAIN, and the programs wait for room.
class FullNonBlockingPipe {
  public:
    FullNonBlockingPipe() {
        if (!orvik_test::fullNonBlockingPipe(M_fds)) ADD_FAILURE() << "no full non-blocking pipe";
    }
    ~FullNonBlockingPipe() {
        for (const int fd : M_fds) {
            if (fd >= 0) close(fd);
        }
    }
    FullNonBlockingPipe(const FullNonBlockingPipe&) = delete;
    FullNonBlockingPipe& operator=(const FullNonBlockingPipe&) = delete;

    int writer() const { return M_fds[1]; }

  private:
    int M_fds[2] = {-1, -1};
};

// The line of an init that could not be sent waits for room in a standard error that nobody
// reads, a full pipe that blocks or a full non-blocking one; an exit signal still ends the
// program, with status 1 (the watchdog cuts the wait short), and no farewell for the init that
// never went out. The line is printed once the exit signals are let in again.
TEST(ExitSignalTest, ASignalEndsAProgramWhoseFailedInitsLineWaits) {
    for (const bool blocking : {true, false}) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(blocking ? ", blocking" : ", non-blocking"));
            const orvik_test::TemporaryFolder folder("orvik_signal_e2e_");
            ASSERT_FALSE(folder.path().empty());
            const UnreadOutput errors(folder, "errors");
            const FullNonBlockingPipe pipe;
            StandInServer server;
            ASSERT_TRUE(server.start());
            std::vector<std::string> argv = withTheInitRefused(*program, server.port(), {});
            ChildProcess::Streams streams;
            if (blocking) {
                ASSERT_TRUE(errors.fill());
                argv = into(errors, kErrors, argv);
            } else {
                streams.err = pipe.writer();
            }
            ChildProcess child;
            ASSERT_TRUE(child.start(argv, streams));
            ASSERT_TRUE(waitUntilBlockedIn(child.pid(), blocking ? SYS_write : SYS_poll, kWait));
            const ProcessResult r = endBySignals(child, {SIGTERM});
            ASSERT_NO_FATAL_FAILURE(expectEndedByTheSignal(r));
            ASSERT_TRUE(server.settle(kWait));
            EXPECT_TRUE(server.receivedTexts().empty());
        }
    }
}

// A SIGALRM that is not the watchdog's (kill -ALRM, an alarm() of other code) leaves the
// program running: it still answers, and the game's end ends it with status 0.
TEST(ExitSignalTest, ASigalrmFromElsewhereLeavesTheProgramRunning) {
    const struct {
        const Program* program;
        const char* time_over;
    } cases[] = {{&kCoach, "(hear 1 referee time_over)"},
                 {&kTrainer, "(hear referee 1 time_over)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program->name);
        StandInServer server;
        ASSERT_TRUE(server.start());
        ChildProcess child;
        ASSERT_NO_FATAL_FAILURE(startGreeted(
            *c.program, server, child, commandLine(*c.program, "127.0.0.1", server.port(), {})));
        ASSERT_TRUE(child.signal(SIGALRM));
        ASSERT_TRUE(server.send("(think)"));
        ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait)) << child.currentErr();
        ASSERT_TRUE(server.send(c.time_over));
        const ProcessResult r = child.wait(kWait);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(0, r.exit_status) << r.err;
        EXPECT_FALSE(contains(r.err, c.program->killed_text)) << r.err;
        ASSERT_TRUE(server.settle(kWait));
        EXPECT_EQ(c.program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
    }
}

// How the coach's session with its debug log on ends.
enum class LogEnd {
    OneSignal,      // one SIGTERM in the loop: the orderly end
    TwoSignals,     // SIGTERM, then SIGHUP at once, as a supervisor sends them
    ErrorsBlocked,  // standard error a full pipe: the killed line waits, the watchdog ends it
    Starved,        // idle priority, alone on one CPU with a busy loop
};

// Views of the stopped clock, one record of the debug log each, all held in memory.
const int kLoggedViews = 150;

// The last of the CPUs this process may run on; -1 when none is known.
int lastAllowedCpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return -1;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) return cpu;
    }
    return -1;
}

// Puts every thread of the process on the one CPU at idle priority: it runs only when the CPU
// has nothing else to do.
bool starveOn(pid_t pid, int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    const sched_param idle{};
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return false;
    bool ok = true;
    int count = 0;
    while (const dirent* entry = readdir(dir)) {
        const pid_t tid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (tid <= 0) continue;
        ++count;
        ok = ok && sched_setaffinity(tid, sizeof(one), &one) == 0 &&
             sched_setscheduler(tid, SCHED_IDLE, &idle) == 0;
    }
    closedir(dir);
    return ok && count > 0;
}

// A busy loop on the one CPU while it lives, so that a process starved there gets next to no
// time; it spins once the constructor returns.
class BusyLoop {
  public:
    explicit BusyLoop(int cpu) : M_running(true), M_spinning(false) {
        M_thread = std::thread([this, cpu] {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            M_pinned = pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0;
            M_spinning = true;
            while (M_running) {
            }
        });
        while (!M_spinning) std::this_thread::yield();
    }
    ~BusyLoop() {
        M_running = false;
        M_thread.join();
    }
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;

    // The loop runs on its CPU alone.
    bool pinned() const { return M_pinned; }

  private:
    std::atomic<bool> M_running;
    std::atomic<bool> M_spinning;
    std::atomic<bool> M_pinned{false};
    std::thread M_thread;
};

// Runs the coach's logged session and ends it so; gives its debug log in log. Stops at the
// first wait that failed.
void loggedSession(const LogEnd end, std::string* log) {
    const orvik_test::TemporaryFolder folder("orvik_signal_log_");
    ASSERT_FALSE(folder.path().empty());
    const UnreadOutput errors(folder, "errors");
    StandInServer server;
    ASSERT_TRUE(server.start());
    std::vector<std::string> argv = commandLine(
        kCoach, "127.0.0.1", server.port(),
        {"--debug", "--debug_sensor", "--use_hetero", "off", "--log_dir", folder.path()});
    if (end == LogEnd::ErrorsBlocked) {
        ASSERT_TRUE(errors.fill());
        argv = into(errors, kErrors, argv);
    }
    ChildProcess child;
    ASSERT_NO_FATAL_FAILURE(startGreeted(kCoach, server, child, argv));
    for (int i = 0; i < kLoggedViews; ++i) {
        ASSERT_TRUE(server.send("(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))"));
    }
    // Every view read: the "(done)" to the "(think)" behind them.
    ASSERT_TRUE(server.send("(think)"));
    ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait)) << child.currentErr();

    ProcessResult r;
    switch (end) {
        case LogEnd::OneSignal:
            r = endBySignals(child, {SIGTERM});
            EXPECT_EQ(kCoach.killed_text, r.err);
            break;
        case LogEnd::TwoSignals:
            // Both come while it is held, so both reach it: the second takes the hard end.
            r = endBySignals(child, {SIGSTOP, SIGTERM, SIGHUP, SIGCONT});
            EXPECT_EQ(kCoach.killed_text, r.err);
            break;
        case LogEnd::ErrorsBlocked:
            r = endBySignals(child, {SIGTERM});
            break;
        case LogEnd::Starved: {
            // The coach and the loop share one CPU of their own, so that the starving depends
            // on nothing else the machine runs (the test runs alone in the suite).
            const int cpu = lastAllowedCpu();
            EXPECT_GE(cpu, 0);
            EXPECT_TRUE(starveOn(child.pid(), cpu));
            const BusyLoop busy(cpu);
            EXPECT_TRUE(busy.pinned());
            EXPECT_TRUE(child.signal(SIGTERM));
            r = child.wait(kWait);
            break;
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectEndedByTheSignal(r));
    ASSERT_TRUE(server.settle(kWait));
    EXPECT_EQ(1u, countOf(server.receivedTexts(), "(bye)"));
    *log = orvik_test::readFile(folder.file("Orcas-coach.log"));
}

// However an exit signal ends the coach, its debug log holds every record, as the same session
// ended by one SIGTERM leaves it.
TEST(ExitSignalTest, EveryEndKeepsTheWholeDebugLog) {
    std::string whole;
    ASSERT_NO_FATAL_FAILURE(loggedSession(LogEnd::OneSignal, &whole));
    ASSERT_EQ(static_cast<std::size_t>(kLoggedViews),
              occurrences(whole, "stopped time was updated by see_global\n"))
        << whole;
    for (const LogEnd end : {LogEnd::TwoSignals, LogEnd::ErrorsBlocked, LogEnd::Starved}) {
        SCOPED_TRACE(static_cast<int>(end));
        std::string log;
        ASSERT_NO_FATAL_FAILURE(loggedSession(end, &log));
        EXPECT_EQ(whole, log);
    }
}

}  // namespace
