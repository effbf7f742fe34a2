// A whole captured half with heterogeneous types on both sides, replayed into the world model
// the way an online coach of the left team feeds it. It fills the process-wide parameter sets,
// which the fixture puts back after each test.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "coach/coach_feed.h"
#include "orvik/common/player_param.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

namespace {

class HeteroSessionTest : public orvik_test::ServerModelTest {};

using orvik::LEFT;
using orvik::RIGHT;
using orvik_test::CoachFeed;

TEST_F(HeteroSessionTest, OpponentTypesInferredFromRealMotionAreNeverWrong) {
    // "Herons" 1 (goalie) plays type 0, 2..11 the types their coach chose before kick-off.
    const int real[12] = {-1, 0, 11, 16, 4, 9, 14, 2, 7, 12, 17, 5};
    CoachFeed feed;
    bool noticed[12] = {};        // a type-change notice told that the type is no longer 0
    std::map<int, long> decided;  // uniform number -> cycle at which its type became known
    for (const std::string& msg :
         orvik_test::readFixtureLines("protocol-13/coach_hetero_session.txt")) {
        feed.receive(msg);
        int unum = 0;
        if (std::sscanf(msg.c_str(), "(change_player_type %d)", &unum) == 1 && 1 <= unum &&
            unum <= 11) {
            noticed[unum] = true;
        }
        for (unum = 1; unum <= 11; ++unum) {
            const int type = feed.wm.heteroID(RIGHT, unum);
            if (!noticed[unum]) {
                ASSERT_EQ(type, 0) << "Herons " << unum << " at " << feed.wm.time();
            } else if (type != -1) {
                ASSERT_EQ(type, real[unum]) << "Herons " << unum << " at " << feed.wm.time();
                decided.emplace(unum, feed.wm.time().cycle());
            }
        }
    }
    EXPECT_EQ(feed.err.find("ERROR"), std::string::npos) << feed.err;
    EXPECT_EQ(18, orvik::PlayerParam::i().playerTypes());
    EXPECT_EQ("Orcas", feed.wm.teamNameLeft());
    EXPECT_EQ("Herons", feed.wm.teamNameRight());
    for (int unum = 2; unum <= 11; ++unum) {
        EXPECT_TRUE(noticed[unum]) << unum;
        EXPECT_EQ(feed.wm.heteroID(LEFT, unum), unum - 1) << "Orcas " << unum;
    }

    // The opponents whose motion gave their type away in this half, and when.
    std::string found;
    for (const auto& entry : decided) {
        found += std::to_string(entry.first) + "@" + std::to_string(entry.second) + " ";
    }
    EXPECT_EQ(found, "6@38 ");
}

}  // namespace
