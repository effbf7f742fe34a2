#include "orvik/net/udp_socket.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/foreign_sender.h"
#include "support/stand_in_server.h"

using orvik::BasicSocket;
using orvik::UDPSocket;
using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;

namespace {

// What the sendto of this test program does to one socket (SendtoFake::arm): every call on it is
// counted, and the first `failures` of them fail with `error` and send nothing, as a send fails
// when the socket holds the report of an ICMP error. Every other call is the system's own.
struct SendtoFake {
    std::atomic<int> fd{-1};
    std::atomic<int> failures{0};
    std::atomic<int> error{0};
    std::atomic<int> calls{0};

    void arm(int socket_fd, int failing_calls, int err) {
        calls = 0;
        failures = failing_calls;
        error = err;
        fd = socket_fd;
    }
    void disarm() { fd = -1; }
};

SendtoFake g_sendto;

}  // namespace

// Takes the place of the C library's sendto in this program (the library's socket calls it too).
extern "C" ssize_t sendto(int fd, const void* buf, size_t len, int flags, const sockaddr* to,
                          socklen_t to_len) {
    using Sendto = ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t);
    static const Sendto system_sendto = reinterpret_cast<Sendto>(::dlsym(RTLD_NEXT, "sendto"));
    if (fd != -1 && fd == g_sendto.fd) {
        ++g_sendto.calls;
        if (g_sendto.failures.fetch_sub(1) > 0) {
            errno = g_sendto.error;
            return -1;
        }
    }
    return system_sendto(fd, buf, len, flags, to, to_len);
}

namespace {

const int kWaitMs = orvik_test::kEventWait;
// How long a test waits for a refusal the kernel may drop (its ICMP rate limit): no verdict
// turns on its coming.
const int kMaybeWaitMs = 2000;

// Receives one datagram, waiting at most timeout_ms for it; the result of the last receive.
int receiveWithin(UDPSocket& socket, char* buf, unsigned int size, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        pollfd pfd{socket.fd(), POLLIN, 0};
        ::poll(&pfd, 1, 10);
        const int n = socket.receive(buf, size);
        if (n != 0 || std::chrono::steady_clock::now() >= deadline) return n;
    }
}

std::string sendAndCapture(UDPSocket& socket, StandInServer& server, const std::string& text,
                           ReceivedDatagram* got) {
    const std::string bytes = text + '\0';
    EXPECT_EQ(socket.send(bytes.data(), static_cast<unsigned int>(bytes.size())),
              static_cast<int>(bytes.size()));
    EXPECT_TRUE(server.expect(StandInServer::literal(text), kWaitMs, got)) << text;
    return got->text;
}

class ProbeSocket : public BasicSocket {
  public:
    int send(const char*, unsigned int) override { return 0; }
    int receive(char*, unsigned int) override { return 0; }
};

}  // namespace

TEST(UDPSocketTest, UnresolvableHostReportsAndLeavesSocketClosed) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    UDPSocket socket("no-such-host.invalid", 6000);
    const std::string err = captured.err();

    EXPECT_EQ(socket.fd(), -1);
    EXPECT_NE(err.find("***ERROR*** BasicSocket::setAddr() failed to find host "
                       "[no-such-host.invalid]\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(orvik_test::searchPattern(err, R"(\nBasicSocket\. error -?\d+[^ \d])")) << err;
}

TEST(UDPSocketTest, AnUnresolvableHostIsNamedEscaped) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    UDPSocket socket("no-such\x1b[2J\nhost.invalid", 6000);
    const std::string err = captured.err();
    EXPECT_EQ(socket.fd(), -1);
    EXPECT_EQ(0u, err.find("***ERROR*** BasicSocket::setAddr() failed to find host "
                           "[no-such\\x1b[2J\\x0ahost.invalid]\n"))
        << err;
}

TEST(UDPSocketTest, ReceiveWithNothingWaitingReturnsZeroSilently) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);

    char buf[64];
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    EXPECT_EQ(captured.err(), "");
}

TEST(UDPSocketTest, FollowsTheReplyPortOfTheServerAddressOnly) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);

    ReceivedDatagram got;
    sendAndCapture(socket, server, "(init)", &got);
    EXPECT_EQ(got.local_port, server.port());

    // Before any reply from the server address, a foreign datagram neither redirects the
    // sends nor is handed on.
    char buf[256];
    ASSERT_TRUE(server.sendFrom("127.0.0.2", "(foreign)"));
    EXPECT_EQ(receiveWithin(socket, buf, sizeof(buf), 200), 0);
    sendAndCapture(socket, server, "(still init port)", &got);
    EXPECT_EQ(got.local_port, server.port());

    // A reply from the server's own port makes it the destination of the next sends.
    ASSERT_TRUE(server.send("(init ok)"));
    ASSERT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 10);
    EXPECT_STREQ(buf, "(init ok)");
    sendAndCapture(socket, server, "(eye on)", &got);
    EXPECT_EQ(got.local_port, server.replyPort());
    EXPECT_NE(server.replyPort(), server.port());

    // A foreign datagram waiting before a real one is skipped, and the port stays.
    ASSERT_TRUE(server.sendFrom("127.0.0.2", "(foreign)"));
    ASSERT_TRUE(server.send("(real)"));
    ASSERT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 7);
    EXPECT_STREQ(buf, "(real)");
    ASSERT_TRUE(server.sendFrom("127.0.0.2", "(foreign again)"));
    EXPECT_EQ(receiveWithin(socket, buf, sizeof(buf), 200), 0);
    sendAndCapture(socket, server, "(after foreign)", &got);
    EXPECT_EQ(got.local_port, server.replyPort());

    for (const ReceivedDatagram& d : server.received()) {
        EXPECT_EQ(d.client, 0);
    }
}

TEST(UDPSocketTest, AfterTheFirstAnswerOnlyItsAddressAndPortAreAccepted) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    ReceivedDatagram got;
    sendAndCapture(socket, server, "(init)", &got);

    char buf[256];
    ASSERT_TRUE(server.send("(init ok)"));
    ASSERT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 10);

    // Another port of the server's own address, and the port the init went to: both dropped,
    // and the replies keep going to the port that answered first.
    ASSERT_TRUE(server.sendFrom("127.0.0.1", "(other port)"));
    ASSERT_TRUE(server.sendFromServerPort("(init port)"));
    EXPECT_EQ(receiveWithin(socket, buf, sizeof(buf), 200), 0);
    sendAndCapture(socket, server, "(after take-over)", &got);
    EXPECT_EQ(got.local_port, server.replyPort());

    ASSERT_TRUE(server.sendFrom("127.0.0.1", "(other port)"));
    ASSERT_TRUE(server.send("(real)"));
    ASSERT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 7);
    EXPECT_STREQ(buf, "(real)");
}

TEST(UDPSocketTest, PortsOutsideTheRangeAreRefused) {
    for (const int port : {0, -1, 65536, 70000}) {
        SCOPED_TRACE(port);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        UDPSocket socket("127.0.0.1", port);
        EXPECT_EQ(captured.err(), "***ERROR*** BasicSocket::setAddr() port out of range [" +
                                      std::to_string(port) + "]\n");
        EXPECT_EQ(socket.fd(), -1);
    }
}

TEST(UDPSocketTest, ReceiveIntoSmallerBufferReturnsBufferSize) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    ReceivedDatagram got;
    sendAndCapture(socket, server, "(init)", &got);

    ASSERT_TRUE(server.send("(a message longer than eight bytes)"));
    char buf[8];
    EXPECT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 8);
    EXPECT_EQ(std::string(buf, 8), "(a messa");
}

TEST(UDPSocketTest, CloseAndOpenReportAsSpecified) {
    ProbeSocket socket;
    EXPECT_EQ(socket.fd(), -1);
    EXPECT_EQ(socket.close(), 0);
    EXPECT_FALSE(socket.bind(0));

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_FALSE(socket.open(static_cast<BasicSocket::SocketType>(7)));
    EXPECT_EQ(captured.err(), "***ERROR*** BasicSocket::open() unknown socket type.\n");

    ASSERT_TRUE(socket.open(BasicSocket::STREAM));
    EXPECT_GE(socket.fd(), 0);
    EXPECT_EQ(socket.close(), 0);
    EXPECT_EQ(socket.fd(), -1);
    EXPECT_EQ(socket.close(), 0);
}

TEST(UDPSocketTest, ServerFormBindsTheLocalPort) {
    UDPSocket server_form(0);
    EXPECT_GE(server_form.fd(), 0);
    char buf[8];
    EXPECT_EQ(server_form.receive(buf, sizeof(buf)), 0);
}

namespace {

// Waits up to timeout_ms for the socket to become readable (a datagram or a pending error).
bool readableWithin(const UDPSocket& socket, int timeout_ms) {
    pollfd pfd{socket.fd(), POLLIN, 0};
    return ::poll(&pfd, 1, timeout_ms) == 1;
}

// A socket whose first answer came from the server's reply port.
void adoptReplyPort(UDPSocket& socket, StandInServer& server) {
    ReceivedDatagram got;
    sendAndCapture(socket, server, "(init)", &got);
    ASSERT_TRUE(server.send("(init ok)"));
    char buf[64];
    ASSERT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 10);
}

}  // namespace

// Once the reply port is adopted, the kernel drops every datagram from another source: none
// of a flood from other local ports is queued, so what the server sends next is there to read.
TEST(UDPSocketTest, AfterTheAdoptionOtherSourcesNeverReachTheQueue) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));

    ASSERT_TRUE(orvik_test::sendForeignBurst(server, 200));
    ASSERT_TRUE(server.send("(hear 9999 referee time_over)"));
    ASSERT_TRUE(readableWithin(socket, kWaitMs));

    // Read the queue past the socket's own check: only the server's datagram is in it.
    int foreign = 0;
    std::vector<std::string> from_server;
    for (;;) {
        char buf[64] = {};
        sockaddr_in from{};
        socklen_t from_size = sizeof(from);
        const ssize_t n = ::recvfrom(socket.fd(), buf, sizeof(buf) - 1, MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &from_size);
        if (n < 0) break;
        if (ntohs(from.sin_port) == server.replyPort()) {
            from_server.push_back(buf);
        } else {
            ++foreign;
        }
    }
    EXPECT_EQ(0, foreign);
    EXPECT_EQ(std::vector<std::string>{"(hear 9999 referee time_over)"}, from_server);
}

// A receive queue that a flood of another local port would fill still takes the server's
// datagram after the adoption.
TEST(UDPSocketTest, AFloodFromAnotherPortCannotCrowdOutTheServer) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    const int small = 4096;  // the kernel doubles it: room for a handful of datagrams
    ASSERT_EQ(0, ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)));
    ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));

    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(server.sendFrom("127.0.0.1", "x"));
    }
    ASSERT_TRUE(server.send("(hear 9999 referee time_over)"));
    char buf[64];
    ASSERT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 30);
    EXPECT_STREQ("(hear 9999 referee time_over)", buf);
}

// The server's reply port closes: the connected socket learns it from the kernel. The refusal
// is no receive error (nothing printed, nothing handed on, no busy readiness), and a send
// behind it still goes out.
TEST(UDPSocketTest, AClosedServerPortIsNeitherAnErrorNorABusyLoop) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));
    server.stop();

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const std::string a = std::string("(a)") + '\0';
    EXPECT_EQ(socket.send(a.data(), 4u), 4);
    // The refusal makes the socket readable (unless the kernel's ICMP rate limit dropped it).
    readableWithin(socket, kMaybeWaitMs);
    char buf[64];
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    EXPECT_FALSE(readableWithin(socket, 0));  // consumed: select does not spin on it

    // A refusal pending when the next datagram goes out does not fail that send.
    EXPECT_EQ(socket.send(a.data(), 4u), 4);
    readableWithin(socket, kMaybeWaitMs);
    EXPECT_EQ(socket.send(a.data(), 4u), 4);
    EXPECT_EQ(captured.err(), "");
}

namespace {

// The Internet checksum of the bytes (RFC 1071).
uint16_t internetChecksum(const unsigned char* data, std::size_t size) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
    }
    if (size % 2 == 1) {
        sum += static_cast<uint32_t>(data[size - 1] << 8);
    }
    while (sum >> 16) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

// A raw ICMP socket that reports to the kernel, as a firewall on the path would, that a
// datagram of the client's socket to the server's reply port was refused: destination
// unreachable, code 13 ("administratively prohibited"), quoting the datagram's IP and UDP
// headers. -1 when the process may not open a raw socket.
class IcmpReporter {
  public:
    IcmpReporter() : M_fd(::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP)) {}
    ~IcmpReporter() {
        if (M_fd != -1) ::close(M_fd);
    }
    IcmpReporter(const IcmpReporter&) = delete;
    IcmpReporter& operator=(const IcmpReporter&) = delete;

    int fd() const { return M_fd; }

    // Reports the datagram from the client's port to the server's port (both on 127.0.0.1) as
    // prohibited.
    bool reportProhibited(int client_port, int server_port) {
        unsigned char packet[8 + 20 + 8] = {};
        packet[0] = 3;   // destination unreachable
        packet[1] = 13;  // communication administratively prohibited
        unsigned char* ip = packet + 8;
        ip[0] = 0x45;  // version 4, header of 20 bytes
        ip[3] = 20 + 8 + 4;
        ip[8] = 64;  // time to live
        ip[9] = IPPROTO_UDP;
        const uint32_t loopback = htonl(INADDR_LOOPBACK);
        std::memcpy(ip + 12, &loopback, 4);  // the client's datagram: from 127.0.0.1
        std::memcpy(ip + 16, &loopback, 4);  // to 127.0.0.1
        const uint16_t ip_sum = htons(internetChecksum(ip, 20));
        std::memcpy(ip + 10, &ip_sum, 2);
        unsigned char* udp = ip + 20;
        const uint16_t from_port = htons(static_cast<uint16_t>(client_port));
        const uint16_t to_port = htons(static_cast<uint16_t>(server_port));
        const uint16_t udp_length = htons(8 + 4);
        std::memcpy(udp, &from_port, 2);
        std::memcpy(udp + 2, &to_port, 2);
        std::memcpy(udp + 4, &udp_length, 2);
        const uint16_t sum = htons(internetChecksum(packet, sizeof(packet)));
        std::memcpy(packet + 2, &sum, 2);

        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = loopback;
        return ::sendto(M_fd, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&to),
                        sizeof(to)) == static_cast<ssize_t>(sizeof(packet));
    }

  private:
    const int M_fd;
};

int localPort(const UDPSocket& socket) {
    sockaddr_in addr{};
    socklen_t size = sizeof(addr);
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&addr), &size) != 0) return -1;
    return ntohs(addr.sin_port);
}

// True once the socket holds an error for the caller to read (poll reports POLLERR).
bool errorPendingWithin(const UDPSocket& socket, int timeout_ms) {
    pollfd pfd{socket.fd(), POLLIN, 0};
    return ::poll(&pfd, 1, timeout_ms) == 1 && (pfd.revents & POLLERR) != 0;
}

}  // namespace

// A firewall's "administratively prohibited" for an earlier datagram reaches the connected
// socket as an error (EHOSTUNREACH) of the next receive or send. Neither fails for it: the
// receive reads on and reports nothing waiting, the send goes out, and nothing is printed.
TEST(UDPSocketTest, AnIcmpErrorOfAnEarlierDatagramFailsNeitherReceiveNorSend) {
    IcmpReporter reporter;
    if (reporter.fd() == -1) {
        GTEST_SKIP() << "no raw ICMP socket (it needs CAP_NET_RAW): " << std::strerror(errno);
    }
    for (const bool receive_first : {true, false}) {
        SCOPED_TRACE(receive_first ? "a receive meets the error" : "a send meets the error");
        StandInServer server;
        ASSERT_TRUE(server.start());
        UDPSocket socket("127.0.0.1", server.port());
        ASSERT_NE(socket.fd(), -1);
        ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));

        ASSERT_TRUE(reporter.reportProhibited(localPort(socket), server.replyPort()));
        ASSERT_TRUE(errorPendingWithin(socket, kWaitMs)) << "the kernel took no ICMP report";

        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        char buf[64];
        ReceivedDatagram got;
        if (receive_first) {
            EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
            EXPECT_FALSE(errorPendingWithin(socket, 0));
        }
        sendAndCapture(socket, server, "(after the report)", &got);
        EXPECT_EQ(got.local_port, server.replyPort());
        ASSERT_TRUE(server.send("(real)"));
        EXPECT_EQ(receiveWithin(socket, buf, sizeof(buf), kWaitMs), 7);
        EXPECT_EQ(captured.err(), "");
    }
}

// Every error number the kernel gives a datagram socket for an ICMP report is read past; a
// local failure is not.
TEST(UDPSocketTest, TheErrorsOfIcmpReports) {
    const struct {
        int err;
        bool icmp;
    } cases[] = {
        {ECONNREFUSED, true}, {ENETUNREACH, true}, {EHOSTUNREACH, true}, {EHOSTDOWN, true},
        {ENONET, true},       {ENOPROTOOPT, true}, {EPROTO, true},       {EMSGSIZE, true},
        {EOPNOTSUPP, true},   {EAGAIN, false},     {EBADF, false},       {ENOBUFS, false},
        {EINVAL, false},      {ENOTCONN, false},   {EINTR, false},       {0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.icmp, orvik::isIcmpReportedError(c.err)) << std::strerror(c.err);
    }
}

// A local failure of a send is still one: a datagram too long for UDP over IPv4 fails at its
// first try and is reported, although its error number is also that of a report; the longest
// datagram UDP carries goes out.
TEST(UDPSocketTest, ADatagramTooLongStillFailsTheSend) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));

    for (const std::size_t size : {std::size_t{65508}, std::size_t{70000}}) {
        SCOPED_TRACE(size);
        const std::string too_long(size, 'x');
        g_sendto.arm(socket.fd(), 0, 0);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(socket.send(too_long.data(), static_cast<unsigned int>(too_long.size())), -1);
        EXPECT_EQ(captured.err(), "sendto: " + std::string(std::strerror(EMSGSIZE)) + "\n");
        EXPECT_EQ(1, g_sendto.calls);
        g_sendto.disarm();
    }
    const std::string longest(65507, 'x');
    EXPECT_EQ(socket.send(longest.data(), static_cast<unsigned int>(longest.size())), 65507);
}

// The longest datagram UDP carries, met by a pending size report (EMSGSIZE for an earlier
// datagram): the report is read past and the datagram goes out at its next try.
TEST(UDPSocketTest, TheLongestDatagramIsSentPastASizeReport) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    UDPSocket socket("127.0.0.1", server.port());
    ASSERT_NE(socket.fd(), -1);
    ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));

    std::string longest(65507, 'x');
    longest.back() = '\0';
    const std::size_t before = server.received().size();
    g_sendto.arm(socket.fd(), 1, EMSGSIZE);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const int n = socket.send(longest.data(), static_cast<unsigned int>(longest.size()));
    const std::string err = captured.err();
    g_sendto.disarm();
    EXPECT_EQ(65507, n);
    EXPECT_EQ("", err);
    EXPECT_EQ(2, g_sendto.calls);
    ASSERT_TRUE(server.waitForCount(before + 1, kWaitMs));
    EXPECT_EQ(longest, server.received().back().bytes);
}

// Reports of ICMP errors that keep coming fail one try after another: the send tries again while
// the error is one of a report, up to MAX_ICMP_REPORTED_SEND_TRIES tries, and the datagram goes
// out once a try meets none. Any other error ends the send at once.
TEST(UDPSocketTest, AStreamOfIcmpReportsDelaysASendWithinItsBound) {
    const int kTries = orvik::MAX_ICMP_REPORTED_SEND_TRIES;
    ASSERT_GE(kTries, 3);
    const struct {
        const char* name;
        int failing;  // tries that fail before the system's own sendto runs
        int err;
        bool sent;
        int tries;
    } cases[] = {
        {"a report before the first try", 1, EHOSTUNREACH, true, 2},
        {"reports before two tries", 2, ECONNREFUSED, true, 3},
        {"reports before all tries but the last", kTries - 1, ENETUNREACH, true, kTries},
        {"reports before every try", kTries, EHOSTUNREACH, false, kTries},
        {"an endless stream of reports", 1000, EMSGSIZE, false, kTries},
        {"a local failure", 1000, ENOBUFS, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInServer server;
        ASSERT_TRUE(server.start());
        UDPSocket socket("127.0.0.1", server.port());
        ASSERT_NE(socket.fd(), -1);
        ASSERT_NO_FATAL_FAILURE(adoptReplyPort(socket, server));

        const std::string bytes = std::string("(move (ball) 0 0 0 0 0)") + '\0';
        g_sendto.arm(socket.fd(), c.failing, c.err);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        const int n = socket.send(bytes.data(), static_cast<unsigned int>(bytes.size()));
        const std::string err = captured.err();
        g_sendto.disarm();
        EXPECT_EQ(c.tries, g_sendto.calls);
        if (c.sent) {
            EXPECT_EQ(static_cast<int>(bytes.size()), n);
            EXPECT_EQ("", err);
            EXPECT_TRUE(server.expect(StandInServer::literal("(move (ball) 0 0 0 0 0)"), kWaitMs));
        } else {
            EXPECT_EQ(-1, n);
            EXPECT_EQ("sendto: " + std::string(std::strerror(c.err)) + "\n", err);
        }
    }
}
