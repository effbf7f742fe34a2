#include "orvik/trainer/trainer_config.h"

#include "orvik/param/param_map.h"

namespace orvik {

TrainerConfig::TrainerConfig() { setDefaultParam(); }

TrainerConfig::~TrainerConfig() {}

void TrainerConfig::setDefaultParam() {
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value) \
    member = constant;
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
}

void TrainerConfig::createParamMap(ParamMap& param_map) {
    ParamMap::Registrar& reg = param_map.add();
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value) \
    reg(name, short_name, &member, "");
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
}

}  // namespace orvik
