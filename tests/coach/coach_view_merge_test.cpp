// Which full-field views reach the world model: the coach merges every view of its current
// time, the trainer only the first one of each time.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "orvik/coach/agent_handlers.h"
#include "orvik/coach/coach_agent.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/game_time.h"
#include "orvik/trainer/trainer_agent.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

namespace {

using orvik::GameTime;
using orvik::ViewMerge;

// A full-field view with both goals, no players, and the ball at ball_x at rest. std::to_string
// prints six decimals, so 1.0 becomes "1.000000".
std::string view(long cycle, double ball_x) {
    return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " +
           std::to_string(ball_x) + " 0 0 0))";
}

// What the world model writes on standard error when it merges a view that does not follow
// the last one; a view the handler keeps from it writes nothing.
std::string gapLine(const GameTime& last, const GameTime& current) {
    // The exact line, with both times printed by GameTime's stream operator, is how the tests tell
    // that a view reached the world model a second time.
    std::ostringstream os;
    os << " missed cycles? last updated time = " << last << " current = " << current << "\n";
    return os.str();
}

// The handlers fill process-wide parameter sets, and this fixture puts them back after each test.
class ViewMergeTest : public orvik_test::ServerModelTest {};

TEST_F(ViewMergeTest, TheRuleDecidesWhetherASecondViewOfATimeReachesTheWorldModel) {
    const GameTime t(8, 0);
    // Both rules see the same two views of time (8,0), so the only difference is whether the
    // second one is merged.
    for (const ViewMerge merge : {ViewMerge::EachView, ViewMerge::OncePerTime}) {
        SCOPED_TRACE(merge == ViewMerge::EachView ? "each view" : "once per time");
        orvik::GlobalWorldModel world;
        world.init(orvik::LEFT);
        orvik::GlobalVisualSensor sensor;
        {
            // The first view's output is captured here and thrown away, so only the second view's
            // output is checked.
            orvik_test::CapturedOutput quiet(orvik_test::CapturedOutput::Err);
            orvik::handleSeeGlobal(view(8, 1.0).c_str(), 13.0, t, sensor, world, merge);
        }
        ASSERT_EQ(t, world.seeTime());
        EXPECT_DOUBLE_EQ(1.0, world.ball().pos().x);

        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // Same time t again, with the ball moved to 2.0.
        orvik::handleSeeGlobal(view(8, 2.0).c_str(), 13.0, t, sensor, world, merge);
        const std::string err = captured.err();
        // The sensor takes the second view under either rule; the rule only decides whether the
        // world model merges it.
        EXPECT_DOUBLE_EQ(2.0, sensor.ball().pos().x);
        // The gap line with last equal to current shows the world model was updated again for the
        // same time, which must happen only under EachView.
        EXPECT_EQ(merge == ViewMerge::EachView, err.find(gapLine(t, t)) != std::string::npos)
            << err;
        // The world model keeps its first view of the time either way.
        EXPECT_DOUBLE_EQ(1.0, world.ball().pos().x);
        EXPECT_EQ(t, world.time());
    }
}

// No rule is passed here, so the default applies; the gap line on the second call shows that the
// default behaves as EachView.
TEST_F(ViewMergeTest, TheDefaultIsTheCoachsRule) {
    const GameTime t(3, 0);
    orvik::GlobalWorldModel world;
    world.init(orvik::LEFT);
    orvik::GlobalVisualSensor sensor;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    orvik::handleSeeGlobal(view(3, 0.0).c_str(), 13.0, t, sensor, world);
    // A second, identical view of the same time.
    orvik::handleSeeGlobal(view(3, 0.0).c_str(), 13.0, t, sensor, world);
    EXPECT_NE(std::string::npos, captured.err().find(gapLine(t, t)));
}

// Exposes the protected parse and makes actionImpl do nothing, so raw server text can be fed to
// the agent without it acting.
class ParsingCoach : public orvik::CoachAgent {
  public:
    using orvik::CoachAgent::parse;

  protected:
    // Empty, so parsing triggers no action.
    void actionImpl() override {}
};

class ParsingTrainer : public orvik::TrainerAgent {
  public:
    using orvik::TrainerAgent::parse;

  protected:
    // Empty, so parsing triggers no action.
    void actionImpl() override {}
};

// The stderr of each message, in order.
template <typename Agent>
std::vector<std::string> feed(Agent& agent, const std::vector<std::string>& messages) {
    // Output is captured one message at a time, so errs[i] belongs to messages[i].
    std::vector<std::string> errs;
    for (const std::string& msg : messages) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        agent.parse(msg.c_str());
        errs.push_back(captured.err());
    }
    return errs;
}

// The coach's referee message puts the cycle before "referee" and the trainer's puts it after;
// both set play_on, so the clock runs and both views fall on time (8,0).
TEST_F(ViewMergeTest, TheCoachMergesASecondViewOfARunningCycleAndTheTrainerDoesNot) {
    const GameTime t(8, 0);
    ParsingCoach coach;
    const std::vector<std::string> coach_errs =
        feed(coach, {"(hear 8 referee play_on)", view(8, 1.0), view(8, 2.0)});
    EXPECT_EQ(t, coach.currentTime());
    // errs[2] is the output of the second view, which must contain the coach's second merge of
    // time t.
    EXPECT_NE(std::string::npos, coach_errs[2].find(gapLine(t, t))) << coach_errs[2];

    ParsingTrainer trainer;
    const std::vector<std::string> trainer_errs =
        feed(trainer, {"(hear referee 8 play_on)", view(8, 1.0), view(8, 2.0)});
    EXPECT_EQ(t, trainer.currentTime());
    // The trainer's second view writes nothing, so its world model was not updated again.
    EXPECT_EQ("", trainer_errs[2]);
}

}  // namespace
