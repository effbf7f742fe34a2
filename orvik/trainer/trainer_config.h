#ifndef ORVIK_TRAINER_TRAINER_CONFIG_H
#define ORVIK_TRAINER_TRAINER_CONFIG_H

#include <cstddef>
#include <string>

namespace orvik {

class ParamMap;

// The trainer program's own options, filled through an option map that binds the fields.
class TrainerConfig {
  public:
    // Compile-time constants: the program builds its configuration during static
    // initialisation, before other translation units' objects may exist. One per option (see
    // trainer_config.def).
#define ORVIK_TC_CT_str const char*
#define ORVIK_TC_CT_double double
#define ORVIK_TC_CT_int int
#define ORVIK_TC_CT_bool bool
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value, range) \
    static constexpr ORVIK_TC_CT_##type constant = value;
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
#undef ORVIK_TC_CT_bool
#undef ORVIK_TC_CT_int
#undef ORVIK_TC_CT_double
#undef ORVIK_TC_CT_str

    // The number of options, all registered by createParamMap.
    static constexpr std::size_t OPTION_COUNT = 0
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value, range) +1
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
        ;

  private:
#define ORVIK_TC_T_str std::string
#define ORVIK_TC_T_double double
#define ORVIK_TC_T_int int
#define ORVIK_TC_T_bool bool
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value, range) \
    ORVIK_TC_T_##type member{};
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
#undef ORVIK_TC_T_bool
#undef ORVIK_TC_T_int
#undef ORVIK_TC_T_double
#undef ORVIK_TC_T_str

  public:
    // Both strings empty, then the defaults.
    TrainerConfig();
    ~TrainerConfig();

    // Every field back to its default, in member order.
    void setDefaultParam();

    // Registers the OPTION_COUNT options in member order, each bound to its field; the map keeps
    // pointers into this configuration, so it must outlive every parse through the map.
    void createParamMap(ParamMap& param_map);

    // One read accessor per field (see trainer_config.def for the names).
#define ORVIK_TC_RET_str const std::string&
#define ORVIK_TC_RET_double const double&
#define ORVIK_TC_RET_int int
#define ORVIK_TC_RET_bool bool
#define ORVIK_TRAINER_OPTION(type, member, name, short_name, getter, constant, value, range) \
    ORVIK_TC_RET_##type getter() const { return member; }
#include "orvik/trainer/trainer_config.def"
#undef ORVIK_TRAINER_OPTION
#undef ORVIK_TC_RET_bool
#undef ORVIK_TC_RET_int
#undef ORVIK_TC_RET_double
#undef ORVIK_TC_RET_str
};

}  // namespace orvik

#endif
