#include "orvik/net/basic_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "orvik/common/printable_text.h"
#include "orvik/common/system_error.h"

namespace orvik {

namespace {

// Foreign datagrams (and ICMP reports) skipped by one receive before it reports nothing waiting, so
// that a flood cannot hold the caller inside the receive.
const int MAX_SKIPPED_DATAGRAMS = 256;

// The most a UDP datagram over IPv4 carries: 65535 bytes less the IP and UDP headers. A longer one
// fails locally with EMSGSIZE, the number a "fragmentation needed" report gives as well.
const unsigned int MAX_UDP_PAYLOAD = 65535 - 20 - 8;

}  // namespace

bool isIcmpReportedError(const int err) {
    // The numbers the kernel gives a datagram socket for the ICMP errors it reports to it.
    switch (err) {
        case ECONNREFUSED:
        case ENETUNREACH:
        case EHOSTUNREACH:
        case EHOSTDOWN:
        case ENONET:
        case ENOPROTOOPT:
        case EPROTO:
        case EMSGSIZE:
        case EOPNOTSUPP:
            return true;
        default:
            return false;
    }
}

struct AddrImpl {
    struct sockaddr_in addr_;
    int socket_type_;
    // Whether the peer port has been taken from the peer's first answer.
    bool port_adopted_;

    AddrImpl() : socket_type_(-1), port_adopted_(false) { std::memset(&addr_, 0, sizeof(addr_)); }
};

BasicSocket::BasicSocket() : M_fd(-1), M_addr(new AddrImpl()) {}

BasicSocket::~BasicSocket() { close(); }

bool BasicSocket::open(const SocketType type) {
    int sock_type = -1;
    switch (type) {
        case DATAGRAM:
            sock_type = SOCK_DGRAM;
            break;
        case STREAM:
            sock_type = SOCK_STREAM;
            break;
        default:
            std::cerr << "***ERROR*** BasicSocket::open() unknown socket type." << std::endl;
            return false;
    }
    M_addr->socket_type_ = sock_type;

    M_fd = ::socket(AF_INET, sock_type, 0);
    if (M_fd == -1) {
        const int err = errno;
        std::cerr << "***ERROR*** BasicSocket::open() failed to open a socket." << std::endl;
        errno = err;
        printSystemError("socket");
        std::cerr << err << std::endl;
        return false;
    }

    ::fcntl(M_fd, F_SETFD, FD_CLOEXEC);
    return true;
}

bool BasicSocket::bind(const int port) {
    if (M_fd == -1) {
        return false;
    }

    struct sockaddr_in my_addr;
    std::memset(&my_addr, 0, sizeof(my_addr));
    my_addr.sin_family = AF_INET;
    my_addr.sin_addr.s_addr = htonl(INADDR_ANY);
    my_addr.sin_port = htons(static_cast<uint16_t>(port));

    if (::bind(M_fd, reinterpret_cast<struct sockaddr*>(&my_addr), sizeof(my_addr)) < 0) {
        std::cerr << "***ERROR*** BasicSocket::bind() failed to bind." << std::endl;
        close();
        return false;
    }
    return true;
}

bool BasicSocket::setAddr(const char* hostname, const int port) {
    if (port < MIN_PORT || MAX_PORT < port) {
        std::cerr << "***ERROR*** BasicSocket::setAddr() port out of range [" << port << "]"
                  << std::endl;
        close();
        return false;
    }
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = M_addr->socket_type_;
    hints.ai_protocol = 0;

    struct addrinfo* res = nullptr;
    const int err = ::getaddrinfo(hostname, nullptr, &hints, &res);
    if (err != 0) {
        std::cerr << "***ERROR*** BasicSocket::setAddr() failed to find host ["
                  << printable(hostname) << "]" << std::endl;
        std::cerr << "BasicSocket. error " << err << ::gai_strerror(err) << std::endl;
        close();
        return false;
    }

    M_addr->addr_.sin_addr.s_addr =
        reinterpret_cast<struct sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    M_addr->addr_.sin_family = AF_INET;
    M_addr->addr_.sin_port = htons(static_cast<uint16_t>(port));
    M_addr->port_adopted_ = false;

    ::freeaddrinfo(res);
    return true;
}

int BasicSocket::setNonBlocking() {
    const int flags = ::fcntl(M_fd, F_GETFL, 0);
    if (flags == -1) {
        return -1;
    }
    return ::fcntl(M_fd, F_SETFL, O_NONBLOCK | flags);
}

int BasicSocket::connectToPresetAddr() {
    const int ret = ::connect(M_fd, reinterpret_cast<const struct sockaddr*>(&M_addr->addr_),
                              sizeof(M_addr->addr_));
    if (ret == -1) {
        printSystemError("connect");
    }
    return ret;
}

int BasicSocket::close() {
    if (M_fd == -1) {
        return 0;
    }
    const int ret = ::close(M_fd);
    M_fd = -1;
    std::memset(&M_addr->addr_, 0, sizeof(M_addr->addr_));
    M_addr->port_adopted_ = false;
    return ret;
}

int BasicSocket::sendDatagramPacket(const char* data, const unsigned int len) {
    const int n = sendDatagramPacketQuietly(data, len);
    if (n < 0) {
        printSystemError("sendto");
    }
    return n;
}

int BasicSocket::sendDatagramPacketQuietly(const char* data, const unsigned int len) {
    const struct sockaddr* const to = reinterpret_cast<const struct sockaddr*>(&M_addr->addr_);
    const bool too_long = len > MAX_UDP_PAYLOAD;
    ssize_t n = -1;
    for (int tries = 0; tries < MAX_ICMP_REPORTED_SEND_TRIES; ++tries) {
        n = ::sendto(M_fd, data, len, 0, to, sizeof(M_addr->addr_));
        // A connected socket hands back here an ICMP error for an earlier datagram (the peer's
        // port closed, a firewall's refusal); this datagram has not gone yet, and the error is
        // cleared. errno stays that of the last try.
        if (n != -1 || !isIcmpReportedError(errno) || (too_long && errno == EMSGSIZE)) {
            break;
        }
    }
    return n == static_cast<ssize_t>(len) ? static_cast<int>(len) : -1;
}

int BasicSocket::receiveDatagramPacket(char* buf, const unsigned int size, const bool adopt_port) {
    const bool peer_preset = (M_addr->addr_.sin_family == AF_INET);
    for (int skipped = 0; skipped <= MAX_SKIPPED_DATAGRAMS; ++skipped) {
        struct sockaddr_in from;
        std::memset(&from, 0, sizeof(from));
        socklen_t from_size = sizeof(from);
        const ssize_t n =
            ::recvfrom(M_fd, buf, size, 0, reinterpret_cast<struct sockaddr*>(&from), &from_size);
        if (n == -1) {
            if (errno == EWOULDBLOCK || errno == EAGAIN) {
                return 0;
            }
            if (isIcmpReportedError(errno)) {
                // The connected socket's report of an ICMP error for an earlier send (it also
                // made select report the socket readable). Nothing is lost and nothing to read:
                // read on. Whether the server is gone is for its silence to tell.
                continue;
            }
            printSystemError("recvfrom");
            return -1;
        }

        if (peer_preset) {
            // Not the server (or, once its reply port is known, not that port): never handed
            // on, never allowed to redirect the replies.
            if (from.sin_addr.s_addr != M_addr->addr_.sin_addr.s_addr ||
                (M_addr->port_adopted_ && from.sin_port != M_addr->addr_.sin_port)) {
                continue;
            }
            if (adopt_port && !M_addr->port_adopted_ && from.sin_port != 0) {
                M_addr->addr_.sin_port = from.sin_port;
                M_addr->port_adopted_ = true;
                // From now on the kernel drops datagrams from anything else before they take
                // room in the receive queue; the check above stays for those already queued.
                connectToPresetAddr();
            }
        }
        return static_cast<int>(n);
    }
    return 0;
}

int BasicSocket::writeToStream(const char* data, const unsigned int len) {
    const ssize_t n = ::send(M_fd, data, len, 0);
    if (n == -1) {
        printSystemError("send");
    }
    return static_cast<int>(n);
}

int BasicSocket::readFromStream(char* buf, const unsigned int size) {
    const ssize_t n = ::recv(M_fd, buf, size, 0);
    if (n == -1) {
        if (errno == EWOULDBLOCK || errno == EAGAIN) {
            return 0;
        }
        printSystemError("recv");
        return -1;
    }
    return static_cast<int>(n);
}

}  // namespace orvik
