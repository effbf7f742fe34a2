#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coach/coach_feed.h"
#include "orvik/common/player_param.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

using orvik::LEFT;
using orvik::RIGHT;

class CapturedSessionTest : public orvik_test::ServerModelTest {};

// It fills the process-wide parameter sets, which the fixture puts back afterwards.
// The captured session of a left-team coach, replayed the way the coach feeds the model:
// parameters, views, referee calls and type notices.
TEST_F(CapturedSessionTest, LeftCoach) {
    orvik_test::CoachFeed feed;
    for (const std::string& msg : orvik_test::readFixtureLines("protocol-13/coach_received.txt")) {
        feed.receive(msg);
    }
    const orvik::GlobalWorldModel& wm = feed.wm;
    const std::string& err = feed.err;
    EXPECT_EQ(std::string::npos, err.find("ERROR")) << err;
    EXPECT_EQ(18, orvik::PlayerParam::i().playerTypes());
    EXPECT_EQ(1, wm.heteroID(LEFT, 1));
    EXPECT_EQ(6, wm.heteroID(LEFT, 2));
    EXPECT_EQ(2, wm.heteroID(LEFT, 3));
    EXPECT_EQ(-1, wm.heteroID(RIGHT, 2));
    EXPECT_EQ("TeamA", wm.teamNameLeft());
    const std::vector<int>& used = wm.playerTypeUsedCount(LEFT);
    ASSERT_EQ(18u, used.size());
    EXPECT_EQ(8, used[0]);
    EXPECT_EQ(1, used[1]);
    EXPECT_EQ(1, used[2]);
    EXPECT_EQ(1, used[6]);
}
