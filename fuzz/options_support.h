#ifndef ORVIK_FUZZ_OPTIONS_SUPPORT_H
#define ORVIK_FUZZ_OPTIONS_SUPPORT_H

// The option maps the option readers are fuzzed against: the trainer's own options and a map
// with one option of every kind, each with a long and a short name.

#include <string>

#include "orvik/param/param_map.h"
#include "orvik/trainer/trainer_config.h"

namespace orvik_fuzz {

struct OptionMaps {
    bool help = false;
    std::string config_file;
    int i = 0;
    double d = 0.0;
    bool b = false;
    bool nb = true;
    bool s = false;
    bool ns = true;
    std::string str;
    orvik::TrainerConfig config;
    orvik::ParamMap system_map{"System options"};
    orvik::ParamMap trainer_map{"Trainer options"};
    orvik::ParamMap kinds_map{"Kinds"};

    OptionMaps() {
        system_map.add()("help", "", orvik::BoolSwitch(&help), "print help message.")(
            "trainer-config", "", &config_file, "specifies trainer config file.");
        config.createParamMap(trainer_map);
        kinds_map.add()("int", "i", &i, "")("double", "d", &d, "")("bool", "b", &b, "")(
            "nbool", "n", orvik::NegateBool(&nb), "")("switch", "s", orvik::BoolSwitch(&s), "")(
            "nswitch", "w", orvik::NegateSwitch(&ns), "")("string", "t", &str, "");
    }

    OptionMaps(const OptionMaps&) = delete;
    OptionMaps& operator=(const OptionMaps&) = delete;
};

}  // namespace orvik_fuzz

#endif
