#include "orvik/net/udp_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_output.h"
#include "support/foreign_sender.h"
#include "support/stand_in_server.h"

using orvik::BasicSocket;
using orvik::UDPSocket;
using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;

namespace {

const int kWaitMs = 2000;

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
    readableWithin(socket, kWaitMs);
    char buf[64];
    EXPECT_EQ(socket.receive(buf, sizeof(buf)), 0);
    EXPECT_FALSE(readableWithin(socket, 0));  // consumed: select does not spin on it

    // A refusal pending when the next datagram goes out does not fail that send.
    EXPECT_EQ(socket.send(a.data(), 4u), 4);
    readableWithin(socket, kWaitMs);
    EXPECT_EQ(socket.send(a.data(), 4u), 4);
    EXPECT_EQ(captured.err(), "");
}
