// The drill on the sides the server tells: a team alone on the field stands on no side until
// the server's list of teams says which, so the kick (which waits for a left-team player) never
// comes for the right-hand team alone; and one warning when the trainer's own team is not on
// the field. The drill is the program's own, from the sample trainer library; its state lives
// in function-local statics, so every test ends with the kick that clears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "orvik/coach/global_world_model.h"
#include "sample_trainer.h"
#include "support/agent_harness.h"
#include "support/captured_output.h"

using orvik::LEFT;
using orvik::RIGHT;

namespace {

class ReplayTrainer : public SampleTrainer {
  public:
    using SampleTrainer::handleStart;

    void receive(const std::string& msg) {
        parse(msg.c_str());
        handleMessage();
    }
};

class SampleTrainerSides : public orvik_test::AgentTest<ReplayTrainer> {
  protected:
    SampleTrainerSides() : AgentTest("orvik_trainer") {}

    long cycle = 0;

    // Greets and starts the clock, everything printed kept out of the test's output.
    void start(const std::vector<std::string>& options) {
        orvik_test::CapturedOutput captured;
        ASSERT_TRUE(launch(options));
        agent.receive("(init ok)");
        agent.receive("(hear referee 0 play_on)");
    }

    // One view of the next cycle with the ball at the centre spot; gives the lines that the
    // trainer printed on standard error (the world model warns on its own).
    std::string see(const std::string& players) {
        orvik_test::CapturedOutput captured;
        agent.receive("(see_global " + std::to_string(++cycle) +
                      " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)" + players + ")");
        const std::string& err = captured.err();
        std::string own;
        for (std::size_t pos = 0; pos < err.size();) {
            const std::size_t end = std::min(err.find('\n', pos), err.size() - 1) + 1;
            if (err.compare(pos, 8, "trainer:") == 0) own += err.substr(pos, end - pos);
            pos = end;
        }
        return own;
    }

    // The ball moves with a velocity (the drill's kick) among the texts.
    static std::size_t kicks(const std::vector<std::string>& texts) {
        std::size_t n = 0;
        for (const std::string& t : texts) {
            n += t.compare(0, 13, "(move (ball) ") == 0 && t != "(move (ball) 0 0 0 0 0)" ? 1 : 0;
        }
        return n;
    }

    static std::size_t count(const std::vector<std::string>& texts, const std::string& text) {
        std::size_t n = 0;
        for (const std::string& t : texts) n += t == text ? 1 : 0;
        return n;
    }
};

const std::string kHeronsAtBall = " ((p \"Herons\" 1) 0.5 0 0 0 180 0)";
const std::string kHeronsAway = " ((p \"Herons\" 1) 40 0 0 0 180 0)";
const std::string kOrcasAway = " ((p \"Orcas\" 1) -30 0 0 0 0 0)";

}  // namespace

// The right-hand team alone on the field (the left team's players have left): no kick, however
// long the drill waits, and the server is asked once; once a left-team player is on the field
// the drill kicks, with both teams on their sides.
TEST_F(SampleTrainerSides, TheRightTeamAloneGetsNoKick) {
    start({"-t", "Herons"});
    see(kHeronsAtBall);
    for (int i = 0; i < 6; ++i) see(kHeronsAway);
    EXPECT_TRUE(agent.world().playersLeft().empty());
    std::vector<std::string> sent = sentAfterInit();
    EXPECT_EQ(1u, count(sent, "(say move player)")) << ::testing::PrintToString(sent);
    EXPECT_EQ(0u, kicks(sent)) << ::testing::PrintToString(sent);
    EXPECT_EQ(1u, count(sent, "(team_names)")) << ::testing::PrintToString(sent);

    {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
        agent.receive("(ok team_names (team l Orcas) (team r Herons))\n");
    }
    for (int i = 0; i < 3; ++i) see(kHeronsAway);
    EXPECT_EQ(1u, agent.world().playersRight().size());
    EXPECT_EQ(0u, kicks(sentAfterInit()));

    see(kHeronsAway + kOrcasAway);
    sent = sentAfterInit();
    EXPECT_EQ(1u, kicks(sent)) << ::testing::PrintToString(sent);
    EXPECT_EQ(1u, count(sent, "(team_names)"));
    ASSERT_EQ(1u, agent.world().playersLeft().size());
    EXPECT_DOUBLE_EQ(-30.0, agent.world().playersLeft()[0]->pos().x);
    ASSERT_EQ(1u, agent.world().playersRight().size());
    EXPECT_DOUBLE_EQ(40.0, agent.world().playersRight()[0]->pos().x);
}

// The trainer's team name matches no team on the field (a name in the wrong case): the drill
// restarts at every step, as before, and one line says why. It says so again only after the
// team has been on the field at a restart.
TEST_F(SampleTrainerSides, ATeamNotOnTheFieldIsReportedOnce) {
    const std::string warning =
        "trainer: ***WARNING*** no player of team_name (orcas) is on the field: the drill cannot "
        "move its player 1.\n";
    const std::string orcas_at_ball = " ((p \"Orcas\" 1) 0.5 0 0 0 0 0)";
    start({"-t", "orcas"});
    {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
        agent.receive("(ok team_names (team l Orcas))\n");
    }
    std::string err;
    for (int i = 0; i < 5; ++i) err += see(orcas_at_ball);
    EXPECT_EQ(warning, err);
    EXPECT_EQ(5u, count(sentAfterInit(), "(say move player)"));

    // the team comes (as the right-hand team here, which no view has named), then leaves again
    {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
        agent.receive("(ok team_names (team l Orcas) (team r orcas))\n");
    }
    err = see(orcas_at_ball + " ((p \"orcas\" 1) 40 0 0 0 0 0)");
    EXPECT_EQ("", err);
    for (int i = 0; i < 2; ++i) err += see(orcas_at_ball);
    EXPECT_EQ(warning, err);
    EXPECT_EQ(8u, count(sentAfterInit(), "(say move player)"));

    // nobody at the ball: the drill kicks
    for (int i = 0; i < 4; ++i) err += see(kOrcasAway);
    EXPECT_EQ(warning, err);
    EXPECT_EQ(1u, kicks(sentAfterInit()));

    // the drill's state as a fresh program's: a restart with the team on the field, the kick
    err = see(kOrcasAway + " ((p \"orcas\" 1) 0.5 0 0 0 0 0)");
    for (int i = 0; i < 4; ++i) err += see(kOrcasAway);
    EXPECT_EQ("", err);
    EXPECT_EQ(2u, kicks(sentAfterInit()));
}

// The trainer's own team alone on the field stands on no side until the server answers
// "(team_names)": it is on the field all the same, so the drill moves its player 1 without a
// warning, before the answer and after it.
TEST_F(SampleTrainerSides, TheOwnTeamAloneIsOnTheFieldBeforeTheServerTellsItsSide) {
    const std::string orcas_at_ball = " ((p \"Orcas\" 1) 0.5 0 0 0 0 0)";
    start({"-t", "Orcas"});
    std::string err;
    for (int i = 0; i < 3; ++i) err += see(orcas_at_ball);
    EXPECT_EQ("", err);
    std::vector<std::string> sent = sentAfterInit();
    EXPECT_EQ(3u, count(sent, "(say move player)")) << ::testing::PrintToString(sent);
    EXPECT_EQ(1u, count(sent, "(team_names)")) << ::testing::PrintToString(sent);

    {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Out);
        agent.receive("(ok team_names (team l Orcas))\n");
    }
    err = see(orcas_at_ball);
    EXPECT_EQ("", err);
    ASSERT_EQ(1u, agent.world().playersLeft().size());

    // nobody at the ball: the drill kicks, which leaves its state as a fresh program's
    for (int i = 0; i < 4; ++i) err += see(kOrcasAway);
    EXPECT_EQ("", err);
    EXPECT_EQ(1u, kicks(sentAfterInit()));
}
