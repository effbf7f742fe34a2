// A whole captured half with heterogeneous types on both sides, replayed into the world model
// the way an online coach of the left team feeds it. It fills the process-wide parameter sets,
// so it is a program of its own.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <map>
#include <string>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/game_mode.h"
#include "support/fixtures.h"

namespace {

using orvik::GameMode;
using orvik::GameTime;
using orvik::LEFT;
using orvik::RIGHT;
using orvik::ServerParam;

// The coach's side of the session: its server time (views of a stopped clock count its
// steps, other messages of the same cycle do not), its play mode, and the world model.
class CoachFeed {
  public:
    orvik::GlobalWorldModel wm;
    std::string err;  // what the merges wrote to standard error

    CoachFeed() {
        wm.init(LEFT);
        wm.setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    }

    void receive(const std::string& msg) {
        long cycle = 0;
        int unum = 0;
        int type = 0;
        char word[512];
        testing::internal::CaptureStderr();
        if (msg.compare(0, 14, "(server_param ") == 0) {
            ServerParam::instance().parse(msg.c_str(), 13.0);
            orvik::PlayerTypeSet::instance().resetDefaultType(ServerParam::i());
            wm.initFreeformCount();
        } else if (msg.compare(0, 14, "(player_param ") == 0) {
            orvik::PlayerParam::instance().parse(msg.c_str(), 13.0);
        } else if (msg.compare(0, 13, "(player_type ") == 0) {
            orvik::PlayerTypeSet::instance().insert(
                orvik::PlayerType(ServerParam::i(), msg.c_str(), 13.0));
        } else if (std::sscanf(msg.c_str(), "(see_global %ld", &cycle) == 1) {
            updateTime(cycle, true);
            M_sensor.parse(msg.c_str(), 13.0, M_now);
            if (M_sensor.time() == M_now) {
                wm.updateAfterSeeGlobal(M_sensor, M_now);
            }
        } else if (std::sscanf(msg.c_str(), "(hear %ld referee %511[^)]", &cycle, word) == 2) {
            updateTime(cycle, false);
            if (M_mode.update(word, M_now)) {
                M_stopped = M_mode.isServerCycleStoppedMode();
                if (!M_mode.isGameEndMode()) {
                    wm.updatePlayMode(M_mode, M_now);
                }
            }
        } else if (std::sscanf(msg.c_str(), " ( change_player_type %d %d ) ", &unum, &type) == 2) {
            wm.setPlayerType(LEFT, unum, type);
        } else if (std::sscanf(msg.c_str(), " ( change_player_type %d ) ", &unum) == 1) {
            wm.setPlayerType(RIGHT, unum, -1);
        }
        err += testing::internal::GetCapturedStderr();
    }

  private:
    orvik::GlobalVisualSensor M_sensor;
    GameMode M_mode;
    GameTime M_now{0, 0};
    bool M_stopped = true;

    void updateTime(long cycle, bool by_see_global) {
        if (M_stopped && cycle == M_now.cycle()) {
            if (by_see_global) {
                M_now = GameTime(cycle, M_now.stopped() + 1);
            }
        } else {
            M_now = GameTime(cycle, 0);
        }
    }
};

TEST(HeteroSessionTest, OpponentTypesInferredFromRealMotionAreNeverWrong) {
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
