#include "orvik/common/soccer_agent.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "orvik/common/basic_client.h"
#include "orvik/param/cmd_line_parser.h"

namespace {

class InitProbe : public orvik::SoccerAgent {
  public:
    bool accept = true;
    int calls = 0;
    std::string args;

    bool initImpl(orvik::CmdLineParser& cmd_parser) override {
        ++calls;
        std::ostringstream os;
        cmd_parser.print(os);
        args = os.str();
        return accept;
    }
    bool handleStart() override { return false; }
    void handleMessage() override {}
    void handleTimeout(const int, const int) override {}
    void handleExit() override {}

    orvik::BasicClient* client() const { return M_client; }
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
    EXPECT_FALSE(client.isServerAlive());
}
