// "(player_type " messages, one per line, each read by the PlayerType message constructor and
// inserted into the PlayerTypeSet as the agents do; then the registry is queried. The first
// byte picks the protocol: even reads the named pairs of protocol 8 and later, odd the
// positional values of protocol 7. A line starting "(player_param " or "(server_param " is
// applied to that singleton instead, so the registry's capacity and the derived values vary.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "orvik/geom/vector_2d.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    orvik_fuzz::resetSingletons();
    const double version = (data[0] & 1) ? 7.0 : 13.0;
    const std::vector<std::string> lines = orvik_fuzz::split(data + 1, size - 1, '\n');

    orvik::ServerParam& sp = orvik::ServerParam::instance();
    orvik::PlayerTypeSet& types = orvik::PlayerTypeSet::instance();
    for (const std::string& line : lines) {
        if (line.compare(0, 14, "(server_param ") == 0) {
            sp.parse(line.c_str(), version);
            types.resetDefaultType(sp);
        } else if (line.compare(0, 14, "(player_param ") == 0) {
            orvik::PlayerParam::instance().parse(line.c_str(), version);
        } else {
            const orvik::PlayerType type(sp, line.c_str(), version);
            types.insert(type);
            // What the agents and the analyzer ask of a type.
            (void)type.toStr();
            double stamina = sp.staminaMax();
            double effort = type.effortMax();
            double recovery = sp.recoverInit();
            type.predictStaminaAfterDashes(sp, sp.maxDashPower(), 3, &stamina, &effort, &recovery);
            (void)type.getDashPowerToKeepMaxSpeed(sp);
            (void)type.cyclesToReachDistance(20.0);
            (void)type.cyclesToReachMaxSpeed(sp.maxDashPower());
            (void)type.kickRate(sp, 0.5, 30.0);
            orvik::Vector2D accel(1.0, 1.0);
            (void)type.normalizeAccel(orvik::Vector2D(0.5, 0.5), &accel);
        }
    }
    types.createDummyType();
    for (int id = -1; id < 20; ++id) {
        (void)types.get(id);
    }
    std::ostringstream os;
    types.print(os);
    return 0;
}
