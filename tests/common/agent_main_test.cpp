// The standard streams under runAgentMain as a team's own program meets them: an agent of its
// own, stdio used beside the C++ streams, the C++ streams in sync with stdio (the default) or
// not. runAgentMain installs the exit-signal recorder, once per process, so each case runs in a
// child of its own (a death test); what the child found is printed on its standard error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "orvik/common/agent_main.h"
#include "orvik/common/soccer_agent.h"
#include "orvik/common/system_error.h"
#include "support/blocked_writes.h"
#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/guards.h"

namespace {

using ::testing::Eq;
using ::testing::ExitedWithCode;

const auto kEventWait = std::chrono::milliseconds(orvik_test::kEventWait);

// A team's agent: its options step runs the given code, then refuses the start, so that
// runAgentMain returns 1 without a session.
class TeamAgent : public orvik::SoccerAgent {
  public:
    explicit TeamAgent(std::function<void()> options) : M_options(std::move(options)) {}

  protected:
    bool initImpl(orvik::CmdLineParser&) override {
        M_options();
        return false;
    }
    bool handleStart() override { return false; }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {}
    void handleExit() override {}

  private:
    std::function<void()> M_options;
};

int runTeamProgram(std::function<void()> options) {
    TeamAgent agent(std::move(options));
    char name[] = "team";
    char* argv[] = {name, nullptr};
    return orvik::runAgentMain(agent, 1, argv, "team", "Killed.", "team", 1);
}

// Ends the child with status 124 should it still run after kEventWait (a write that never
// gives up, say), so that a test that hangs fails instead.
void endChildAfterTheWait() {
    std::thread([] {
        std::this_thread::sleep_for(kEventWait);
        std::_Exit(124);
    }).detach();
}

// The bounds of a child that writes to a file: it ends after kEventWait (endChildAfterTheWait),
// and no file it writes grows past 1 MiB (a write there fails with EFBIG, SIGXFSZ being ignored
// under runAgentMain).
void boundTheChild() {
    endChildAfterTheWait();
    const struct rlimit limit = {1 << 20, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(8);
}

// Writes the text on descriptor 2 of the child, whatever its stdio and C++ streams hold.
void report(const int fd, const std::string& text) {
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::_Exit(9);
}

// Writes 0xff over the stack below the caller, where a callee's locals were.
__attribute__((noinline)) void overwriteTheStack() {
    volatile unsigned char area[256 * 1024];
    for (std::size_t i = 0; i < sizeof(area); ++i) area[i] = 0xff;
}

// The number of write system calls this process has made so far (the kernel's count).
long writeCalls() {
    const std::string io = orvik_test::readFile("/proc/self/io");
    const std::string::size_type at = io.find("syscw: ");
    return at == std::string::npos ? -1 : std::atol(io.c_str() + at + 7);
}

// stdio's stderr stays the program's own: freopen on it, a FILE* taken from it and used after
// runAgentMain returns, and its descriptor all work as without the library.
TEST(AgentMainTest, StdioStandardErrorStaysTheProgramsOwn) {
    const orvik_test::TemporaryFolder folder("orvik_agent_main_");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.file("err.log");
    const auto reopened = [&] {
        boundTheChild();
        const int saved = dup(2);
        const int status = runTeamProgram([&] {
            if (!std::freopen(path.c_str(), "w", stderr)) std::_Exit(3);
            std::fprintf(stderr, "fprintf\n");
            std::cerr << "cerr" << std::endl;
        });
        std::fflush(stderr);
        report(saved, orvik_test::readFile(path));
        std::_Exit(status);
    };
    EXPECT_EXIT(reopened(), ExitedWithCode(1), Eq("fprintf\ncerr\n"));

    const auto kept = [] {
        FILE* taken = nullptr;
        int fd = -2;
        const int status = runTeamProgram([&] {
            taken = stderr;
            fd = fileno(stderr);
        });
        std::fprintf(taken, "after, descriptor %d\n", fd);
        std::_Exit(status);
    };
    EXPECT_EXIT(kept(), ExitedWithCode(1), Eq("after, descriptor 2\n"));
}

// Where standard output goes in the order test: a file, a pipe, a terminal.
enum class Output { File, Pipe, Terminal };

// Makes descriptor 1 the output; gives the descriptor to read it from afterwards.
int outputAsStandardOutput(const Output output, const std::string& path) {
    int fd = -1;
    int reader = -1;
    if (output == Output::File) {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        reader = open(path.c_str(), O_RDONLY);
    } else if (output == Output::Pipe) {
        int fds[2];
        if (pipe(fds) != 0) std::_Exit(3);
        reader = fds[0];
        fd = fds[1];
    } else {
        reader = posix_openpt(O_RDWR | O_NOCTTY);
        if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) std::_Exit(3);
        fd = open(ptsname(reader), O_RDWR | O_NOCTTY);
        termios raw;
        if (fd < 0 || tcgetattr(fd, &raw) != 0) std::_Exit(3);
        cfmakeraw(&raw);
        if (tcsetattr(fd, TCSANOW, &raw) != 0) std::_Exit(3);
    }
    if (fd < 0 || reader < 0 || dup2(fd, 1) != 1) std::_Exit(4);
    close(fd);
    return reader;
}

// Reads what the output holds, up to the size of the expected text.
std::string readOutput(const int reader, const std::size_t size) {
    std::string text;
    char buffer[256];
    while (text.size() < size) {
        const ssize_t n = read(reader, buffer, sizeof(buffer));
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// In sync with stdio, printf and std::cout lines come out in the order written, on a file, a
// pipe and a terminal.
TEST(AgentMainTest, PrintfAndCoutKeepTheOrderWritten) {
    const orvik_test::TemporaryFolder folder("orvik_agent_main_");
    ASSERT_FALSE(folder.path().empty());
    const std::string expected = "A\nB\nC\nD\n";
    for (const Output output : {Output::File, Output::Pipe, Output::Terminal}) {
        SCOPED_TRACE(static_cast<int>(output));
        const auto child = [&] {
            boundTheChild();
            const int reader = outputAsStandardOutput(output, folder.file("out"));
            const int status = runTeamProgram([] {
                std::printf("A\n");
                std::cout << "B\n";
                std::printf("C\n");
                std::cout << "D" << std::endl;
            });
            std::fflush(stdout);
            report(2, readOutput(reader, expected.size()));
            std::_Exit(status);
        };
        EXPECT_EXIT(child(), ExitedWithCode(1), Eq(expected));
    }
}

// Many small insertions into std::cout, a line end among every ten, make a few writes on a file
// and on a pipe, in sync with stdio or not (no write per line); and what std::cout holds when
// runAgentMain returns, with no line end and no flush, is written at the program's end.
TEST(AgentMainTest, StandardOutputIsBufferedAndWrittenAtTheEnd) {
    const orvik_test::TemporaryFolder folder("orvik_agent_main_");
    ASSERT_FALSE(folder.path().empty());
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "xxxxxxxxx\n";
    for (const bool synced : {true, false}) {
        for (const Output output : {Output::File, Output::Pipe}) {
            SCOPED_TRACE(std::string(synced ? "in sync with stdio" : "out of sync") +
                         (output == Output::File ? ", a file" : ", a pipe"));
            const std::string path = folder.file(synced ? "synced" : "own");
            const auto child = [&] {
                boundTheChild();
                if (!synced) std::ios_base::sync_with_stdio(false);
                // The pipe holds all of it: nobody reads it.
                const int reader = outputAsStandardOutput(output, path);
                if (output == Output::Pipe && fcntl(reader, F_SETPIPE_SZ, 1 << 16) < 0) {
                    std::_Exit(3);
                }
                long writes = 0;
                const int status = runTeamProgram([&] {
                    const long before = writeCalls();
                    for (const char c : lines) std::cout << c;
                    std::cout << std::flush;
                    writes = writeCalls() - before;
                    std::cout << "held";
                });
                std::cerr << (writes >= 1 && writes <= 8 ? "few writes" : std::to_string(writes))
                          << std::endl;
                // The program's end: stdio and the C++ streams are flushed, the library's own
                // buffers are not.
                std::exit(status);
            };
            EXPECT_EXIT(child(), ExitedWithCode(1), Eq("few writes\n"));
            if (output == Output::File) {
                // Compared whole, told by its size: a file that went wrong may hold a megabyte.
                const std::string written = orvik_test::readFile(path);
                EXPECT_TRUE(written == lines + "held") << written.size() << " bytes";
            }
        }
    }
}

// Out of sync with stdio, a line end on a terminal shows the line at once, without a flush.
TEST(AgentMainTest, ALineShowsAtOnceOnATerminal) {
    const auto child = [] {
        endChildAfterTheWait();
        std::ios_base::sync_with_stdio(false);
        const int terminal = outputAsStandardOutput(Output::Terminal, "");
        std::string shown;
        const int status = runTeamProgram([&] {
            std::cout << "line\n";
            struct pollfd line = {terminal, POLLIN, 0};
            if (poll(&line, 1, orvik_test::kEventWait) == 1) {
                shown = readOutput(terminal, 5);
            }
        });
        report(2, shown == "line\n" ? "shown at once\n" : "not shown: [" + shown + "]\n");
        std::_Exit(status);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq("shown at once\n"));
}

// In sync with stdio, an insertion that stdio takes only in part (/dev/full: its buffer takes
// some, the write fails) is said once, as a failed write is, and std::cout goes bad.
TEST(AgentMainTest, AnInsertionThatStdioTakesInPartIsAFailure) {
    const auto child = [] {
        endChildAfterTheWait();
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0 || dup2(full, 1) != 1) std::_Exit(3);
        close(full);
        std::string found;
        const int status = runTeamProgram([&] {
            std::cout << std::string(10000, 'x');
            std::cout << std::string(10000, 'y') << std::endl;
            found = std::cout.bad() ? "bad" : "good";
        });
        report(2, found + "\n");
        std::_Exit(status);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1),
                Eq("team: ***ERROR*** standard output could not be written: No space left on "
                   "device\nbad\n"));
}

// A buffer that the agent puts in a stream's place stays there when runAgentMain returns, in
// sync with stdio or not, and what the stream held before goes out.
TEST(AgentMainTest, ABufferOfTheProgramsOwnStaysInPlace) {
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "in sync with stdio" : "out of sync");
        const auto child = [&] {
            endChildAfterTheWait();
            if (!synced) std::ios_base::sync_with_stdio(false);
            if (dup2(2, 1) != 1) std::_Exit(3);
            std::stringbuf mine;
            std::stringbuf mine_errors;
            const int status = runTeamProgram([&] {
                std::cout << "before ";
                std::cout.rdbuf(&mine);
                std::cerr.rdbuf(&mine_errors);
                std::cout << "mine";
                std::cerr << "mine too";
            });
            std::fflush(stdout);
            const bool kept = std::cout.rdbuf() == &mine && std::cerr.rdbuf() == &mine_errors;
            report(2, kept ? "kept: " + mine.str() + ", " + mine_errors.str() + "\n"
                           : std::string("replaced\n"));
            std::_Exit(status);
        };
        EXPECT_EXIT(child(), ExitedWithCode(1), Eq("before kept: mine, mine too\n"));
    }
}

// An agent that turns the sync with stdio off keeps the streams the change gave it: both print
// after runAgentMain returns.
TEST(AgentMainTest, TheSyncTurnedOffInsideTheAgentStaysOff) {
    const auto child = [] {
        endChildAfterTheWait();
        if (dup2(2, 1) != 1) std::_Exit(3);
        const int status = runTeamProgram([] {
            std::ios_base::sync_with_stdio(false);
            std::cout << "inside" << std::endl;
        });
        std::cout << "after" << std::endl;
        std::cerr << "errors after" << std::endl;
        std::_Exit(status);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq("inside\nafter\nerrors after\n"));
}

// An agent that throws out of runAgentMain (its options step here; the program's main catches
// it and goes on) leaves no farewell registered with the client that is gone: a later exit
// signal's hard end (a second signal) ends the program with the killed line and status 1. The
// client's stack is written over first, as the program's next calls would.
TEST(AgentMainTest, AThrowFromTheAgentLeavesNoFarewellBehind) {
    const auto child = [] {
        endChildAfterTheWait();
        try {
            runTeamProgram([] { throw std::runtime_error("the team's own"); });
        } catch (const std::runtime_error&) {
        }
        overwriteTheStack();
        raise(SIGTERM);
        raise(SIGTERM);
        std::_Exit(2);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq("Killed.\n"));
}

// A write that had to wait for room in a full non-blocking pipe leaves errno as the program had
// it: standard output out of sync with stdio, standard error in sync or not.
TEST(AgentMainTest, AWriteThatWaitedForRoomKeepsErrno) {
    const struct {
        const char* name;
        bool synced;
        int fd;
    } cases[] = {
        {"standard output, out of sync", false, 1},
        {"standard error, in sync", true, 2},
        {"standard error, out of sync", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto child = [&] {
            endChildAfterTheWait();
            if (!c.synced) std::ios_base::sync_with_stdio(false);
            const int out = dup(2);
            const int reader = orvik_test::fullNonBlockingPipeAs(c.fd);
            if (reader < 0) std::_Exit(3);
            const long main_tid = syscall(SYS_gettid);
            std::thread drain([&] {
                // The program waits for room before anything is read.
                if (!orvik_test::waitUntilThreadIn(main_tid, SYS_poll)) std::_Exit(5);
                char buffer[4096];
                while (read(reader, buffer, sizeof(buffer)) > 0) {
                }
            });
            std::string found;
            const int status = runTeamProgram([&] {
                std::ostream& stream = c.fd == 1 ? std::cout : std::cerr;
                errno = ENOTTY;
                stream << "line" << std::endl;
                found = errno == ENOTTY ? "errno kept" : std::string("errno ") + strerror(errno);
            });
            close(c.fd);
            drain.join();
            report(out, found + "\n");
            std::_Exit(status);
        };
        EXPECT_EXIT(child(), ExitedWithCode(1), Eq("errno kept\n"));
    }
}

// A standard error that fails with another error than EPIPE (past the file-size limit, a full
// disk) while the program prints: it goes on, without a word on standard error, in sync with
// stdio or not.
TEST(AgentMainTest, AStandardErrorThatCannotBeWrittenEndsNothing) {
    const orvik_test::TemporaryFolder folder("orvik_agent_main_");
    ASSERT_FALSE(folder.path().empty());
    for (const bool synced : {true, false}) {
        for (const bool full_disk : {false, true}) {
            SCOPED_TRACE(std::string(synced ? "in sync" : "out of sync") +
                         (full_disk ? ", /dev/full" : ", past the file-size limit"));
            const std::string path = folder.file("err");
            const auto child = [&] {
                endChildAfterTheWait();
                if (!synced) std::ios_base::sync_with_stdio(false);
                const int report_fd = dup(2);
                if (dup2(report_fd, 1) != 1) std::_Exit(3);
                const struct rlimit limit = {4096, RLIM_INFINITY};
                const int fd = full_disk
                                   ? open("/dev/full", O_WRONLY)
                                   : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || (!full_disk && setrlimit(RLIMIT_FSIZE, &limit) != 0) ||
                    dup2(fd, 2) != 2) {
                    std::_Exit(3);
                }
                close(fd);
                const int status = runTeamProgram([] {
                    for (int i = 0; i < 2000; ++i) {
                        std::cerr << "line " << i << std::endl;
                        errno = ENOSPC;
                        orvik::printSystemError("sendto");
                    }
                    std::cout << "went on" << std::endl;
                });
                std::cout.flush();
                report(report_fd, "status " + std::to_string(status) + "\n");
                std::_Exit(0);
            };
            // The child's standard error is its descriptor 1 by then.
            EXPECT_EXIT(child(), ExitedWithCode(0), Eq("went on\nstatus 1\n"));
        }
    }
}

// Started with descriptor 0 closed, the program has /dev/null there.
TEST(AgentMainTest, AClosedStandardInputIsDevNull) {
    const auto child = [] {
        close(0);
        std::string found;
        const int status = runTeamProgram([&] {
            struct stat in;
            struct stat null;
            found = fstat(0, &in) == 0 && stat("/dev/null", &null) == 0 &&
                            S_ISCHR(in.st_mode) && in.st_rdev == null.st_rdev
                        ? "/dev/null"
                        : "not /dev/null";
            found += (fcntl(0, F_GETFL) & O_ACCMODE) == O_RDWR ? ", read and write" : "";
        });
        std::cerr << found << std::endl;
        std::_Exit(status);
    };
    EXPECT_EXIT(child(), ExitedWithCode(1), Eq("/dev/null, read and write\n"));
}

}  // namespace
