#include "orvik/common/soccer_agent.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "orvik/common/basic_client.h"
#include "orvik/param/cmd_line_parser.h"
#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/stand_in_server.h"

namespace {

class InitProbe : public orvik::SoccerAgent {
  public:
    // What initImpl returns. Setting it to false makes init report failure.
    bool accept = true;
    int calls = 0;
    // The parser's printout from the last initImpl call. In the init test argv[0] does not appear
    // and "--port=6001" prints as "--port 6001 ".
    std::string args;

    // Runs inside init with the parsed command line. It counts the call, captures what the parser
    // prints, and answers with accept.
    bool initImpl(orvik::CmdLineParser& cmd_parser) override {
        ++calls;
        std::ostringstream os;
        cmd_parser.print(os);
        args = os.str();
        return accept;
    }
    // The remaining handlers are stubs so that the probe is a concrete class.
    bool handleStart() override { return false; }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {}
    void handleExit() override {}

    // Exposes the stored client pointer so tests can check what init kept.
    orvik::BasicClient* client() const { return M_client; }

    using orvik::SoccerAgent::abandonStart;
    using orvik::SoccerAgent::advanceTime;
    using orvik::SoccerAgent::beginSession;
    using orvik::SoccerAgent::checkSilence;
    using orvik::SoccerAgent::failStart;
    using orvik::SoccerAgent::sendByeCommand;
    using orvik::SoccerAgent::setServer;
    using orvik::SoccerAgent::Silence;
};

// An agent registered with an alive client, named "agent: " against host h port 7, with a
// silence limit of one second.
struct NamedAgent {
    orvik::BasicClient client;
    InitProbe agent;

    NamedAgent() {
        const char* argv[] = {"agent"};
        agent.init(&client, 1, argv);
        agent.setServer("agent: ", "h", 7, 1);
        client.setServerAlive(true);
    }
};

}  // namespace

TEST(SoccerAgentTest, StartsWithoutClient) {
    InitProbe agent;
    EXPECT_EQ(agent.client(), nullptr);
}

TEST(SoccerAgentTest, InitHandsTheCommandLineToTheAgent) {
    orvik::BasicClient client;
    client.setServerAlive(true);
    InitProbe agent;
    const char* argv[] = {"trainer", "--port=6001", "--host", "localhost"};
    EXPECT_TRUE(agent.init(&client, 4, argv));
    EXPECT_EQ(agent.calls, 1);
    EXPECT_EQ(agent.client(), &client);
    // Each option prints as name, space, value and a trailing space, in the order given.
    EXPECT_EQ(agent.args, "--port 6001 --host localhost ");
    EXPECT_TRUE(client.isServerAlive());
}

TEST(SoccerAgentTest, RefusedInitClearsTheAliveFlag) {
    orvik::BasicClient client;
    client.setServerAlive(true);
    InitProbe agent;
    agent.accept = false;
    const char* argv[] = {"coach"};
    EXPECT_FALSE(agent.init(&client, 1, argv));
    EXPECT_EQ(agent.calls, 1);
    EXPECT_EQ(agent.client(), &client);
    // Even a refused init keeps the client pointer, but the server is no longer marked alive.
    EXPECT_FALSE(client.isServerAlive());
}

TEST(SharedRulesTest, AFailedStartClearsTheFlagAndMarksTheFailure) {
    // failStart names the server and the reason; abandonStart leaves the line to the agent.
    for (const bool with_line : {true, false}) {
        SCOPED_TRACE(with_line);
        NamedAgent named;
        // Captures stderr from here on, so only output from the call under test is compared.
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        if (with_line) {
            named.agent.failStart("the connection failed");
        } else {
            named.agent.abandonStart();
        }
        EXPECT_EQ(with_line ? "agent: ***ERROR*** no session with the server at host h port 7: "
                              "the connection failed\n"
                            : "",
                  captured.err());
        EXPECT_FALSE(named.client.isServerAlive());
        EXPECT_TRUE(named.agent.startFailed());
    }
}

TEST(SharedRulesTest, SilenceRule) {
    using S = InitProbe::Silence;
    // said: the wait made as the failed-start line names it, "" for no line.
    const struct {
        int waited;
        bool pings;
        bool begun;
        S result;
        std::string said;
    } cases[] = {
        {1000, false, false, S::Waiting, ""}, {1001, false, false, S::Ended, "1 second"},
        {1001, false, true, S::Ended, ""},    {1000, true, false, S::Waiting, ""},
        {1001, true, false, S::Ping, ""},     {2000, true, true, S::Ping, ""},
        {2001, true, true, S::Ended, ""},     {2001, true, false, S::Ended, "2 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.waited) + (c.pings ? " pings" : "") +
                     (c.begun ? " begun" : ""));
        NamedAgent named;
        orvik::BasicClient& fresh = named.client;
        InitProbe& probe = named.agent;
        if (c.begun) probe.beginSession();
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // Trace with a one-second limit: 1001 ms without pings ends the wait and names "1 second".
        // With pings allowed, 1001 ms gives Ping and only 2001 ms ends it. Once beginSession has
        // run, an ending wait prints nothing and leaves startFailed false.
        EXPECT_EQ(c.result, probe.checkSilence(c.waited, c.pings));
        EXPECT_EQ(c.said.empty() ? ""
                                 : "agent: ***ERROR*** no session with the server at host h port "
                                   "7: no answer to the init within " +
                                       c.said + "\n",
                  captured.err());
        // The alive flag drops exactly when the result is Ended.
        EXPECT_EQ(c.result != S::Ended, fresh.isServerAlive());
        EXPECT_EQ(!c.said.empty(), probe.startFailed());
    }
}

TEST(SharedRulesTest, ALongLimitNeverEndsAReportedWait) {
    NamedAgent named;
    orvik::BasicClient& client = named.client;
    InitProbe& agent = named.agent;
    // A limit of 3000000 seconds is 3e9 ms, which is more than INT_MAX. No int wait in
    // milliseconds can pass it, even with pings.
    agent.setServer("agent: ", "h", 7, 3000000);
    for (const int waited : {130, 5100, 2147483647}) {
        EXPECT_EQ(InitProbe::Silence::Waiting, agent.checkSilence(waited, true)) << waited;
    }
    EXPECT_TRUE(client.isServerAlive());
}

TEST(SharedByeTest, TheFarewellGoesOutOnceAndOnlyWhileAlive) {
    for (const bool farewell : {true, false}) {
        SCOPED_TRACE(farewell);
        orvik_test::StandInServer server;
        ASSERT_TRUE(server.start());
        orvik::BasicClient client;
        InitProbe agent;
        const char* argv[] = {"agent"};
        ASSERT_TRUE(agent.init(&client, 1, argv));
        ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
        if (farewell) client.setFarewellMessage("(bye)");
        ASSERT_TRUE(client.sendMessage("(init)") > 0);
        // Waits until the server has seen "(init)", so that it is the first received text in both
        // rounds.
        ASSERT_TRUE(server.expect("^\\(init\\)", orvik_test::kEventWait));

        // The first call succeeds and clears alive. The second finds the server not alive and
        // sends nothing. "(bye)" reaches the server only when a farewell message was set.
        EXPECT_TRUE(agent.sendByeCommand());
        EXPECT_FALSE(client.isServerAlive());
        EXPECT_FALSE(agent.sendByeCommand());
        agent.finalize();
        // Lets the server finish receiving before its texts are compared.
        EXPECT_TRUE(server.settle(orvik_test::kEventWait));
        const std::vector<std::string> expected = farewell
                                                      ? std::vector<std::string>{"(init)", "(bye)"}
                                                      : std::vector<std::string>{"(init)"};
        EXPECT_EQ(expected, server.receivedTexts());
    }
}

TEST(SharedByeTest, NothingWithoutAClient) {
    InitProbe agent;
    // With no client, sendByeCommand fails and finalize must still return normally.
    EXPECT_FALSE(agent.sendByeCommand());
    agent.finalize();
}

TEST(SharedTimeTest, TheCurrentTimeFollowsTheAgentTimeRule) {
    InitProbe agent;
    EXPECT_EQ(orvik::GameTime(0, 0), agent.currentTime());
    // In cycle 0 with both flags set, the stopped step moves from 0 to 1.
    EXPECT_EQ(orvik::TimeStep::StoppedStep, agent.advanceTime(0, true, true));
    EXPECT_EQ(orvik::GameTime(0, 1), agent.currentTime());
    // Same cycle with the third argument false: nothing changes.
    EXPECT_EQ(orvik::TimeStep::Unchanged, agent.advanceTime(0, true, false));
    // A new cycle with the second flag set reports Resumed and resets the stopped step to 0.
    EXPECT_EQ(orvik::TimeStep::Resumed, agent.advanceTime(1, true, false));
    EXPECT_EQ(orvik::GameTime(1, 0), agent.currentTime());
    EXPECT_EQ(orvik::TimeStep::NewCycle, agent.advanceTime(5, false, true));
    EXPECT_EQ(orvik::GameTime(5, 0), agent.currentTime());
}
