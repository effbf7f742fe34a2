// A failing check inside a capture of standard output, where GoogleTest prints its failures,
// still shows its message on the real standard output. Each case runs in a child process of
// its own, whose standard output is a pipe the test reads, so that its failures stay its own.

#include "support/captured_output.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "support/program_session.h"

using orvik_test::CapturedOutput;
using orvik_test::occurrences;

namespace {

// Runs body in a forked child whose standard output is a pipe; gives all that reached the pipe.
std::string realOutputOf(const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe";
        return "";
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        body();
        std::fflush(nullptr);
        _exit(0);
    }
    close(fds[1]);
    std::string output;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof(buf))) != 0;) {
        if (n > 0) output.append(buf, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(pid, waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return output;
}

void failInside(CapturedOutput::Streams streams, bool fatal) {
    CapturedOutput captured(streams);
    std::printf("captured text\n");
    if (fatal) FAIL() << "the words of a failed assertion";
    ADD_FAILURE() << "the words of a failed expectation";
}

TEST(CapturedOutputTest, AFailureInsideACaptureShowsItsMessageOnce) {
    const struct {
        const char* name;
        CapturedOutput::Streams streams;
        bool fatal;
        const char* words;
    } cases[] = {
        {"standard output, an expectation", CapturedOutput::Out, false,
         "the words of a failed expectation"},
        {"standard output, an assertion", CapturedOutput::Out, true,
         "the words of a failed assertion"},
        {"both streams", CapturedOutput::Both, false, "the words of a failed expectation"},
        {"standard error only", CapturedOutput::Err, false, "the words of a failed expectation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = realOutputOf([&] {
            failInside(c.streams, c.fatal);
            // Once the capture is over, a failure is GoogleTest's to print alone.
            ADD_FAILURE() << "the words of a failure after the capture";
        });
        EXPECT_EQ(1u, occurrences(output, c.words)) << output;
        EXPECT_EQ(2u, occurrences(output, ": Failure\n")) << output;
        EXPECT_EQ(1u, occurrences(output, "the words of a failure after the capture")) << output;
        EXPECT_EQ(c.streams == CapturedOutput::Err ? 1u : 0u, occurrences(output, "captured text"))
            << output;
    }
}

}  // namespace
