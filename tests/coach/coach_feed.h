#ifndef ORVIK_TESTS_COACH_COACH_FEED_H
#define ORVIK_TESTS_COACH_COACH_FEED_H

// Replays captured messages into a world model the way an online coach feeds it; it fills the
// process-wide parameter sets, so a test using it derives from ServerModelTest, which puts them
// back.

#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <string>

#include "orvik/coach/agent_handlers.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/agent_support.h"
#include "orvik/common/audio_memory.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "support/captured_output.h"

namespace orvik_test {

using orvik::GameMode;
using orvik::GameTime;
using orvik::LEFT;
using orvik::RIGHT;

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

    // Reads one message through the handlers the agents share and the agents' time rule.
    void receive(const std::string& msg) {
        const char* const text = msg.c_str();
        long cycle = 0;
        int unum = 0;
        int type = 0;
        char word[512];
        CapturedOutput captured(CapturedOutput::Err);
        if (orvik::startsWith(text, "(server_param ")) {
            orvik::handleServerParam(text, kVersion);
            wm.initFreeformCount();
        } else if (orvik::startsWith(text, "(player_param ")) {
            orvik::handlePlayerParam(text, kVersion);
        } else if (orvik::startsWith(text, "(player_type ")) {
            orvik::handlePlayerType(text, kVersion);
        } else if (std::sscanf(text, "(see_global %ld", &cycle) == 1) {
            orvik::advanceAgentTime(&M_now, cycle, M_stopped, true);
            orvik::handleSeeGlobal(text, kVersion, M_now, M_sensor, wm);
        } else if (std::sscanf(text, "(hear %ld referee %511[^)]", &cycle, word) == 2) {
            orvik::advanceAgentTime(&M_now, cycle, M_stopped, false);
            if (M_mode.update(word, M_now)) {
                M_stopped = M_mode.isServerCycleStoppedMode();
                if (!M_mode.isGameEndMode()) {
                    wm.updatePlayMode(M_mode, M_now);
                }
            }
        } else if (std::sscanf(text, " ( change_player_type %d %d ) ", &unum, &type) == 2) {
            wm.setPlayerType(LEFT, unum, type);
        } else if (std::sscanf(text, " ( change_player_type %d ) ", &unum) == 1) {
            wm.setPlayerType(RIGHT, unum, -1);
        }
        err += captured.err();
    }

  private:
    // The protocol version the captured sessions were recorded with.
    static constexpr double kVersion = 13.0;

    orvik::GlobalVisualSensor M_sensor;
    GameMode M_mode;
    GameTime M_now{0, 0};
    bool M_stopped = true;
};

}  // namespace orvik_test

#endif
