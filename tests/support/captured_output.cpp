/*
 * Captures standard output and standard error through GoogleTest's capture functions. While
 * standard output is held back, a listener echoes each test failure to a duplicate of the real
 * standard output. The constructor registers that listener and starts the captures. end stops them
 * once, keeps the texts, and unregisters and deletes the listener; out and err call end before
 * giving their text.
 */
#include "support/captured_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvik_test {

// Writes each failure that GoogleTest reports to a copy of standard output made before the
// capture, as GoogleTest itself would print it there.
class CapturedOutput::FailurePrinter : public testing::EmptyTestEventListener {
  public:
    // The duplicate is taken before the constructor starts capturing, so it still reaches the real
    // standard output.
    FailurePrinter() : M_fd(::dup(STDOUT_FILENO)) {}
    ~FailurePrinter() override {
        if (M_fd >= 0) ::close(M_fd);
    }
    FailurePrinter(const FailurePrinter&) = delete;
    FailurePrinter& operator=(const FailurePrinter&) = delete;

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (M_fd < 0 || !result.failed()) return;
        std::string text;
        if (result.file_name()) {
            text += result.file_name();
            if (result.line_number() >= 0) text += ":" + std::to_string(result.line_number());
            text += ": ";
        }
        text += "Failure\n";
        text += result.message();
        text += "\n\n";
        // Writes until all the text is out, retrying a write that a signal interrupted and giving
        // up on any other error or on a write of nothing.
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(M_fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
    }

  private:
    const int M_fd;
};

CapturedOutput::CapturedOutput(const Streams streams)
    : M_streams(streams), M_running(true), M_printer(nullptr) {
    if (M_streams & Out) {
        // The printer is made and appended before CaptureStdout redirects the stream, so its copy
        // is of the uncaptured descriptor.
        M_printer = new FailurePrinter;
        testing::UnitTest::GetInstance()->listeners().Append(M_printer);
        testing::internal::CaptureStdout();
    }
    if (M_streams & Err) testing::internal::CaptureStderr();
}

CapturedOutput::~CapturedOutput() { end(); }

void CapturedOutput::end() {
    // This guard makes a second end, such as the destructor's after out() or err(), do nothing.
    if (!M_running) return;
    M_running = false;
    if (M_streams & Err) M_err = testing::internal::GetCapturedStderr();
    if (M_streams & Out) {
        M_out = testing::internal::GetCapturedStdout();
        // Release takes the listener back out of GoogleTest's list, so deleting it falls to this
        // object.
        delete testing::UnitTest::GetInstance()->listeners().Release(M_printer);
        M_printer = nullptr;
    }
}

const std::string& CapturedOutput::out() {
    end();
    if (!(M_streams & Out)) ADD_FAILURE() << "standard output was not captured";
    return M_out;
}

const std::string& CapturedOutput::err() {
    end();
    if (!(M_streams & Err)) ADD_FAILURE() << "standard error was not captured";
    return M_err;
}

}  // namespace orvik_test
