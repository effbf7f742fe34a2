#include "orvik/common/agent_main.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "orvik/common/basic_client.h"
#include "orvik/common/exit_signals.h"
#include "orvik/common/soccer_agent.h"

namespace orvik {

namespace {

void finalizeAgent(void* agent) { static_cast<SoccerAgent*>(agent)->finalize(); }

// Standard output while the program runs: every byte goes on, unbuffered, to the stream's own
// buffer (stdio's), so nothing changes while it writes. The first write that fails gives the
// one line (errno is read right after the call that set it) and the stream goes bad, so that
// nothing more is tried; a later write is refused here too.
class WatchedOutput : public std::streambuf {
  public:
    WatchedOutput(std::ostream& stream, const char* program)
        : M_stream(stream), M_target(stream.rdbuf()), M_program(program), M_failed(false) {
        M_stream.rdbuf(this);
    }
    ~WatchedOutput() override { M_stream.rdbuf(M_target); }

    WatchedOutput(const WatchedOutput&) = delete;
    WatchedOutput& operator=(const WatchedOutput&) = delete;

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return M_failed ? traits_type::eof() : traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        if (M_failed || !M_target) {
            return 0;
        }
        errno = 0;
        const std::streamsize written = M_target->sputn(data, size);
        if (written != size) {
            fail(errno);
        }
        return written;
    }
    int sync() override {
        if (M_failed || !M_target) {
            return -1;
        }
        errno = 0;
        if (M_target->pubsync() != 0) {
            fail(errno);
            return -1;
        }
        return 0;
    }

  private:
    void fail(const int err) {
        M_failed = true;
        if (err == EPIPE) {
            return;
        }
        // Standard error that fails in turn goes bad the same way: nothing more is tried.
        std::cerr << M_program << ": ***ERROR*** standard output could not be written: "
                  << (err != 0 ? std::strerror(err) : "unknown error") << std::endl;
    }

    std::ostream& M_stream;
    std::streambuf* const M_target;
    const char* const M_program;
    bool M_failed;
};

}  // namespace

int runAgentMain(SoccerAgent& agent, int argc, char** argv, const char* program,
                 const char* killed_line, const char* source, int line) {
    if (!installExitSignalRecorder(killed_line)) {
        const int err = errno;
        std::cerr << source << ": " << line
                  << ": could not set signal handler: " << std::strerror(err) << std::endl;
        std::exit(1);
    }
    // SIGPIPE and SIGXFSZ are ignored now: a write that fails comes back with its error.
    WatchedOutput output(std::cout, program);

    BasicClient client;
    // The watchdog's end says goodbye for a session that is still alive; removed before the
    // client goes.
    setExitSignalFarewell(&finalizeAgent, &agent);

    const bool initialised = agent.init(&client, argc, argv);
    // A signal during the options is not followed by a connection.
    if (initialised && recordedExitSignal() == 0) {
        client.run(&agent);
    }
    setExitSignalFarewell(nullptr, nullptr);
    // A signal that came outside the loop's checks (before the loop, or after its last one) is
    // not lost: it still ends with status 1. The loop has reported one it saw.
    if (recordedExitSignal() != 0) {
        reportExitSignal();
        return 1;
    }
    return (!initialised || agent.startFailed() || agent.sessionFailed()) ? 1 : 0;
}

}  // namespace orvik
