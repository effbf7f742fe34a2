/*
 * Fills and registers the trainer options by expanding the option list in trainer_config.def once
 * for each use. Defaults and registrations therefore follow the same list, in member order.
 */
#include "orvik/trainer/trainer_config.h"

#include "orvik/net/basic_socket.h"
#include "orvik/param/param_map.h"

namespace orvik {

TrainerConfig::TrainerConfig() { setDefaultParam(); }

TrainerConfig::~TrainerConfig() {}

void TrainerConfig::setDefaultParam() {
// Each expansion assigns the option's compile-time constant to its field.
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value, range) \
    member = constant;
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
}

void TrainerConfig::createParamMap(ParamMap& param_map) {
    ParamMap::Registrar& reg = param_map.add();
// An int option takes its range as a further argument; the other types take none.
#define ORVIK_TC_RANGE_int(range) , range
#define ORVIK_TC_RANGE_double(range)
#define ORVIK_TC_RANGE_bool(range)
#define ORVIK_TC_RANGE_str(range)
// E.g. an int option expands to reg(name, short_name, &member, "", range), and any other type to
// reg(name, short_name, &member, "").
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value, range) \
    reg(name, short_name, &member, "" ORVIK_TC_RANGE_##type(range));
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
#undef ORVIK_TC_RANGE_str
#undef ORVIK_TC_RANGE_bool
#undef ORVIK_TC_RANGE_double
#undef ORVIK_TC_RANGE_int
}

}  // namespace orvik
