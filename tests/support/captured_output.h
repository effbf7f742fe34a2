#ifndef ORVIK_TESTS_SUPPORT_CAPTURED_OUTPUT_H
#define ORVIK_TESTS_SUPPORT_CAPTURED_OUTPUT_H

#include <string>

namespace orvik_test {

// Captures what the process prints on standard output, standard error or both while it lives.
// The first out() or err() ends the capture of every stream it holds and keeps the texts; the
// destructor ends a capture still running, so an assertion that returns early never leaves one
// behind (a second capture of a stream while one runs aborts the test program).
//
//     orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
//     ... code that prints ...
//     EXPECT_EQ("expected line\n", captured.err());
//
// Captures of one stream do not nest: a capture of standard error may run inside one of
// standard output, not inside another of standard error.
//
// GoogleTest prints a failure on standard output: while that stream is captured, every failure
// of the test is also written, file, line and message, to the standard output the capture
// holds back, so that no failure goes unexplained.
class CapturedOutput {
  public:
    enum Streams { Out = 1, Err = 2, Both = 3 };

    explicit CapturedOutput(Streams streams = Both);
    ~CapturedOutput();

    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    // What was printed on standard output / standard error until the capture ended; a stream
    // that was not captured fails the current test and gives "".
    const std::string& out();
    const std::string& err();

    // Ends the capture now (the texts stay available); nothing happens the second time.
    void end();

  private:
    class FailurePrinter;

    const Streams M_streams;
    bool M_running;
    FailurePrinter* M_printer;  // owned by GoogleTest's listeners while the capture runs
    std::string M_out;
    std::string M_err;
};

}  // namespace orvik_test

#endif
