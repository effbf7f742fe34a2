#ifndef ORVIK_TESTS_COACH_COACH_FEED_H
#define ORVIK_TESTS_COACH_COACH_FEED_H

// Replays captured messages into a world model the way an online coach feeds it; it fills the
// process-wide parameter sets, so a test using it derives from ServerModelTest, which puts them
// back.

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <string>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"

namespace orvik_test {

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

    // The coach plays on the left.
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

}  // namespace orvik_test

#endif
