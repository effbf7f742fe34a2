// An input found by fuzzing the trainer's message handling (fuzz/trainer_fuzz.cpp), reduced to
// the datagrams that matter: a server announcing "ball_speed_max" 2, exactly the drill's lowest
// kick speed, left the kick's speed draw looping for ever. The drill is the program's own, from
// the sample trainer library that the program and the fuzz target link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvik/common/basic_client.h"
#include "orvik/common/server_param.h"
#include "orvik/random.h"
#include "sample_trainer.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

namespace {

class ReplayTrainer : public SampleTrainer {
  public:
    void receive(const char* msg) {
        parse(msg);
        handleMessage();
    }
};

class SampleTrainerRegression : public orvik_test::ServerModelTest {};

std::string view(int cycle, double player_x) {
    return "(see_global " + std::to_string(cycle) +
           " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Orcas\" 1) " +
           std::to_string(player_x) + " 0 0 0 0 0))";
}

TEST_F(SampleTrainerRegression, KickWithASingleSpeedValueEnds) {
    orvik::RandomEngine::instance().seed(1);
    orvik::BasicClient client;
    ReplayTrainer trainer;
    const char* argv[] = {"orvik_trainer"};
    ASSERT_TRUE(trainer.init(&client, 1, argv));
    client.setServerAlive(true);

    std::vector<std::string> datagrams = {"(init ok)", "(server_param (ball_speed_max 2))",
                                          "(hear referee 0 play_on)", view(1, 0.5),
                                          "(ok team_names (team l Orcas))\n"};
    for (int cycle = 2; cycle <= 6; ++cycle) {
        datagrams.push_back(view(cycle, -30.0));
    }

    orvik_test::CapturedOutput captured;
    for (const std::string& d : datagrams) {
        trainer.receive(d.c_str());
    }
    const std::string out = captured.out();
    EXPECT_DOUBLE_EQ(2.0, orvik::ServerParam::i().ballSpeedMax());
    EXPECT_NE(std::string::npos, out.find("trainer: actionImpl set ball center")) << out;
    EXPECT_NE(std::string::npos, out.find("trainer: actionImpl start ball")) << out;
    // The one speed the range holds, straight from the centre spot.
    EXPECT_NE(std::string::npos, out.find("[(move (ball) 0 0 ")) << out;
}

}  // namespace
