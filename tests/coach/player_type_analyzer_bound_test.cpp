// The largest player-type count the system accepts, fed through the world model and the type
// analyzer with views. It fills the process-wide registry, which the fixture puts back afterwards.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <string>
#include <vector>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/game_mode.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

namespace {

class PlayerTypeAnalyzerBound : public orvik_test::ServerModelTest {};

using orvik::GameMode;
using orvik::GameTime;
using orvik::LEFT;
using orvik::PlayerParam;
using orvik::RIGHT;

// Opponent 5 at x with velocity vx and body direction body; our player 9 stands far away.
std::string view(long cycle, double x, double vx, double body) {
    return "(see_global " + std::to_string(cycle) +
           " ((g r) 52.5 0) ((g l) -52.5 0) ((b) -30 -30 0 0) ((p \"A\" 9) -20 0 0 0 0 0)"
           " ((p \"B\" 5) " +
           std::to_string(x) + " 10 " + std::to_string(vx) + " 0 " + std::to_string(body) + " 0))";
}

TEST_F(PlayerTypeAnalyzerBound, LargestAcceptedTypeCount) {
    const int n = PlayerParam::MAX_PLAYER_TYPES;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    ASSERT_TRUE(PlayerParam::instance().parse(
        ("(player_param (player_types " + std::to_string(n) + "))").c_str(), 13.0));
    // Type 0 decays as the server's default player (0.4), the last one by 0.6, all others 0.5.
    const orvik::ServerParam& sp = orvik::ServerParam::i();
    for (int id = 1; id < n; ++id) {
        const double decay = id == n - 1 ? 0.6 : 0.5;
        orvik::PlayerTypeSet::instance().insert(
            orvik::PlayerType(sp, id, 1.2, 45.0, decay, 5.0, 0.006, 0.3, 0.7, 0.0, 0.0, 1.0, 0.6));
    }
    EXPECT_EQ(captured.err(), "");
    ASSERT_EQ(orvik::PlayerTypeSet::i().playerTypeMap().size(), static_cast<size_t>(n));

    orvik::GlobalWorldModel wm;
    wm.init(LEFT);
    wm.setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    orvik::GlobalVisualSensor sensor;
    GameMode mode;
    mode.update("play_on", GameTime(1, 0));
    wm.updatePlayMode(mode, GameTime(1, 0));

    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    wm.setPlayerType(RIGHT, 5, -1);
    wm.setPlayerType(LEFT, 2, n - 1);
    // the view runs at speed 1, then turns while its speed decays by 0.6
    const std::string views[] = {view(1, 8.4, 1, 0), view(2, 8.4, 1, 0), view(3, 9.4, 1, 0),
                                 view(4, 10.0, 0.6, 10)};
    for (long cycle = 1; cycle <= 4; ++cycle) {
        sensor.parse(views[cycle - 1].c_str(), 13.0, GameTime(cycle, 0));
        wm.updateAfterSeeGlobal(sensor, GameTime(cycle, 0));
    }
    const std::string err = captured2.err();
    EXPECT_EQ(err.find("ERROR"), std::string::npos) << err;

    // only the last type decays so: every one of the n flags was looked at
    EXPECT_EQ(wm.heteroID(RIGHT, 5), n - 1);
    ASSERT_EQ(wm.playerTypeUsedCount(RIGHT).size(), static_cast<size_t>(n));
    EXPECT_EQ(wm.playerTypeUsedCount(RIGHT)[n - 1], 1);
    EXPECT_EQ(wm.playerTypeUsedCount(RIGHT)[0], 10);
    ASSERT_EQ(wm.playerTypeUsedCount(LEFT).size(), static_cast<size_t>(n));
    EXPECT_EQ(wm.playerTypeUsedCount(LEFT)[n - 1], 1);
    EXPECT_EQ(wm.heteroID(LEFT, 2), n - 1);

    // one past the last type id is refused
    orvik_test::CapturedOutput captured3(orvik_test::CapturedOutput::Err);
    wm.setPlayerType(LEFT, 3, n);
    EXPECT_NE(
        captured3.err().find(" ***ERROR*** Illegal player type id " + std::to_string(n) + "\n"),
        std::string::npos);
    EXPECT_EQ(wm.heteroID(LEFT, 3), 0);
}

}  // namespace
