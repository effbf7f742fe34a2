// The test support itself: the stand-in server and the child-process runner.
#include "support/stand_in_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "orvik/net/udp_socket.h"
#include "support/event_wait.h"
#include "support/process.h"

using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;

namespace {

// Returns the datagram's bytes, including any NUL, or "<nothing>" when poll times out or fails, or
// when the receive returns no bytes.
std::string receiveText(orvik::UDPSocket& socket, int timeout_ms) {
    pollfd pfd{socket.fd(), POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) <= 0) return "<nothing>";
    char buf[65536];
    const int n = socket.receive(buf, sizeof(buf));
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "<nothing>";
}

void sendText(orvik::UDPSocket& socket, const std::string& text) {
    // Sends the NUL that client messages end with; receivedTexts later gives the texts without it.
    const std::string bytes = text + '\0';
    socket.send(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

}  // namespace

TEST(StandInServerTest, ScriptedRepliesComeFromThePerClientPort) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    // The pattern is a regex on incoming text, and each match is answered with both replies in
    // order.
    server.addReply(R"(^\(init )", {"(init ok)", "(server_param (x 1))"});

    orvik::UDPSocket a("127.0.0.1", server.port());
    orvik::UDPSocket b("127.0.0.1", server.port());
    sendText(a, "(init (version 13))");
    // Ten bytes: the nine characters of the reply plus its NUL.
    EXPECT_EQ(receiveText(a, orvik_test::kEventWait), std::string("(init ok)", 10));
    EXPECT_EQ(receiveText(a, orvik_test::kEventWait), std::string("(server_param (x 1))", 21));
    sendText(b, "(init (version 13))");
    EXPECT_EQ(receiveText(b, orvik_test::kEventWait), std::string("(init ok)", 10));
    // Sockets a and b count as two clients, each answered from its own reply port, distinct from
    // each other and from the listening port.
    ASSERT_TRUE(server.waitForClients(2, orvik_test::kEventWait));
    EXPECT_NE(server.replyPort(0), server.replyPort(1));
    EXPECT_NE(server.replyPort(0), server.port());

    sendText(a, "(eye on)");
    ReceivedDatagram got;
    // literal turns plain text into a pattern; got records the client index (0 is socket a), the
    // port that received the datagram, and the raw bytes.
    ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), orvik_test::kEventWait, &got));
    EXPECT_EQ(got.client, 0);
    EXPECT_EQ(got.local_port, server.replyPort(0));
    EXPECT_EQ(got.bytes, std::string("(eye on)", 9));

    // expect looks only past its last match and gives up at the deadline: not before it, and
    // not only at the suite's limit for an event.
    const auto before = std::chrono::steady_clock::now();
    // The last match was "(eye on)" and no init follows it, so this must fail after 100 ms.
    EXPECT_FALSE(server.expect(R"(^\(init )", 100));
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, std::chrono::milliseconds(100));
    // This holds only while kEventWait is well above 100 ms.
    EXPECT_LT(waited, std::chrono::milliseconds(orvik_test::kEventWait));
    // The list holds every datagram in arrival order, matched or not.
    EXPECT_EQ(server.receivedTexts(),
              (std::vector<std::string>{"(init (version 13))", "(init (version 13))", "(eye on)"}));
}

TEST(StandInServerTest, SettleRecordsABurstAlreadySent) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    orvik::UDPSocket socket("127.0.0.1", server.port());
    std::vector<std::string> sent;
    for (int i = 0; i < 100; ++i) {
        sent.push_back("(say " + std::to_string(i) + ")");
        sendText(socket, sent.back());
    }
    // The 100 datagrams are all queued before settle, and they must come out in the order sent.
    ASSERT_TRUE(server.settle(orvik_test::kEventWait));
    EXPECT_EQ(sent, server.receivedTexts());
    // Nothing queued: it still waits for the receive loop to go round, and no longer.
    ASSERT_TRUE(server.settle(orvik_test::kEventWait));
}

TEST(StandInServerTest, AnswersCompressionLikeTheServer) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    // With this on, the server answers "(compression 6)" itself and deflates its later sends,
    // keeping the level in compression().
    server.setAnswerCompression(true);
    orvik::UDPSocket socket("127.0.0.1", server.port());
    sendText(socket, "(compression 6)");
    EXPECT_EQ(receiveText(socket, orvik_test::kEventWait), std::string("(ok compression 6)", 19));
    ASSERT_TRUE(server.send("(think)"));
    const std::string z = receiveText(socket, orvik_test::kEventWait);
    std::string text;
    // The deflated datagram decodes to the text with its NUL, eight bytes in all.
    ASSERT_TRUE(orvik_test::zlibInflate(z, &text));
    EXPECT_EQ(text, std::string("(think)", 8));
    EXPECT_EQ(server.compression(), 6);
}

TEST(ProcessTest, CapturesOutputAndStatus) {
    // stdout and stderr are captured separately, together with the exit code.
    const orvik_test::ProcessResult r = orvik_test::runProcess(
        {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, orvik_test::kEventWait);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
}

TEST(ProcessTest, KillsAChildThatOutlivesTheWait) {
    orvik_test::ChildProcess child;
    ASSERT_TRUE(child.start({"/bin/sleep", "30"}));
    EXPECT_TRUE(child.running());
    // The child outlives the 100 ms wait, so it is killed with SIGKILL and reported as timed out.
    const orvik_test::ProcessResult r = child.wait(100);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.term_signal, SIGKILL);
    EXPECT_FALSE(child.running());
}

TEST(ProcessTest, SignalsAndMissingPrograms) {
    orvik_test::ChildProcess child;
    ASSERT_TRUE(child.start({"/bin/sleep", "30"}));
    // A signal sent by the test ends the child within the wait, so term_signal reports it without
    // a timeout.
    EXPECT_TRUE(child.signal(SIGTERM));
    const orvik_test::ProcessResult r = child.wait(orvik_test::kEventWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.term_signal, SIGTERM);

    const orvik_test::ProcessResult missing =
        orvik_test::runProcess({"/no/such/program"}, orvik_test::kEventWait);
    // A program that cannot be started reports exit status 127.
    EXPECT_EQ(missing.exit_status, 127);
}
