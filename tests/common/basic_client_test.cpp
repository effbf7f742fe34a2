/*
 * Tests BasicClient, which sends and receives the text datagrams of a soccer server over UDP and
 * runs an agent's event loop. ScriptedAgent lets each test script handleStart, handleMessage and
 * handleTimeout through callbacks, and run() calls them until the alive flag is cleared. A local
 * test server records what arrives at its main port and at a second reply port, and it can answer
 * plain or zlib-framed. The tests cover sending and receiving without a connection, checks on
 * intervals and compression levels, timeout counters, the number of datagrams read per wake-up,
 * filtering of datagrams from other sources, cutting text at the NUL or the size limit, compressed
 * traffic in both directions, and the farewell message.
 */
#include "orvik/common/basic_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "orvik/common/soccer_agent.h"
#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/fixtures.h"
#include "support/foreign_sender.h"
#include "support/program_session.h"
#include "support/stand_in_server.h"

using orvik::BasicClient;
using orvik_test::ReceivedDatagram;
using orvik_test::StandInServer;

namespace {

const int kWaitMs = orvik_test::kEventWait;
// Compared against the last four bytes of compressed datagrams: the framed ones the client sends
// must end with it, and the whole streams sent by the server must not.
const std::string kSyncFlushEnd("\x00\x00\xff\xff", 4);

// An agent driven by callbacks; it ends the loop on its own after a bounded number of events.
class ScriptedAgent : public orvik::SoccerAgent {
  public:
    // All callbacks are optional; with no on_start, handleStart returns false and run ends at
    // once.
    std::function<bool(BasicClient&)> on_start;
    std::function<void(BasicClient&)> on_message;
    std::function<void(BasicClient&, int, int)> on_timeout;

    int starts = 0;
    int messages = 0;
    int exits = 0;
    // Each timeout's count and waited time, in the order the loop reported them; the tests compare
    // these against exact sequences.
    std::vector<std::pair<int, int>> timeouts;
    std::vector<std::chrono::steady_clock::time_point> timeout_times;
    std::vector<std::string> texts;

    // Passes the client and a one-element argument list to init; the handlers then reach the
    // client through M_client.
    explicit ScriptedAgent(BasicClient& client) {
        const char* argv[] = {"test"};
        init(&client, 1, argv);
    }

    bool initImpl(orvik::CmdLineParser&) override { return true; }

    bool handleStart() override {
        ++starts;
        return on_start ? on_start(*M_client) : false;
    }

    void handleMessage() override {
        ++messages;
        while (M_client->recvMessage() > 0) texts.push_back(M_client->message());
        if (on_message) on_message(*M_client);
        guard();
    }

    void handleTimeout(const int count, const int waited) override {
        timeouts.emplace_back(count, waited);
        timeout_times.push_back(std::chrono::steady_clock::now());
        if (on_timeout) on_timeout(*M_client, count, waited);
        guard();
    }

    void handleExit() override { ++exits; }

  private:
    void guard() {
        // Clears the alive flag after more than 100 messages and timeouts together, so that run
        // ends even when a test's own stop condition is never met.
        if (messages + timeouts.size() > 100) M_client->setServerAlive(false);
    }
};

// Polls recvMessage until it gives a datagram or the wait ends; its last result.
int recvWithin(BasicClient& client, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const int n = client.recvMessage();
        // recvMessage gives 0 when nothing waits, so a nonzero result of either sign ends the wait
        // at once; polling every 2 ms until the deadline.
        if (n != 0 || std::chrono::steady_clock::now() >= deadline) return n;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A client that has greeted the server and follows its reply port.
void connectAndGreet(BasicClient& client, StandInServer& server) {
    // The server expects "(init)" at its main port and answers from its reply port; the later
    // tests show the client then sends to that reply port.
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 50));
    ASSERT_GT(client.sendMessage("(init)"), 0);
    ASSERT_TRUE(server.expect(R"(^\(init\)$)", kWaitMs));
    ASSERT_TRUE(server.send("(init ok)"));
    ASSERT_GT(recvWithin(client, kWaitMs), 0);
    ASSERT_STREQ(client.message(), "(init ok)");
}

}  // namespace

TEST(BasicClientTest, WithoutSocketNothingIsSentOrReceived) {
    BasicClient client;
    // Without a connection the client reports not alive, reads and sends nothing, and its message
    // is an empty string.
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_EQ(client.recvMessage(), 0);
    EXPECT_EQ(client.sendMessage("(done)"), 0);
    EXPECT_STREQ(client.message(), "");
}

TEST(BasicClientTest, UnresolvableHostFailsTheConnection) {
    BasicClient client;
    client.setServerAlive(true);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // A failed connection clears the alive flag set just before, and the error output names the
    // host in brackets.
    EXPECT_FALSE(client.connectTo("no-such-host.invalid", 6001, 50));
    const std::string err = captured.err();
    EXPECT_FALSE(client.isServerAlive());
    EXPECT_NE(err.find("[no-such-host.invalid]"), std::string::npos) << err;
    EXPECT_NE(err.find("BasicClinet::connectTo() Failed to create connection.\n"),
              std::string::npos)
        << err;
}

TEST(BasicClientTest, FailedStartOnlyExits) {
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [](BasicClient&) { return false; };
    // A false start calls handleExit once and never enters the wait loop.
    client.run(&agent);
    EXPECT_EQ(agent.starts, 1);
    EXPECT_EQ(agent.messages, 0);
    EXPECT_TRUE(agent.timeouts.empty());
    EXPECT_EQ(agent.exits, 1);
}

TEST(BasicClientTest, RefusesBadIntervalsAndCompressionLevels) {
    BasicClient client;
    struct IntervalCase {
        long msec;
        const char* message;
    } intervals[] = {
        {0, "***ERROR*** interval msec must be positive value. [0]\n"},
        {-20, "***ERROR*** interval msec must be positive value. [-20]\n"},
        {5, "***ERROR*** interval msec should be more than or equal 10. [5]\n"},
        {9, "***ERROR*** interval msec should be more than or equal 10. [9]\n"},
        {10, ""},
    };
    for (const IntervalCase& k : intervals) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        client.setIntervalMSec(k.msec);
        EXPECT_EQ(captured.err(), k.message) << k.msec;
    }

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // setCompressionLevel returns the level in force before the call: 0 here, then 9 for the
    // refused 10 and -1, which leave 9 in place, then 9 when 3 is set, 3 when 0 is set, and 0
    // again.
    EXPECT_EQ(client.setCompressionLevel(9), 0);
    EXPECT_EQ(captured.err(), "");
    for (int level : {10, -1}) {
        orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(client.setCompressionLevel(level), 9);
        EXPECT_EQ(captured2.err(),
                  "***ERROR*** unsupported compression level " + std::to_string(level) + "\n");
    }
    EXPECT_EQ(client.setCompressionLevel(3), 9);
    EXPECT_EQ(client.setCompressionLevel(0), 3);
    EXPECT_EQ(client.setCompressionLevel(0), 0);
}

TEST(BasicClientTest, RefusedIntervalKeepsThePreviousOne) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [&](BasicClient& c) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // connectTo's third argument is the wait interval.
        const bool ok = c.connectTo("127.0.0.1", server.port(), 5);  // refused: stays 10
        const std::string err = captured.err();
        EXPECT_EQ(err, "***ERROR*** interval msec should be more than or equal 10. [5]\n");
        c.setIntervalMSec(20);
        orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
        c.setIntervalMSec(0);
        // Ends the capture before the lambda returns, so the error for 0 is not shown.
        captured2.end();
        return ok;
    };
    agent.on_timeout = [](BasicClient& c, int count, int) {
        if (count == 2) c.setServerAlive(false);
    };
    client.run(&agent);
    // The refused 0 leaves 20 in force, and waited adds one interval per timeout: 20, then 40.
    EXPECT_EQ(agent.timeouts, (std::vector<std::pair<int, int>>{{1, 20}, {2, 40}}));
    EXPECT_EQ(agent.exits, 1);
}

TEST(BasicClientTest, SendsPlainMessagesWithTheirNul) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);

    // The count includes the NUL: "(done)" is 6 characters, so 7 bytes are sent, and they go to
    // the reply port.
    EXPECT_EQ(client.sendMessage("(done)"), 7);
    ReceivedDatagram got;
    ASSERT_TRUE(server.expect(R"(^\(done\)$)", kWaitMs, &got));
    EXPECT_EQ(got.bytes, std::string("(done)", 7));
    EXPECT_FALSE(got.compressed);
    EXPECT_EQ(got.local_port, server.replyPort());
}

TEST(BasicClientTest, TimeoutCountersAddIntervalsAndResetOnData) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [&](BasicClient& c) {
        return c.connectTo("127.0.0.1", server.port(), 50) && c.sendMessage("(init)") > 0;
    };
    agent.on_timeout = [&](BasicClient& c, int count, int) {
        // After three empty waits the server answers. The next timeout stops the loop.
        if (agent.messages == 0 && count == 3) {
            EXPECT_TRUE(server.send("(init ok)"));
        } else if (agent.messages > 0) {
            c.setServerAlive(false);
        }
    };
    agent.on_message = [&](BasicClient& c) {
        // The answer came from the server's second port: the reply goes there.
        c.sendMessage("(eye on)");
    };
    client.run(&agent);

    // Waited adds 50 per timeout until the answer arrives, then the count starts again at 1: 50,
    // 100, 150, and then 50.
    EXPECT_EQ(agent.timeouts,
              (std::vector<std::pair<int, int>>{{1, 50}, {2, 100}, {3, 150}, {1, 50}}));
    EXPECT_EQ(agent.texts, std::vector<std::string>{"(init ok)"});
    EXPECT_EQ(agent.exits, 1);

    ReceivedDatagram init;
    ReceivedDatagram eye;
    ASSERT_TRUE(server.expect(R"(^\(init\)$)", kWaitMs, &init));
    ASSERT_TRUE(server.expect(R"(^\(eye on\)$)", kWaitMs, &eye));
    // The greeting went to the main port and the later command to the reply port that answered it.
    EXPECT_EQ(init.local_port, server.port());
    EXPECT_EQ(eye.local_port, server.replyPort());
}

TEST(BasicClientTest, IntervalChangeAppliesToTheNextWait) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [&](BasicClient& c) { return c.connectTo("127.0.0.1", server.port(), 10); };
    agent.on_timeout = [](BasicClient& c, int count, int) {
        // Switched at the second timeout, the new interval counts from the third wait: 20 + 100 =
        // 120, then 220.
        if (count == 2) c.setIntervalMSec(100);
        if (count == 4) c.setServerAlive(false);
    };
    client.run(&agent);

    EXPECT_EQ(agent.timeouts,
              (std::vector<std::pair<int, int>>{{1, 10}, {2, 20}, {3, 120}, {4, 220}}));
    ASSERT_EQ(agent.timeout_times.size(), 4u);
    // select does not give up before its timeout: the third wait lasted the new interval.
    EXPECT_GE(agent.timeout_times[2] - agent.timeout_times[1], std::chrono::milliseconds(99));
}

// A backlog larger than one wake-up's budget is handed on in two wake-ups, one right after the
// other; outside the loop a drain takes all that waits.
TEST(BasicClientTest, AWakeUpReadsAtMostItsBudgetAndTheRestFollowsAtOnce) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    // Fits the receive queue of a loopback socket (some 250 short datagrams).
    const std::size_t backlog = BasicClient::MAX_DATAGRAMS_PER_WAKE_UP + 72;
    const auto sendBacklog = [&] {
        for (std::size_t i = 0; i < backlog; ++i) {
            ASSERT_TRUE(server.send("(think " + std::to_string(i) + ")"));
        }
    };
    ASSERT_NO_FATAL_FAILURE(sendBacklog());

    ScriptedAgent agent(client);
    std::vector<std::size_t> handed_on;
    agent.on_start = [](BasicClient&) { return true; };
    agent.on_message = [&](BasicClient& c) {
        // Records how many texts had been read when each wake-up ended, and stops once the whole
        // backlog is in.
        handed_on.push_back(agent.texts.size());
        if (agent.texts.size() >= backlog) c.setServerAlive(false);
    };
    // Any timeout ends the run, so an empty timeout list shows the second wake-up came without a
    // wait.
    agent.on_timeout = [](BasicClient& c, int, int) { c.setServerAlive(false); };
    client.run(&agent);
    // The first wake-up stops at the budget even though the agent loops on recvMessage, and the
    // second takes the remaining 72.
    EXPECT_EQ((std::vector<std::size_t>{BasicClient::MAX_DATAGRAMS_PER_WAKE_UP, backlog}),
              handed_on);
    EXPECT_TRUE(agent.timeouts.empty());
    ASSERT_EQ(backlog, agent.texts.size());
    EXPECT_EQ("(think " + std::to_string(backlog - 1) + ")", agent.texts.back());

    ASSERT_NO_FATAL_FAILURE(sendBacklog());
    std::size_t drained = 0;
    while (client.recvMessage() > 0) ++drained;
    EXPECT_EQ(backlog, drained);
}

// A drain reads every datagram waiting, also after the agent ended the session by clearing
// the alive flag; once the agent closed the connection nothing more is read.
TEST(BasicClientTest, ADrainReadsAllThatWaitsUntilTheConnectionIsClosed) {
    const std::string end = "(hear 1 referee time_over)";
    const std::string after = "(error unknown_command)";
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close);
        StandInServer server;
        BasicClient client;
        connectAndGreet(client, server);
        ASSERT_TRUE(server.send(end));
        ASSERT_TRUE(server.send(after));

        // Overrides handleMessage, so on_message is not used; it reacts only to the time_over
        // line.
        struct EndingAgent : ScriptedAgent {
            using ScriptedAgent::ScriptedAgent;
            bool close = false;
            void handleMessage() override {
                while (M_client->recvMessage() > 0) {
                    texts.push_back(M_client->message());
                    if (texts.back() != "(hear 1 referee time_over)") continue;
                    if (close) {
                        // Closing the connection stops the current drain, so the line after
                        // time_over is never read.
                        M_client->closeConnection();
                    } else {
                        M_client->setServerAlive(false);
                    }
                }
            }
        } agent(client);
        agent.close = close;
        agent.on_start = [](BasicClient&) { return true; };
        agent.on_timeout = [](BasicClient& c, int, int) { c.setServerAlive(false); };
        client.run(&agent);
        const std::vector<std::string> read =
            close ? std::vector<std::string>{end} : std::vector<std::string>{end, after};
        EXPECT_EQ(read, agent.texts);
        EXPECT_EQ(1, agent.exits);
    }
}

TEST(BasicClientTest, NothingWaitingLeavesTheMessage) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    // With nothing waiting, the last text received stays the current message.
    EXPECT_EQ(client.recvMessage(), 0);
    EXPECT_STREQ(client.message(), "(init ok)");
}

TEST(BasicClientTest, DatagramFromAnotherAddressIsNeitherDeliveredNorFollowed) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);

    ASSERT_TRUE(server.sendFrom("127.0.0.2", "(hear referee 0 play_on)"));
    EXPECT_EQ(recvWithin(client, 200), 0);
    EXPECT_STREQ(client.message(), "(init ok)");

    ASSERT_TRUE(server.sendFrom("127.0.0.2", "(hear referee 0 drop_ball)"));
    ASSERT_TRUE(server.send("(think)"));
    // The foreign datagram sent first is skipped and the server's "(think)" is delivered; the
    // count is 8, one more than its 7 characters.
    ASSERT_EQ(recvWithin(client, kWaitMs), 8);
    EXPECT_STREQ(client.message(), "(think)");

    ASSERT_GT(client.sendMessage("(done)"), 0);
    ReceivedDatagram got;
    ASSERT_TRUE(server.expect(R"(^\(done\)$)", kWaitMs, &got));
    // The reply port is still the server's reply port, so the foreign sender did not become the
    // peer.
    EXPECT_EQ(got.local_port, server.replyPort());
}

TEST(BasicClientTest, PlainTextEndsAtNulOrDatagramEnd) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);

    ASSERT_TRUE(server.sendRaw(std::string("(ok look)\0junk", 14)));
    // The count is the datagram's 14 bytes, while the text stops at the NUL after "(ok look)".
    ASSERT_EQ(recvWithin(client, kWaitMs), 14);
    EXPECT_EQ(std::string(client.message()), "(ok look)");

    // No NUL at all, the largest datagram read and one beyond it.
    for (std::size_t size : {std::size_t(100), std::size_t(8192), std::size_t(9000)}) {
        ASSERT_TRUE(server.sendRaw(std::string(size, 'x')));
        const int n = recvWithin(client, kWaitMs);
        // Texts without a NUL are kept up to 8192 bytes: 100 stays whole, and both 8192 and 9000
        // give 8192.
        const std::size_t kept = size < 8192 ? size : 8192;
        EXPECT_EQ(n, static_cast<int>(kept)) << size;
        EXPECT_EQ(std::string(client.message()), std::string(kept, 'x')) << size;
    }
}

TEST(BasicClientTest, CompressedExchangeInBothDirections) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    // From here the server answers compressed; the request below is still plain because the client
    // level is 0 until it is set to 6.
    server.setAnswerCompression(true);

    ASSERT_GT(client.sendMessage("(compression 6)"), 0);
    ASSERT_GT(recvWithin(client, kWaitMs), 0);
    ASSERT_STREQ(client.message(), "(ok compression 6)");
    // Setting 6 returns the previous level, 0.
    EXPECT_EQ(client.setCompressionLevel(6), 0);

    // Client to server: every datagram a zlib stream of its own with the text and its NUL.
    const std::vector<std::string> commands = {"(eye on)", "(change_mode play_on)", "(done)"};
    for (const std::string& command : commands) {
        ASSERT_GT(client.sendMessage(command.c_str()), 0);
        ReceivedDatagram got;
        ASSERT_TRUE(server.expect("^" + StandInServer::literal(command) + "$", kWaitMs, &got));
        EXPECT_TRUE(got.compressed);
        ASSERT_GE(got.bytes.size(), 6u);
        EXPECT_EQ(static_cast<unsigned char>(got.bytes[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(got.bytes[1]), 0x9c);
        EXPECT_EQ(got.bytes.substr(got.bytes.size() - 4), kSyncFlushEnd);
        std::string alone;
        ASSERT_TRUE(orvik_test::zlibInflate(got.bytes, &alone));
        // Each datagram inflates on its own to the command plus its NUL, so no state is carried
        // from one datagram to the next.
        EXPECT_EQ(alone, command + '\0');
    }

    // Server to client: framed by the stand-in, then the captured real datagrams.
    const std::string view =
        orvik_test::readFixtureLines("protocol-13/see_global_22_players.txt")[3];
    // Sends the fourth line of the fixture, compressed by the server, and the client gives back
    // the exact text.
    ASSERT_TRUE(server.send(view));
    ASSERT_GT(recvWithin(client, kWaitMs), 0);
    EXPECT_EQ(std::string(client.message()), view);
    for (int i = 1; i <= 10; ++i) {
        char name[64];
        // Fixture names 01 to 10, each a .z datagram with a .txt holding its expected text.
        std::snprintf(name, sizeof(name), "protocol-13/compressed/%02d", i);
        const std::string z = orvik_test::readFixture(std::string(name) + ".z");
        ASSERT_TRUE(server.sendRaw(z));
        // For compressed datagrams the count is the compressed size, not the length of the text.
        ASSERT_EQ(recvWithin(client, kWaitMs), static_cast<int>(z.size())) << name;
        EXPECT_EQ(std::string(client.message()),
                  orvik_test::readFixture(std::string(name) + ".txt"))
            << name;
    }

    // Switching off returns to plain datagrams.
    EXPECT_EQ(client.setCompressionLevel(0), 6);
    ASSERT_GT(client.sendMessage("(ear on)"), 0);
    ReceivedDatagram got;
    ASSERT_TRUE(server.expect(R"(^\(ear on\)$)", kWaitMs, &got));
    EXPECT_FALSE(got.compressed);
    EXPECT_EQ(got.bytes, std::string("(ear on)", 9));
}

TEST(BasicClientTest, WholeZlibStreamIsDeliveredAsItsText) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    // Only the client's level is set; the server sends the raw streams below as they are.
    client.setCompressionLevel(6);

    // Inflating a whole stream ends in Z_STREAM_END, not in a sync flush's lack of input.
    for (const int level : {1, 6, 9}) {
        SCOPED_TRACE(level);
        const std::string text = "(hear referee " + std::to_string(level) + " play_on)";
        // Each whole stream ends with its own end marker rather than the flush bytes; the client
        // delivers the text without its NUL and writes nothing to standard error.
        const std::string whole = orvik_test::zlibStream(text + '\0', level);
        ASSERT_FALSE(whole.empty());
        ASSERT_NE(whole.substr(whole.size() - 4), kSyncFlushEnd);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        ASSERT_TRUE(server.sendRaw(whole));
        ASSERT_EQ(recvWithin(client, kWaitMs), static_cast<int>(whole.size()));
        EXPECT_EQ(std::string(client.message()), text);
        EXPECT_EQ(captured.err(), "");
    }
}

TEST(BasicClientTest, CorruptCompressedDatagramIsReportedAndNotDelivered) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    client.setCompressionLevel(6);
    server.setCompression(6);

    // A whole message followed by an invalid block, and a datagram that is no zlib data.
    const std::string partial =
        orvik_test::zlibFrame(std::string("(hear referee 10 play_on)", 26), 6) + "\xff";
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    ASSERT_TRUE(server.sendRaw(partial));
    // A datagram that fails to inflate gives 0 and is not delivered, even though it begins with a
    // whole message.
    const int alone = recvWithin(client, 300);
    ASSERT_TRUE(server.sendRaw(std::string("\x78\x9c\xff\xff\xff", 5)));
    ASSERT_TRUE(server.send("(think)"));
    const int next = recvWithin(client, kWaitMs);
    const std::string next_text = client.message();
    const std::string err = captured.err();

    EXPECT_EQ(alone, 0);
    EXPECT_GT(next, 0);
    // Comparing with c_str cuts at the NUL, so only "(think)" is checked.
    EXPECT_EQ(next_text, std::string("(think)", 8).c_str());
    EXPECT_NE(
        err.find("failed to decompress a datagram of " + std::to_string(partial.size()) + " bytes"),
        std::string::npos)
        << err;
    // Each failure is reported with the datagram's compressed size.
    EXPECT_NE(err.find("failed to decompress a datagram of 5 bytes"), std::string::npos) << err;

    // Nothing corrupt is left behind as the current message.
    ASSERT_TRUE(server.sendRaw(partial));
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    // After a failed inflate the message is empty, not the earlier "(think)", unlike a poll that
    // finds nothing waiting.
    EXPECT_EQ(recvWithin(client, 300), 0);
    captured2.end();
    EXPECT_STREQ(client.message(), "");
}

TEST(BasicClientTest, CompressedDatagramLongerThanTheLargestMessageIsDropped) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    client.setCompressionLevel(6);
    server.setCompression(9);

    // Inflated sizes with the NUL: 8192 is the largest message, anything longer is dropped.
    const std::string largest(8191, 'x');
    const std::string longer(8192, 'x');
    const std::string bomb(2600000, 'x');
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    ASSERT_TRUE(server.send(bomb));
    ASSERT_TRUE(server.send(longer));
    ASSERT_TRUE(server.send(largest));
    // The two dropped datagrams give 0, so the poll goes on until the largest one arrives.
    const int n = recvWithin(client, kWaitMs);
    const std::string text = client.message();
    const std::string err = captured.err();

    EXPECT_GT(n, 0);
    EXPECT_EQ(text, largest);
    const std::string line = "***ERROR*** BasicClient::recvMessage() dropped a compressed datagram";
    // One error line for each dropped datagram: two.
    EXPECT_EQ(orvik_test::occurrences(err, line), 2u) << err;
    EXPECT_NE(err.find("it inflates to more than 8192 bytes.\n"), std::string::npos) << err;
}

TEST(BasicClientTest, IntervalLimitCutsLongIntervals) {
    StandInServer server;
    ASSERT_TRUE(server.start());
    BasicClient client;
    ScriptedAgent agent(client);
    agent.on_start = [&](BasicClient& c) {
        c.setIntervalLimitMSec(30);
        // Connects with 20, below the limit of 30, then asks for a far longer interval.
        const bool ok = c.connectTo("127.0.0.1", server.port(), 20);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // An interval above the limit is cut to it with a warning instead of being refused.
        c.setIntervalMSec(1000000000L);
        EXPECT_EQ(captured.err(),
                  "***WARNING*** interval msec [1000000000] is longer than the wait limit; using "
                  "[30]\n");
        return ok;
    };
    agent.on_timeout = [](BasicClient& c, int count, int) {
        if (count == 2) {
            c.setIntervalMSec(25);      // below the limit: taken as it is
            c.setIntervalLimitMSec(5);  // counts as 10 and cuts the current interval
        }
        if (count == 4) c.setServerAlive(false);
    };
    client.run(&agent);
    // 30 twice, then at the second timeout 25 is set and the limit drops to 10, which cuts it: 60
    // + 10 = 70, then 80.
    EXPECT_EQ(agent.timeouts,
              (std::vector<std::pair<int, int>>{{1, 30}, {2, 60}, {3, 70}, {4, 80}}));
}

TEST(BasicClientTest, DiscardedDatagramsNeitherResetNorStopTheTimeouts) {
    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);

    // Foreign datagrams, from another address and from other ports of the server's address,
    // arrive faster than the interval ends.
    ScriptedAgent agent(client);
    agent.on_start = [](BasicClient&) { return true; };
    agent.on_timeout = [](BasicClient& c, int count, int) {
        if (count == 4) c.setServerAlive(false);
    };
    {
        orvik_test::ForeignSender foreign(server, 5);
        // The sender runs only while this block runs the loop.
        client.run(&agent);
    }

    // Datagrams that are skipped do not reset the count or end a wait early: four waits of 50 and
    // no text delivered.
    EXPECT_EQ(agent.timeouts,
              (std::vector<std::pair<int, int>>{{1, 50}, {2, 100}, {3, 150}, {4, 200}}));
    EXPECT_TRUE(agent.texts.empty());
}

TEST(BasicClientTest, FarewellMessageGoesOutFramedForTheCurrentLevel) {
    BasicClient unconnected;
    unconnected.setFarewellMessage("(bye)");
    // Without a connection, even a stored farewell message sends nothing.
    EXPECT_EQ(unconnected.sendFarewellMessage(), 0);

    StandInServer server;
    BasicClient client;
    connectAndGreet(client, server);
    // Nothing is kept yet: nothing is sent.
    EXPECT_EQ(client.sendFarewellMessage(), 0);

    client.setFarewellMessage("(bye)");
    // Six bytes: "(bye)" and its NUL.
    ASSERT_EQ(client.sendFarewellMessage(), 6);
    ReceivedDatagram plain;
    ASSERT_TRUE(server.expect(R"(^\(bye\)$)", kWaitMs, &plain));
    EXPECT_EQ(plain.bytes, std::string("(bye)", 6));

    // A level set after the message frames it again, at every level from 1, and back to plain
    // at level 0.
    int previous = 0;
    for (const int level : {1, 6, 9}) {
        SCOPED_TRACE(level);
        // Each call returns the level before it: 0, then 1, then 6.
        EXPECT_EQ(client.setCompressionLevel(level), previous);
        previous = level;
        ASSERT_GT(client.sendFarewellMessage(), 0);
        ReceivedDatagram packed;
        ASSERT_TRUE(server.expect(R"(^\(bye\)$)", kWaitMs, &packed));
        EXPECT_TRUE(packed.compressed);
        EXPECT_EQ(packed.bytes.substr(packed.bytes.size() - 4), kSyncFlushEnd);
    }

    client.setCompressionLevel(0);
    // Back at level 0 the same message goes out plain, again 6 bytes.
    ASSERT_EQ(client.sendFarewellMessage(), 6);
    ReceivedDatagram again;
    ASSERT_TRUE(server.expect(R"(^\(bye\)$)", kWaitMs, &again));
    EXPECT_FALSE(again.compressed);
}
