// The drill's wait before the kick: counted from the first placement after the previous kick,
// so a further placement before the kick does not restart it. The drill is the program's
// own, from the sample trainer library; its state lives in function-local statics, so every case
// ends with the kick that clears it.
#include <gtest/gtest.h>

#include <string>

#include "orvik/common/basic_client.h"
#include "orvik/random.h"
#include "sample_trainer.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

namespace {

class SampleTrainerWait : public orvik_test::ServerModelTest {};

class ReplayTrainer : public SampleTrainer {
  public:
    void receive(const std::string& msg) {
        parse(msg.c_str());
        handleMessage();
    }
};

// Player 1 of the left team within the kickable area of the ball at the centre spot, or far.
std::string view(long cycle, bool kickable) {
    return "(see_global " + std::to_string(cycle) +
           " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Orcas\" 1) " +
           (kickable ? "0.5" : "-30") + " 0 0 0 0 0))";
}

TEST_F(SampleTrainerWait, SecondPlacementBeforeTheKickKeepsTheCount) {
    orvik::RandomEngine::instance().seed(1);
    orvik::BasicClient client;
    ReplayTrainer trainer;
    const char* argv[] = {"orvik_trainer"};
    ASSERT_TRUE(trainer.init(&client, 1, argv));
    client.setServerAlive(true);
    orvik_test::CapturedOutput captured;
    trainer.receive("(init ok)");
    trainer.receive("(hear referee 0 play_on)");
    // the server's answer to the trainer's question about the lone team's side
    trainer.receive("(ok team_names (team l Orcas))\n");
    captured.end();

    long cycle = 0;
    // What one view makes the drill print: 'P' a placement, 'K' the kick, '.' nothing.
    auto step = [&](bool kickable) {
        orvik_test::CapturedOutput captured2;
        trainer.receive(view(++cycle, kickable));
        const std::string out = captured2.out();
        const bool placed = out.find("trainer: actionImpl set ball center") != std::string::npos;
        const bool kicked = out.find("trainer: actionImpl start ball") != std::string::npos;
        return placed ? (kicked ? '?' : 'P') : kicked ? 'K' : '.';
    };

    // Views with the ball kickable ('k') or not ('-') and what the drill does at each: the
    // kick comes on the fourth step without a kickable ball after the first placement.
    struct Case {
        const char* views;
        const char* expected;
    };
    for (const Case& c :
         {Case{"k----", "P...K"}, Case{"kk----", "PP...K"}, Case{"k-k---", "P.P..K"},
          Case{"k--k--", "P..P.K"}, Case{"k---k-", "P...PK"}, Case{"k-k-k--", "P.P.P.K"}}) {
        SCOPED_TRACE(c.views);
        std::string done;
        for (const char* v = c.views; *v; ++v) {
            done += step(*v == 'k');
        }
        EXPECT_EQ(done, c.expected);
    }
}

}  // namespace
