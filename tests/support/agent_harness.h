#ifndef ORVIK_TESTS_SUPPORT_AGENT_HARNESS_H
#define ORVIK_TESTS_SUPPORT_AGENT_HARNESS_H

// An agent (coach or trainer) run in the test's own process against a stand-in server of its
// own, for the unit tests of both agents: the twin of ProgramSessionTest, which runs the
// program binaries. The agent type is the test's subclass that makes the protected handlers
// (handleStart, parse, ...) public.
//
//     orvik_test::AgentHarness<TestCoach> own("orvik_coach");
//     ASSERT_TRUE(own.server.start());
//     ASSERT_TRUE(own.launch({"-t", "Blue"}));
//     own.agent.parse("(init l ok)");
//     EXPECT_EQ((std::vector<std::string>{"(eye on)"}), own.sentAfterInit());

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvik/common/basic_client.h"
#include "support/captured_output.h"
#include "support/event_wait.h"
#include "support/server_model_fixture.h"
#include "support/stand_in_server.h"

namespace orvik_test {

// The command line "<program> -h 127.0.0.1 -p <port>" and then the options.
std::vector<std::string> agentCommandLine(const char* program, const StandInServer& server,
                                          const std::vector<std::string>& options);

template <class Agent>
class AgentHarness {
  public:
    explicit AgentHarness(const char* program) : M_program(program) {}

    StandInServer server;
    orvik::BasicClient client;
    Agent agent;

    // Inits the agent with the command line against the server (started by the caller) and
    // starts it, which sends the init.
    testing::AssertionResult launch(const std::vector<std::string>& options) {
        const std::vector<std::string> args = agentCommandLine(M_program, server, options);
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        if (!agent.init(&client, static_cast<int>(argv.size()), argv.data())) {
            return testing::AssertionFailure() << "init failed";
        }
        if (!agent.handleStart()) {
            return testing::AssertionFailure() << "the start failed";
        }
        return testing::AssertionSuccess();
    }

    // Parses one message; gives what it printed on standard error / standard output.
    std::string parseErr(const std::string& msg) {
        CapturedOutput captured(CapturedOutput::Err);
        agent.parse(msg.c_str());
        return captured.err();
    }
    std::string parseOut(const std::string& msg) {
        CapturedOutput captured(CapturedOutput::Out);
        agent.parse(msg.c_str());
        return captured.out();
    }

    // Lets datagrams in flight arrive, then gives the texts of everything after the init.
    std::vector<std::string> sentAfterInit() {
        EXPECT_TRUE(server.settle(kEventWait));
        std::vector<std::string> texts = server.receivedTexts();
        if (!texts.empty()) texts.erase(texts.begin());
        return texts;
    }

  private:
    const char* M_program;
};

// The fixture of an agent's unit tests: one harness whose server runs for the whole test, and
// the process-wide server model reset around it. server, client and agent name the harness's.
template <class Agent>
class AgentTest : public ServerModelTest {
  protected:
    explicit AgentTest(const char* program) : harness(program) {}

    AgentHarness<Agent> harness;
    StandInServer& server = harness.server;
    orvik::BasicClient& client = harness.client;
    Agent& agent = harness.agent;

    void SetUp() override {
        ServerModelTest::SetUp();
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        server.stop();
        ServerModelTest::TearDown();
    }

    testing::AssertionResult launch(const std::vector<std::string>& options) {
        return harness.launch(options);
    }
    std::string parseErr(const std::string& msg) { return harness.parseErr(msg); }
    std::string parseOut(const std::string& msg) { return harness.parseOut(msg); }
    std::vector<std::string> sentAfterInit() { return harness.sentAfterInit(); }
};

}  // namespace orvik_test

#endif
