// A "(player_param " message read by PlayerParam::parse. The first byte picks the protocol:
// even reads the named pairs of protocol 8 and later, odd the positional values of protocol 7.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"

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
    const std::string msg(reinterpret_cast<const char*>(data + 1), size - 1);
    orvik::PlayerParam& param = orvik::PlayerParam::instance();
    param.parse(msg.c_str(), version);
    // A count the system cannot hold is never taken.
    if (!orvik::PlayerParam::isValidPlayerTypes(param.playerTypes())) {
        __builtin_trap();
    }
    (void)param.toStr();
    return 0;
}
