#include "orvik/common/basic_client.h"

#include <sys/select.h>
#include <sys/time.h>
#include <zlib.h>

#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>

#include "orvik/common/exit_signals.h"
#include "orvik/common/logger.h"
#include "orvik/common/soccer_agent.h"
#include "orvik/common/system_error.h"
#include "orvik/gz/gzcompressor.h"
#include "orvik/net/udp_socket.h"

namespace orvik {

namespace {

// Adds without passing the largest int: a counter that reaches it stays there.
int addSaturated(const int value, const long long& add) {
    const long long sum = static_cast<long long>(value) + add;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                 : static_cast<int>(sum);
}

}  // namespace

BasicClient::BasicClient()
    : M_server_alive(false),
      M_interval_msec(MIN_INTERVAL_MSEC),
      M_interval_limit_msec(0),
      M_compression_level(0),
      M_accepted_count(0),
      M_receive_budget(-1),
      M_farewell_ready(0) {
    std::memset(M_buffer, 0, sizeof(M_buffer));
}

BasicClient::~BasicClient() {}

void BasicClient::run(SoccerAgent* agent) {
    assert(agent);

    if (!agent->handleStart() || !M_socket) {
        agent->handleExit();
        return;
    }

    const int fd = M_socket->fd();
    if (fd < 0 || fd >= FD_SETSIZE) {
        std::cerr << "***ERROR*** BasicClient::run() descriptor " << fd
                  << " cannot be waited on by select." << std::endl;
        agent->handleExit();
        return;
    }
    fd_set read_fds;
    FD_ZERO(&read_fds);
    FD_SET(fd, &read_fds);
    // The exit signals are held back only from the check to the wait (exit_signals.h).
    ExitSignalWindow window;

    typedef std::chrono::steady_clock Clock;
    int timeout_count = 0;
    int waited_msec = 0;
    // One wait lasts its interval unless an accepted datagram ends it: datagrams that the
    // client discards (foreign or corrupt) neither reset the counters nor lengthen the wait.
    bool waiting = false;
    long interval_msec = 0;
    Clock::time_point deadline;

    for (;;) {
        // The records of the start or of the wake-up just handled go to the file, in one write:
        // a death of any kind loses at most the step under way.
        dlog.flush();
        window.hold();
        if (!isServerAlive() || recordedExitSignal() != 0) {
            break;
        }
        if (!waiting) {
            interval_msec = M_interval_msec;
            deadline = Clock::now() + std::chrono::milliseconds(interval_msec);
            waiting = true;
        }
        long long remaining_usec =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (remaining_usec < 0) {
            remaining_usec = 0;
        }

        fd_set fds = read_fds;
        struct timespec timeout;
        timeout.tv_sec = static_cast<time_t>(remaining_usec / 1000000);
        timeout.tv_nsec = static_cast<long>(remaining_usec % 1000000) * 1000L;

        const int ret = ::pselect(fd + 1, &fds, nullptr, nullptr, &timeout, window.waitMask());
        const int wait_errno = errno;
        window.release();
        if (ret < 0) {
            if (wait_errno == EINTR) {
                // A signal came: an exit signal ends the loop above, any other one resumes the
                // same wait.
                continue;
            }
            errno = wait_errno;
            printSystemError("select");
            break;
        }
        if (ret > 0) {
            const unsigned long accepted_before = M_accepted_count;
            M_receive_budget = MAX_DATAGRAMS_PER_WAKE_UP;
            agent->handleMessage();
            M_receive_budget = -1;
            if (M_accepted_count != accepted_before) {
                timeout_count = 0;
                waited_msec = 0;
                waiting = false;
                continue;
            }
            if (Clock::now() < deadline) {
                continue;
            }
            // Only discarded datagrams until the interval was over: it counts as a timeout.
        }
        waiting = false;
        waited_msec = addSaturated(waited_msec, interval_msec);
        timeout_count = addSaturated(timeout_count, 1);
        agent->handleTimeout(timeout_count, waited_msec);
    }
    window.release();

    if (recordedExitSignal() != 0) {
        reportExitSignal();
    }
    agent->handleExit();
}

bool BasicClient::connectTo(const char* hostname, const int port, const long& interval_msec) {
    M_socket.reset(new UDPSocket(hostname, port));

    if (!M_socket || M_socket->fd() == -1) {
        std::cerr << "BasicClinet::connectTo() Failed to create connection." << std::endl;
        M_server_alive = false;
        return false;
    }

    M_server_alive = true;
    setIntervalMSec(interval_msec);
    return true;
}

void BasicClient::setIntervalMSec(const long& interval_msec) {
    if (interval_msec <= 0) {
        std::cerr << "***ERROR*** interval msec must be positive value. [" << interval_msec << "]"
                  << std::endl;
        return;
    }
    if (interval_msec < MIN_INTERVAL_MSEC) {
        std::cerr << "***ERROR*** interval msec should be more than or equal " << MIN_INTERVAL_MSEC
                  << ". [" << interval_msec << "]" << std::endl;
        return;
    }
    if (M_interval_limit_msec > 0 && interval_msec > M_interval_limit_msec) {
        std::cerr << "***WARNING*** interval msec [" << interval_msec
                  << "] is longer than the wait limit; using [" << M_interval_limit_msec << "]"
                  << std::endl;
        M_interval_msec = M_interval_limit_msec;
        return;
    }
    M_interval_msec = interval_msec;
}

void BasicClient::setIntervalLimitMSec(const long long& limit_msec) {
    if (limit_msec <= 0) {
        M_interval_limit_msec = 0;
        return;
    }
    M_interval_limit_msec = limit_msec < MIN_INTERVAL_MSEC ? MIN_INTERVAL_MSEC : limit_msec;
    if (M_interval_msec > M_interval_limit_msec) {
        M_interval_msec = static_cast<long>(M_interval_limit_msec);
    }
}

int BasicClient::setCompressionLevel(const int level) {
    if (level < 0 || 9 < level) {
        std::cerr << "***ERROR*** unsupported compression level " << level << std::endl;
        return M_compression_level;
    }

    const int old_level = M_compression_level;
    M_compression_level = level;

    if (level == 0) {
        M_compressor.reset();
        M_decompressor.reset();
    } else {
        M_compressor.reset(new GZCompressor(level));
        M_decompressor.reset(new GZDecompressor(MAX_MESG));
    }
    prepareFarewell();
    return old_level;
}

int BasicClient::recvMessage() {
    if (!M_socket || M_socket->fd() < 0) {
        return 0;
    }

    for (;;) {
        // The drain of one wake-up is bounded, and an exit signal ends it at once. A session
        // that ends by closeConnection reads nothing more (no descriptor).
        if (M_receive_budget == 0 || recordedExitSignal() != 0) {
            return 0;
        }
        if (M_receive_budget > 0) {
            --M_receive_budget;
        }
        const int n = M_socket->receive(M_buffer, MAX_MESG);
        if (n <= 0) {
            return n;
        }
        M_buffer[n] = '\0';

        if (M_compression_level > 0 && M_decompressor) {
            const int result = M_decompressor->decompress(M_buffer, n, M_received_message);
            if (result == GZDecompressor::OUTPUT_TOO_LARGE) {
                std::cerr << "***ERROR*** BasicClient::recvMessage() dropped a compressed datagram "
                             "of "
                          << n << " bytes: it inflates to more than " << MAX_MESG << " bytes."
                          << std::endl;
                M_received_message.clear();
                continue;
            }
            // A datagram inflates cleanly when zlib ran out of input (sync-flushed stream) or
            // reached the stream end; anything else is corrupt and must not pass as a message.
            if (result != Z_BUF_ERROR && result != Z_STREAM_END) {
                std::cerr << "***ERROR*** BasicClient::recvMessage() failed to decompress a "
                             "datagram of "
                          << n << " bytes. zlib error " << result << std::endl;
                M_received_message.clear();
                continue;
            }
        } else {
            M_received_message.assign(M_buffer, ::strnlen(M_buffer, n));
        }
        ++M_accepted_count;
        return n;
    }
}

int BasicClient::sendMessage(const char* msg) {
    const int n = sendMessageQuietly(msg);
    if (n < 0) {
        printSystemError("sendto");
    }
    return n;
}

int BasicClient::sendMessageQuietly(const char* msg) {
    if (!M_socket || M_socket->fd() < 0) {
        return 0;
    }

    const unsigned int len = static_cast<unsigned int>(std::strlen(msg)) + 1;
    if (M_compression_level > 0 && M_compressor) {
        M_compressor->compress(msg, static_cast<int>(len), M_compressed_text);
        if (M_compressed_text.empty()) {
            return 0;
        }
        return M_socket->sendDatagramPacketQuietly(
            M_compressed_text.data(), static_cast<unsigned int>(M_compressed_text.size()));
    }
    return M_socket->sendDatagramPacketQuietly(msg, len);
}

void BasicClient::closeConnection() {
    // The socket object stays (a handler may read it); only its descriptor goes.
    ExitSignalGuard guard;
    M_server_alive = false;
    if (M_socket) {
        M_socket->close();
    }
}

void BasicClient::setFarewellMessage(const std::string& msg) {
    M_farewell_ready = 0;
    M_farewell.assign(msg.c_str(), std::strlen(msg.c_str()) + 1);
    prepareFarewell();
}

void BasicClient::prepareFarewell() {
    if (M_farewell.empty()) {
        return;
    }
    // Marked plain while the compressed form is rebuilt, so a handler never reads it half made.
    M_farewell_ready = 1;
    if (M_compression_level > 0 && M_compressor) {
        M_compressor->compress(M_farewell.data(), static_cast<int>(M_farewell.size()),
                               M_farewell_compressed);
        if (!M_farewell_compressed.empty()) {
            M_farewell_ready = 2;
        }
    }
}

int BasicClient::sendFarewellMessage() {
    if (!M_socket || M_socket->fd() < 0 || M_farewell_ready == 0) {
        return 0;
    }
    const std::string& bytes = (M_farewell_ready == 2) ? M_farewell_compressed : M_farewell;
    return M_socket->sendDatagramPacketQuietly(bytes.data(),
                                               static_cast<unsigned int>(bytes.size()));
}

}  // namespace orvik
