// A "(server_param " message read by RCSSParamParser and ServerParam::parse. The first byte
// picks the protocol: even reads the named pairs of protocol 8 and later, odd the positional
// values of protocol 7. The rest is the message text. The default player type is rebuilt from
// the new parameters afterwards, as the agents do.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "orvik/param/param_map.h"
#include "orvik/param/rcss_param_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    orvik_fuzz::resetSingletons();
    const double version = (data[0] & 1) ? 7.0 : ((data[0] & 2) ? 8.0 : 13.0);
    const std::string msg(reinterpret_cast<const char*>(data + 1), size - 1);

    orvik::ServerParam& param = orvik::ServerParam::instance();
    param.parse(msg.c_str(), version);
    orvik::PlayerTypeSet::instance().resetDefaultType(param);
    (void)param.toStr();

    // The parser alone, into a map of every value kind.
    int i = 0;
    double d = 0.0;
    bool b = false;
    bool s = false;
    std::string str;
    orvik::ParamMap map("fuzz");
    map.add()("int", "i", &i, "")("double", "d", &d, "")("bool", "b", &b, "")(
        "switch", "s", orvik::BoolSwitch(&s), "")("string", "t", &str, "");
    orvik::RCSSParamParser parser(msg.c_str());
    parser.parse(map);
    (void)orvik::RCSSParamParser::cleanString(msg);
    return 0;
}
