#include "support/captured_output.h"

#include <gtest/gtest.h>

namespace orvik_test {

CapturedOutput::CapturedOutput(const Streams streams) : M_streams(streams), M_running(true) {
    if (M_streams & Out) testing::internal::CaptureStdout();
    if (M_streams & Err) testing::internal::CaptureStderr();
}

CapturedOutput::~CapturedOutput() { end(); }

void CapturedOutput::end() {
    if (!M_running) return;
    M_running = false;
    if (M_streams & Err) M_err = testing::internal::GetCapturedStderr();
    if (M_streams & Out) M_out = testing::internal::GetCapturedStdout();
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
