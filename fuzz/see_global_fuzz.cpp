// Full-field views, one per line, read by GlobalVisualSensor::parse and merged by
// GlobalWorldModel::updateAfterSeeGlobal, which runs the PlayerTypeAnalyzer; one world model
// per input, so the analyzer sees consecutive views. The first byte picks the grammar (even:
// protocol 7 and later, odd: protocol 6) and the model's side (LEFT, RIGHT or NEUTRAL).
// The view's cycle is read from the message as the agents do; a view of the same cycle is a
// further step of the stopped clock. A line starting with '!' is a referee word instead, given
// to GameMode::update and GlobalWorldModel::updatePlayMode; a line starting with '#' followed
// by two numbers records a type change of that opponent uniform number. The parameters are
// those of a real protocol-13 server with its 18 player types.
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/world_support.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "orvik/geom/vector_2d.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    orvik_fuzz::loadServerParameters();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const double version = (data[0] & 1) ? 6.0 : 13.0;
    const int side_bits = (data[0] >> 1) % 3;
    const orvik::SideID side =
        side_bits == 0 ? orvik::LEFT : (side_bits == 1 ? orvik::RIGHT : orvik::NEUTRAL);
    const std::vector<std::string> lines = orvik_fuzz::split(data + 1, size - 1, '\n');

    orvik::GlobalWorldModel world;
    world.init(side);
    world.setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    orvik::GlobalVisualSensor sensor;
    orvik::GameMode mode;
    orvik::GameTime current(0, 0);

    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '!') {
            if (mode.update(line.substr(1), current)) {
                world.updatePlayMode(mode, current);
            }
            continue;
        }
        if (!line.empty() && line[0] == '#') {
            int unum = 0;
            int type = 0;
            if (std::sscanf(line.c_str() + 1, "%d %d", &unum, &type) == 2) {
                world.setPlayerType(side == orvik::LEFT ? orvik::RIGHT : orvik::LEFT, unum, type);
            }
            continue;
        }
        char id[128];
        long cycle = 0;
        if (std::sscanf(line.c_str(), "(%127s %ld ", id, &cycle) == 2 ||
            std::sscanf(line.c_str(), "(ok look %ld ", &cycle) == 1) {
            current = cycle == current.cycle() ? orvik::GameTime(cycle, current.stopped() + 1)
                                               : orvik::GameTime(cycle, 0);
        } else if (current.cycle() < std::numeric_limits<long>::max()) {
            current = orvik::GameTime(current.cycle() + 1, 0);
        }
        sensor.parse(line.c_str(), version, current);
        if (sensor.time() == current && world.seeTime() != current) {
            world.updateAfterSeeGlobal(sensor, current);
        }

        // What the agents read from the model after a merge.
        (void)world.existKickablePlayer();
        (void)world.getBallStatus();
        (void)world.getPlayerNearestTo(orvik::Vector2D(0.0, 0.0));
        (void)world.canSendFreeform();
        for (int unum = 0; unum <= 12; ++unum) {
            (void)world.heteroID(orvik::LEFT, unum);
            (void)world.heteroID(orvik::RIGHT, unum);
        }
        (void)world.playerTypeUsedCount(orvik::LEFT);
        (void)world.playerTypeUsedCount(orvik::RIGHT);
    }
    std::ostringstream os;
    sensor.print(os);
    world.print(os);
    return 0;
}
