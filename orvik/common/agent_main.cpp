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
#include "orvik/common/system_error.h"

namespace orvik {

namespace {

void finalizeAgent(void* agent) { static_cast<SoccerAgent*>(agent)->finalize(); }

// The agent's finalize as the hard end's farewell while the registration lives: made after the
// client and gone before it on every way out (a return, a throw from the agent), so that no
// later signal has the agent read a client that is gone.
class FarewellRegistration {
  public:
    explicit FarewellRegistration(SoccerAgent& agent) {
        setExitSignalFarewell(&finalizeAgent, &agent);
    }
    ~FarewellRegistration() { setExitSignalFarewell(nullptr, nullptr); }

    FarewellRegistration(const FarewellRegistration&) = delete;
    FarewellRegistration& operator=(const FarewellRegistration&) = delete;
};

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

// The way a standard stream's bytes take while the program runs.
enum class Route {
    // A buffer of the library's own, written out in whole writes (writeWhole): the stream's own
    // buffer writes to a descriptor of its own (the C++ streams are not in sync with stdio).
    Own,
    // Straight to the descriptor of stdio's stream, in whole writes, after what stdio holds of
    // it: standard error in sync with stdio (unbuffered, as stdio's stderr is).
    Direct,
    // On to the stream's own buffer as it comes, so that it keeps its place among what the
    // program prints through stdio: standard output in sync with stdio, and a buffer that the
    // program put in the stream's place.
    Through,
};

// How the stream's bytes go, and the descriptor of Own and Direct.
Route routeOf(std::streambuf* target, const bool errors, int* fd) {
    if (auto* own = dynamic_cast<__gnu_cxx::stdio_filebuf<char>*>(target)) {
        *fd = own->fd();
        if (*fd >= 0) {
            return Route::Own;
        }
    } else if (auto* synced = dynamic_cast<__gnu_cxx::stdio_sync_filebuf<char>*>(target)) {
        *fd = (errors && synced->file()) ? ::fileno(synced->file()) : -1;
        if (*fd >= 0) {
            return Route::Direct;
        }
    }
    *fd = -1;
    return Route::Through;
}

// A standard stream while the program runs, its bytes on the way routeOf gives: on Own and
// Direct a full non-blocking pipe loses no byte and doubles none. The first write that fails
// says so once (only standard output: standard error has nobody to tell), "<prefix>***ERROR***
// standard output could not be written: " and the reason, unless the pipe's reader has gone
// (EPIPE); the stream then goes bad, so that nothing more is tried. errno is left as the caller
// had it.
class WatchedOutput : public std::streambuf {
  public:
    // errors: the stream is standard error. agent names the line's prefix once its options are
    // read, program before that; a null agent says nothing.
    WatchedOutput(std::ostream& stream, const bool errors, const SoccerAgent* agent,
                  const char* program)
        : M_stream(stream),
          M_target(stream.rdbuf()),
          M_fd(-1),
          M_route(routeOf(stream.rdbuf(), errors, &M_fd)),
          M_line_buffered(M_route == Route::Own && ::isatty(M_fd) == 1),
          M_agent(agent),
          M_program(program),
          M_failed(false),
          M_held(0) {
        M_stream.rdbuf(this);
    }
    // What the buffer holds is written out. The stream gets back the buffer it had at the start
    // only while it still has this one: a buffer the program put in its place since, and the
    // one a change of the sync with stdio put there (after destroying the start's), stay.
    ~WatchedOutput() override {
        const bool in_place = M_stream.rdbuf() == this;
        // Only Own holds bytes, and its target (a stdio_filebuf) outlives any change of the
        // sync; the target of the other routes may be a buffer that change destroyed.
        if (in_place || M_route == Route::Own) {
            WatchedOutput::sync();
        }
        if (in_place) {
            M_stream.rdbuf(M_target);
        }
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
        } else if (M_route != Route::Own) {
            errno = 0;
            if (M_target->pubsync() != 0) {
                fail(errno);
                result = -1;
            }
        }
        errno = saved_errno;
        return result;
    }

  private:
    // Takes the bytes on their route: Own into the buffer, written out when it is full (and at
    // a line end on a terminal). Gives how many were taken.
    std::streamsize put(const char* data, std::streamsize size) {
        if (M_failed || size <= 0) {
            return 0;
        }
        if (M_route == Route::Through) {
            errno = 0;
            const std::streamsize written = M_target->sputn(data, size);
            if (written != size) {
                fail(errno);
            }
            return written;
        }
        if (M_route == Route::Direct) {
            // What stdio holds of the stream goes first.
            M_target->pubsync();
            const int err = writeWhole(M_fd, data, static_cast<std::size_t>(size));
            if (err != 0) {
                fail(err);
                return 0;
            }
            return size;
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
        // What the stream's own buffer may still hold (written before the program ran) goes
        // first.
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
                  << "***ERROR*** standard output could not be written: " << systemReason(err)
                  << std::endl;
    }

    std::ostream& M_stream;
    std::streambuf* const M_target;
    int M_fd;
    const Route M_route;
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

}  // namespace

int runAgentMain(SoccerAgent& agent, int argc, char** argv, const char* program,
                 const char* killed_line, const char* source, int line) {
    // First of all: nothing before it opens a descriptor.
    openMissingStandardDescriptors();
    if (!installExitSignalRecorder(killed_line)) {
        const int err = errno;
        std::cerr << source << ": " << line
                  << ": could not set signal handler: " << systemReason(err) << std::endl;
        std::exit(1);
    }
    // SIGPIPE and SIGXFSZ are ignored now: a write that fails comes back with its error.
    WatchedOutput errors(std::cerr, true, nullptr, program);
    WatchedOutput output(std::cout, false, &agent, program);

    BasicClient client;
    bool initialised = false;
    {
        // The watchdog's end says goodbye for a session that is still alive.
        const FarewellRegistration farewell(agent);
        initialised = agent.init(&client, argc, argv);
        // A signal during the options is not followed by a connection.
        if (initialised && recordedExitSignal() == 0) {
            client.run(&agent);
        }
    }
    // A signal that came outside the loop's checks (before the loop, or after its last one) is
    // not lost: it still ends with status 1. The loop has reported one it saw.
    if (recordedExitSignal() != 0) {
        reportExitSignal();
        return 1;
    }
    return (!initialised || agent.startFailed() || agent.sessionFailed()) ? 1 : 0;
}

}  // namespace orvik
