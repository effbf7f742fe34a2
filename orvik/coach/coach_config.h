#ifndef ORVIK_COACH_COACH_CONFIG_H
#define ORVIK_COACH_COACH_CONFIG_H

#include <cstddef>
#include <string>

namespace orvik {

class ParamMap;

// The coach program's own options, filled through an option map that binds the fields.
class CoachConfig {
  public:
    // Compile-time constants: the program builds its configuration during static
    // initialisation, before other translation units' objects may exist. One per valued option
    // (see coach_config.def).
#define ORVIK_CC_CT_str const char*
#define ORVIK_CC_CT_double double
#define ORVIK_CC_CT_int int
#define ORVIK_CC_CT_bool bool
#define ORVIK_CC_CONST_V(type, constant, value) \
    static constexpr ORVIK_CC_CT_##type constant = value;
#define ORVIK_CC_CONST_S(type, constant, value)
#define ORVIK_CC_CONST_D(type, constant, value)
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_CONST_##kind(type, constant, value)
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_CONST_D
#undef ORVIK_CC_CONST_S
#undef ORVIK_CC_CONST_V
#undef ORVIK_CC_CT_bool
#undef ORVIK_CC_CT_int
#undef ORVIK_CC_CT_double
#undef ORVIK_CC_CT_str

    // The number of options, all registered by createParamMap.
    static constexpr std::size_t OPTION_COUNT = 0
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    +1
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
        ;

    // One debug switch: its option name, the logger level bit it stands for and its field.
    struct DebugSwitch {
        const char* name;
        int level;
        bool CoachConfig::*field;
    };
    static constexpr std::size_t DEBUG_SWITCH_COUNT = 0
#define ORVIK_CC_COUNT_V
#define ORVIK_CC_COUNT_S
#define ORVIK_CC_COUNT_D +1
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_COUNT_##kind
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_COUNT_D
#undef ORVIK_CC_COUNT_S
#undef ORVIK_CC_COUNT_V
        ;
    // The switches after "debug", in registration order; they take effect only with "debug".
    static const DebugSwitch DEBUG_SWITCHES[DEBUG_SWITCH_COUNT];

  private:
#define ORVIK_CC_T_str std::string
#define ORVIK_CC_T_double double
#define ORVIK_CC_T_int int
#define ORVIK_CC_T_bool bool
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_T_##type member{};
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_T_bool
#undef ORVIK_CC_T_int
#undef ORVIK_CC_T_double
#undef ORVIK_CC_T_str

  public:
    // Every string empty, then the defaults.
    CoachConfig();
    ~CoachConfig();

    // Every field back to its default, in member order; the switches off.
    void setDefaultParam();

    // Registers the OPTION_COUNT options in registration order, each bound to its field; the
    // map keeps pointers into this configuration, so it must outlive every parse through the
    // map.
    void createParamMap(ParamMap& param_map);

    // One read accessor per field (see coach_config.def for the names).
#define ORVIK_CC_RET_str const std::string&
#define ORVIK_CC_RET_double double
#define ORVIK_CC_RET_int int
#define ORVIK_CC_RET_bool bool
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_RET_##type getter() const { return member; }
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_RET_bool
#undef ORVIK_CC_RET_int
#undef ORVIK_CC_RET_double
#undef ORVIK_CC_RET_str

    // The value of one of DEBUG_SWITCHES.
    bool debugSwitch(const DebugSwitch& debug_switch) const { return this->*debug_switch.field; }
};

}  // namespace orvik

#endif
