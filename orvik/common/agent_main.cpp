#include "orvik/common/agent_main.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <ext/stdio_sync_filebuf.h>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#include "orvik/common/basic_client.h"
#include "orvik/common/exit_signals.h"
#include "orvik/common/soccer_agent.h"

namespace orvik {

namespace {

void finalizeAgent(void* agent) { static_cast<SoccerAgent*>(agent)->finalize(); }

// Each of descriptors 0, 1 and 2 that is not open is opened on /dev/null, so that no file or
// socket the program opens later takes its number (and gets the terminal's lines).
void openMissingStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number: this one, the lower ones being open.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// Writes all the bytes to fd as a blocking descriptor would take them, whatever its O_NONBLOCK:
// when it is full (EAGAIN) the write waits until it has room, and a signal resumes it. An exit
// signal does not end the wait (the watchdog's hard end does, should the wait outlast the
// orderly end's time). 0 when every byte went out, otherwise the error.
int writeWhole(const int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            struct pollfd room;
            room.fd = fd;
            room.events = POLLOUT;
            room.revents = 0;
            // An error or hang-up shows at the next write.
            ::poll(&room, 1, -1);
            continue;
        }
        return written < 0 ? errno : EIO;
    }
    return 0;
}

// The descriptor that a standard stream's own buffer writes to (stdio's stdout or stderr, in
// sync with stdio or not); -1 for a buffer the program put in its place.
int standardDescriptor(std::streambuf* target) {
    if (auto* synced = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(target)) {
        return synced->file() ? ::fileno(synced->file()) : -1;
    }
    if (auto* own = dynamic_cast<__gnu_cxx::stdio_filebuf<char>*>(target)) {
        return own->fd();
    }
    return -1;
}

// A standard stream while the program runs. Its bytes go to the descriptor in whole writes
// (writeWhole), so that a full non-blocking pipe loses no byte and doubles none; a buffer that
// the program put in the stream's place keeps getting them, unbuffered, as before. The first
// write that fails says so once (only standard output: standard error has nobody to tell),
// "<prefix>***ERROR*** standard output could not be written: " and the reason, unless the
// pipe's reader has gone (EPIPE); the stream then goes bad, so that nothing more is tried.
// errno is left as the caller had it.
class WatchedOutput : public std::streambuf {
  public:
    // agent names the line's prefix once its options are read, program before that; a null
    // agent says nothing.
    WatchedOutput(std::ostream& stream, const SoccerAgent* agent, const char* program)
        : M_stream(stream),
          M_target(stream.rdbuf()),
          M_fd(standardDescriptor(stream.rdbuf())),
          M_line_buffered(M_fd >= 0 && ::isatty(M_fd) == 1),
          M_agent(agent),
          M_program(program),
          M_failed(false),
          M_held(0) {
        M_stream.rdbuf(this);
    }
    ~WatchedOutput() override {
        WatchedOutput::sync();
        M_stream.rdbuf(M_target);
    }

    WatchedOutput(const WatchedOutput&) = delete;
    WatchedOutput& operator=(const WatchedOutput&) = delete;

  protected:
    // No put area: every byte comes through here, under the lock.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        const std::lock_guard<std::recursive_mutex> lock(M_mutex);
        const int saved_errno = errno;
        const std::streamsize result = put(data, size);
        errno = saved_errno;
        return result;
    }
    int sync() override {
        const std::lock_guard<std::recursive_mutex> lock(M_mutex);
        const int saved_errno = errno;
        int result = 0;
        if (!writeHeld()) {
            result = -1;
        } else if (M_fd < 0 && M_target->pubsync() != 0) {
            fail(errno);
            result = -1;
        }
        errno = saved_errno;
        return result;
    }

  private:
    // Takes the bytes: into the buffer, written out when it is full (and at a line end on a
    // terminal), or on to the program's own buffer. Gives how many were taken.
    std::streamsize put(const char* data, std::streamsize size) {
        if (M_failed || size <= 0) {
            return 0;
        }
        if (M_fd < 0) {
            errno = 0;
            const std::streamsize written = M_target->sputn(data, size);
            if (written != size) {
                fail(errno);
            }
            return written;
        }
        std::streamsize taken = 0;
        while (taken < size) {
            if (M_held == sizeof(M_buffer) && !writeHeld()) {
                return taken;
            }
            const std::size_t room = sizeof(M_buffer) - M_held;
            const std::size_t part = std::min(room, static_cast<std::size_t>(size - taken));
            std::memcpy(M_buffer + M_held, data + taken, part);
            M_held += part;
            taken += static_cast<std::streamsize>(part);
        }
        if (M_line_buffered && std::memchr(data, '\n', static_cast<std::size_t>(size)) &&
            !writeHeld()) {
            return 0;
        }
        return taken;
    }

    // Writes out what the buffer holds; false once the stream has failed.
    bool writeHeld() {
        if (M_failed) {
            return false;
        }
        if (M_held == 0) {
            return true;
        }
        const std::size_t size = M_held;
        M_held = 0;
        // What the stream's own buffer (stdio's) may still hold goes first.
        M_target->pubsync();
        const int err = writeWhole(M_fd, M_buffer, size);
        if (err != 0) {
            fail(err);
            return false;
        }
        return true;
    }

    void fail(const int err) {
        M_failed = true;
        M_held = 0;
        if (err == EPIPE || !M_agent) {
            return;
        }
        const std::string& prefix = M_agent->linePrefix();
        // Standard error that fails in turn goes bad the same way: nothing more is tried.
        std::cerr << (prefix.empty() ? std::string(M_program) + ": " : prefix)
                  << "***ERROR*** standard output could not be written: "
                  << (err != 0 ? std::strerror(err) : "unknown error") << std::endl;
    }

    std::ostream& M_stream;
    std::streambuf* const M_target;
    const int M_fd;
    const bool M_line_buffered;
    const SoccerAgent* const M_agent;
    const char* const M_program;
    bool M_failed;
    char M_buffer[4096];
    std::size_t M_held;
    // The standard streams may be written from several threads, as stdio's may; the line of a
    // failure flushes this stream again from within (std::cerr is tied to std::cout).
    std::recursive_mutex M_mutex;
};

// stdio's stderr while the program runs (what perror and fprintf(stderr, ...) print): an
// unbuffered stream whose writes go to descriptor 2 in whole writes, as std::cerr's do.
ssize_t writeStandardError(void*, const char* data, std::size_t size) {
    const int saved_errno = errno;
    const int err = writeWhole(2, data, size);
    errno = err != 0 ? err : saved_errno;
    return err != 0 ? 0 : static_cast<ssize_t>(size);
}

class WatchedStdioError {
  public:
    WatchedStdioError() : M_saved(stderr), M_stream(nullptr) {
        cookie_io_functions_t functions;
        std::memset(&functions, 0, sizeof(functions));
        functions.write = &writeStandardError;
        M_stream = ::fopencookie(nullptr, "w", functions);
        if (M_stream) {
            std::setvbuf(M_stream, nullptr, _IONBF, 0);
            stderr = M_stream;
        }
    }
    ~WatchedStdioError() {
        if (M_stream) {
            stderr = M_saved;
            std::fclose(M_stream);
        }
    }

    WatchedStdioError(const WatchedStdioError&) = delete;
    WatchedStdioError& operator=(const WatchedStdioError&) = delete;

  private:
    FILE* const M_saved;
    FILE* M_stream;
};

}  // namespace

int runAgentMain(SoccerAgent& agent, int argc, char** argv, const char* program,
                 const char* killed_line, const char* source, int line) {
    // First of all: nothing before it opens a descriptor.
    openMissingStandardDescriptors();
    if (!installExitSignalRecorder(killed_line)) {
        const int err = errno;
        std::cerr << source << ": " << line
                  << ": could not set signal handler: " << std::strerror(err) << std::endl;
        std::exit(1);
    }
    // SIGPIPE and SIGXFSZ are ignored now: a write that fails comes back with its error.
    WatchedStdioError stdio_error;
    WatchedOutput errors(std::cerr, nullptr, program);
    WatchedOutput output(std::cout, &agent, program);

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
