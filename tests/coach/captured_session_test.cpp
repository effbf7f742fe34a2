#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/game_mode.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

using orvik::GameMode;
using orvik::GameTime;
using orvik::LEFT;
using orvik::RIGHT;
using orvik::ServerParam;

class CapturedSessionTest : public orvik_test::ServerModelTest {};

// Kept apart from the other world model tests: it fills the process-wide parameter sets.
// The captured session of a left-team coach, replayed the way the coach feeds the model:
// parameters, views (a repeated cycle is a stopped step), referee calls and type notices.
TEST_F(CapturedSessionTest, LeftCoach) {
    orvik::GlobalWorldModel wm;
    wm.init(LEFT);
    wm.setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    orvik::GlobalVisualSensor sensor;
    GameTime now(-1, 0);
    GameMode game_mode;
    std::string err;
    for (const std::string& msg : orvik_test::readFixtureLines("protocol-13/coach_received.txt")) {
        long cycle = 0;
        int unum = 0;
        int type = 0;
        char word[64];
        if (msg.compare(0, 14, "(server_param ") == 0) {
            ServerParam::instance().parse(msg.c_str(), 13.0);
            wm.initFreeformCount();
        } else if (msg.compare(0, 14, "(player_param ") == 0) {
            orvik::PlayerParam::instance().parse(msg.c_str(), 13.0);
        } else if (msg.compare(0, 13, "(player_type ") == 0) {
            orvik::PlayerTypeSet::instance().insert(
                orvik::PlayerType(ServerParam::i(), msg.c_str(), 13.0));
        } else if (std::sscanf(msg.c_str(), "(see_global %ld", &cycle) == 1) {
            now = cycle == now.cycle() ? GameTime(cycle, now.stopped() + 1) : GameTime(cycle, 0);
            testing::internal::CaptureStderr();
            sensor.parse(msg.c_str(), 13.0, now);
            wm.updateAfterSeeGlobal(sensor, now);
            err += testing::internal::GetCapturedStderr();
        } else if (std::sscanf(msg.c_str(), "(hear %ld referee %63[^)])", &cycle, word) == 2) {
            if (cycle != now.cycle()) now = GameTime(cycle, 0);
            if (game_mode.update(word, now)) {
                testing::internal::CaptureStderr();
                wm.updatePlayMode(game_mode, now);
                err += testing::internal::GetCapturedStderr();
            }
        } else if (std::sscanf(msg.c_str(), "(change_player_type %d %d)", &unum, &type) == 2) {
            testing::internal::CaptureStderr();
            wm.setPlayerType(LEFT, unum, type);
            err += testing::internal::GetCapturedStderr();
        } else if (std::sscanf(msg.c_str(), "(change_player_type %d)", &unum) == 1) {
            testing::internal::CaptureStderr();
            wm.setPlayerType(RIGHT, unum, -1);
            err += testing::internal::GetCapturedStderr();
        }
    }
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
