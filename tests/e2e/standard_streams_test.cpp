// The programs' standard streams as a supervisor may hand them over: closed (no line may reach
// the socket or the debug log that takes a closed stream's number), or a non-blocking pipe
// that another program set so and reads slowly (a full pipe is waited for, not given up).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/event_wait.h"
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
const auto& kPrograms = orvik_test::kSignalPrograms;

const char* const kStoppedView = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";

// Answers the program's init; returns after "(eye on)".
void greet(const Program& program, StandInServer& server, ChildProcess& child) {
    ASSERT_TRUE(server.expect(R"(^\(init )", kWait)) << child.currentErr();
    ASSERT_TRUE(server.send(program.init_reply));
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), kWait)) << child.currentErr();
}

// A command of the program: one parenthesised form and nothing else, no line end, and not a
// reply of the server's sent back (a piece of a terminal line that quotes one).
bool isCommand(const std::string& text) {
    return orvik_test::searchPattern(text, R"(^\([a-z_]+( [^\n]*)?\)$)") &&
           text.compare(0, 4, "(ok ") != 0 && text.compare(0, 7, "(error ") != 0 &&
           text.compare(0, 9, "(warning ") != 0;
}

// Each line of the debug log is a record: "<cycle> <level> <kind> ...".
void expectRecordsOnly(const std::string& log) {
    ASSERT_FALSE(log.empty());
    EXPECT_EQ('\n', log.back());
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(orvik_test::searchPattern(line, R"(^-?[0-9]+ -?[0-9]+ [A-Za-z] )")) << line;
    }
}

// Started with some of its standard streams closed, the program prints into /dev/null: every
// datagram the server gets is a command, the coach's debug log holds its records only, and the
// session ends as it would have.
TEST(StandardStreamsTest, AProgramStartedWithoutItsStandardStreamsSendsCommandsOnly) {
    const std::vector<std::vector<int>> closings = {{1}, {2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : closings) {
        for (const Program* program : kPrograms) {
            std::string name = program->name;
            for (const int fd : closed) name += " " + std::to_string(fd);
            SCOPED_TRACE(name);
            const bool coach = program == &orvik_test::kSignalCoach;
            const orvik_test::TemporaryFolder folder("orvik_streams_");
            ASSERT_FALSE(folder.path().empty());
            std::vector<std::string> extra;
            if (coach) {
                extra = {"--debug", "--debug_sensor", "--use_hetero",
                         "off",     "--log_dir",      folder.path()};
            }
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            ChildProcess::Streams streams;
            streams.closed = closed;
            ASSERT_TRUE(
                child.start(commandLine(*program, "127.0.0.1", server.port(), extra), streams));
            ASSERT_NO_FATAL_FAILURE(greet(*program, server, child));
            // Lines on both streams (a reply it does not know, a warning), and records.
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(server.send("(ok notice " + std::to_string(i) + ")"));
                ASSERT_TRUE(server.send("(warning notice " + std::to_string(i) + ")"));
                ASSERT_TRUE(server.send(kStoppedView));
            }
            ASSERT_TRUE(server.send("(think)"));
            ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait))
                << child.currentErr();
            ASSERT_TRUE(server.send(program->time_over));
            const ProcessResult r = child.wait(kWait);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(0, r.term_signal);
            EXPECT_EQ(0, r.exit_status) << r.err;
            EXPECT_TRUE(server.settle(kWait));
            for (const std::string& text : server.receivedTexts()) {
                EXPECT_TRUE(isCommand(text)) << text;
            }
            EXPECT_EQ(program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
            // A stream left open gets its lines, and nothing says a stream failed.
            EXPECT_FALSE(contains(r.err, "could not be written")) << r.err;
            if (std::find(closed.begin(), closed.end(), 2) == closed.end()) {
                EXPECT_TRUE(contains(r.err, "(warning notice 2)")) << r.err;
            }
            if (coach) {
                const std::string log = orvik_test::readFile(folder.file("Orcas-coach.log"));
                ASSERT_NO_FATAL_FAILURE(expectRecordsOnly(log));
                EXPECT_EQ(3u, occurrences(log, "stopped time was updated by see_global\n")) << log;
            }
        }
    }
}

// A pipe of one page (the least a pipe holds) whose writing end is non-blocking, as another
// program may hand it over; the test reads it when it chooses.
class NonBlockingPipe {
  public:
    NonBlockingPipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe";
            return;
        }
        M_read = fds[0];
        M_write = fds[1];
        const int flags = fcntl(M_write, F_GETFL);
        M_size = fcntl(M_write, F_SETPIPE_SZ, 4096);
        if (flags < 0 || fcntl(M_write, F_SETFL, flags | O_NONBLOCK) != 0 || M_size < 0) {
            ADD_FAILURE() << "the pipe cannot be made non-blocking at one page";
        }
    }
    ~NonBlockingPipe() {
        closeWriter();
        if (M_read >= 0) close(M_read);
    }
    NonBlockingPipe(const NonBlockingPipe&) = delete;
    NonBlockingPipe& operator=(const NonBlockingPipe&) = delete;

    int writer() const { return M_write; }
    // The test's copy of the writing end goes once the program has its own.
    void closeWriter() {
        if (M_write >= 0) close(M_write);
        M_write = -1;
    }

    // Waits until the pipe has room for less than 400 bytes: a line of the program's that is
    // longer then finds it full (a write of a line is whole or nothing).
    bool waitUntilFull() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        int held = 0;
        while (ioctl(M_read, FIONREAD, &held) == 0 && held <= M_size - 400) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return held > M_size - 400;
    }

    // Reads until the text holds the part, or the writers have all gone (then reads to the
    // end); false when the part did not come within the limit.
    bool readUntil(const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        char buffer[4096];
        while (part.empty() || !contains(M_text, part)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd in = {M_read, POLLIN, 0};
            if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
            const ssize_t n = read(M_read, buffer, sizeof(buffer));
            if (n <= 0) return part.empty();
            M_text.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }

    const std::string& text() const { return M_text; }

  private:
    int M_read = -1;
    int M_write = -1;
    int M_size = 0;
    std::string M_text;
};

// Which stream of the program is the non-blocking pipe, and the replies it prints there.
struct SlowStream {
    const char* name;
    bool errors;       // standard error, or standard output
    const char* head;  // a reply the program prints on that stream
};
const SlowStream kSlowStreams[] = {{"standard output", false, "(ok notice "},
                                   {"standard error", true, "(warning notice "}};

// The reply number i that the program prints on the stream: a line of more than 400 bytes.
std::string printedReply(const SlowStream& stream, int i) {
    return stream.head + std::to_string(i) + " " + std::string(400, 'n') + ")";
}

// The replies each program is sent to print: some 16 kB, so that the pipe is full long before
// the program is done.
const int kReplies = 40;

// Starts the program with the stream on the pipe, greets it and sends it the kReplies replies
// to print; returns once the pipe is full.
void startFillingPipe(const Program& program, const SlowStream& stream, StandInServer& server,
                      ChildProcess& child, NonBlockingPipe& pipe) {
    ChildProcess::Streams streams;
    (stream.errors ? streams.err : streams.out) = pipe.writer();
    ASSERT_TRUE(child.start(commandLine(program, "127.0.0.1", server.port()), streams));
    pipe.closeWriter();
    ASSERT_NO_FATAL_FAILURE(greet(program, server, child));
    for (int i = 0; i < kReplies; ++i) {
        ASSERT_TRUE(server.send(printedReply(stream, i)));
    }
    ASSERT_TRUE(pipe.waitUntilFull());
}

// With standard output or error a non-blocking pipe that its reader empties only after the
// program has filled it, the program waits for room as it would on a blocking one: every line
// arrives, once, and nothing says the stream failed.
TEST(StandardStreamsTest, ANonBlockingStreamReadSlowlyGetsEveryLine) {
    for (const SlowStream& stream : kSlowStreams) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(" ") + stream.name);
            NonBlockingPipe pipe;
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            ASSERT_NO_FATAL_FAILURE(startFillingPipe(*program, stream, server, child, pipe));
            ASSERT_TRUE(pipe.readUntil(printedReply(stream, kReplies - 1))) << pipe.text();
            ASSERT_TRUE(server.send("(think)"));
            ASSERT_TRUE(server.expect(StandInServer::literal("(done)"), kWait))
                << child.currentErr();
            ASSERT_TRUE(server.send(program->time_over));
            // The program's end closes the pipe.
            EXPECT_TRUE(pipe.readUntil(""));
            const ProcessResult r = child.wait(kWait);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(0, r.term_signal);
            EXPECT_EQ(0, r.exit_status) << r.err;
            for (int i = 0; i < kReplies; ++i) {
                EXPECT_EQ(1u, occurrences(pipe.text(), printedReply(stream, i) + "\n")) << i;
            }
            EXPECT_FALSE(contains(pipe.text() + r.err, "could not be written"))
                << pipe.text() << r.err;
        }
    }
}

// An exit signal while the program waits for room in the full pipe still ends it, with
// status 1: the wait does not hold back the watchdog.
TEST(StandardStreamsTest, AnExitSignalEndsAProgramWaitingForAFullNonBlockingStream) {
    for (const SlowStream& stream : kSlowStreams) {
        for (const Program* program : kPrograms) {
            SCOPED_TRACE(program->name + std::string(" ") + stream.name);
            NonBlockingPipe pipe;
            StandInServer server;
            ASSERT_TRUE(server.start());
            ChildProcess child;
            ASSERT_NO_FATAL_FAILURE(startFillingPipe(*program, stream, server, child, pipe));
            // It waits for room, and not for a datagram.
            ASSERT_TRUE(waitUntilBlockedIn(child.pid(), SYS_poll, kWait)) << child.currentErr();
            ASSERT_TRUE(child.signal(SIGTERM));
            const ProcessResult r = child.wait(kWait);
            ASSERT_FALSE(r.timed_out);
            EXPECT_EQ(0, r.term_signal);
            EXPECT_EQ(1, r.exit_status) << r.err;
            EXPECT_TRUE(server.settle(kWait));
            EXPECT_EQ(program->says_bye ? 1u : 0u, countOf(server.receivedTexts(), "(bye)"));
            EXPECT_FALSE(contains(r.err, "could not be written")) << r.err;
        }
    }
}

}  // namespace
