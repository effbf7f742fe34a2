/*
 * Builds the coach configuration from the option table in coach_config.def, which is expanded
 * several times with different macros. Each entry carries a registration position as well as its
 * member. Compile-time checks tie those positions to the options, and they require the debug
 * switches to stand in registration order. setDefaultParam resets the fields from the table.
 * createParamMap files one registering function per option under its position, then calls them by
 * ascending position, so the map follows the positions rather than the member order.
 */
#include "orvik/coach/coach_config.h"

#include <cassert>

#include "orvik/common/basic_client.h"
#include "orvik/common/read_values.h"
#include "orvik/net/basic_socket.h"
#include "orvik/param/param_map.h"

namespace orvik {

namespace {

// The registration position of each option, in member order.
constexpr int REGISTRATION_POSITIONS[] = {
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    no,
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
};
static_assert(sizeof(REGISTRATION_POSITIONS) / sizeof(REGISTRATION_POSITIONS[0]) ==
                  CoachConfig::OPTION_COUNT,
              "one registration position per option");
// With positions 1 to OPTION_COUNT each used once, every slot of the registers array in
// createParamMap from 1 up is written exactly once and none lies past its end, so the assert there
// holds.
static_assert(detail::positionCount(REGISTRATION_POSITIONS) ==
                      static_cast<int>(CoachConfig::OPTION_COUNT) &&
                  detail::positionsAreComplete(REGISTRATION_POSITIONS),
              "every option is registered, the positions numbering them from 1, each once");

// The registration positions of the debug switches, in member order (the order of
// DEBUG_SWITCHES).
constexpr int DEBUG_SWITCH_POSITIONS[] = {
#define ORVIK_CC_POSITION_V(no)
#define ORVIK_CC_POSITION_S(no)
#define ORVIK_CC_POSITION_D(no) no,
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_POSITION_##kind(no)
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_POSITION_D
#undef ORVIK_CC_POSITION_S
#undef ORVIK_CC_POSITION_V
};

// Strictly ascending: {2, 5, 9} gives true; a repeat such as {2, 2} or a drop such as {5, 2} gives
// false.
constexpr bool ascending(const int (&positions)[CoachConfig::DEBUG_SWITCH_COUNT]) {
    for (std::size_t i = 1; i < CoachConfig::DEBUG_SWITCH_COUNT; ++i) {
        if (positions[i] <= positions[i - 1]) {
            return false;
        }
    }
    return true;
}
static_assert(ascending(DEBUG_SWITCH_POSITIONS),
              "DEBUG_SWITCHES lists the debug switches in registration order");

}  // namespace

// Only D entries expand to an element, in member order, each pairing the option name and logger
// level with a member pointer that debugSwitch reads.
const CoachConfig::DebugSwitch CoachConfig::DEBUG_SWITCHES[CoachConfig::DEBUG_SWITCH_COUNT] = {
#define ORVIK_CC_SWITCH_V(member, name, level)
#define ORVIK_CC_SWITCH_S(member, name, level)
#define ORVIK_CC_SWITCH_D(member, name, level) {name, level, &CoachConfig::member},
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_SWITCH_##kind(member, name, level)
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_SWITCH_D
#undef ORVIK_CC_SWITCH_S
#undef ORVIK_CC_SWITCH_V
};

CoachConfig::CoachConfig() { setDefaultParam(); }

CoachConfig::~CoachConfig() {}

// Valued options take their compile-time constant; both switch kinds start off, whatever value the
// table gives them.
void CoachConfig::setDefaultParam() {
#define ORVIK_CC_ASSIGN_V(member, constant) member = constant;
#define ORVIK_CC_ASSIGN_S(member, constant) member = false;
#define ORVIK_CC_ASSIGN_D(member, constant) member = false;
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_ASSIGN_##kind(member, constant)
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_ASSIGN_D
#undef ORVIK_CC_ASSIGN_S
#undef ORVIK_CC_ASSIGN_V
}

void CoachConfig::createParamMap(ParamMap& param_map) {
    // The table lists members in member order; the map is filled in registration order.
    typedef void (*Register)(CoachConfig&, ParamMap::Registrar&);
    // Slot 0 stays unused so a position indexes the array directly; the braces null every slot, so
    // a position no entry filled trips the assert below.
    Register registers[OPTION_COUNT + 1] = {};

// An int option takes its range as a further argument; the other types take none.
#define ORVIK_CC_RANGE_int(range) , range
#define ORVIK_CC_RANGE_double(range)
#define ORVIK_CC_RANGE_bool(range)
#define ORVIK_CC_RANGE_str(range)
// A valued option binds its field's address, and an int one also passes its range after the empty
// string; the lambdas capture nothing, so each converts to the plain function pointer the array
// holds.
#define ORVIK_CC_REG_V(no, type, member, name, short_name, range)          \
    registers[no] = [](CoachConfig& c, ParamMap::Registrar& reg) {         \
        reg(name, short_name, &c.member, "" ORVIK_CC_RANGE_##type(range)); \
    };
// A switch binds its bool through BoolSwitch, and a debug switch registers the same way.
#define ORVIK_CC_REG_S(no, type, member, name, short_name, range)  \
    registers[no] = [](CoachConfig& c, ParamMap::Registrar& reg) { \
        reg(name, short_name, BoolSwitch(&c.member), "");          \
    };
#define ORVIK_CC_REG_D ORVIK_CC_REG_S
#define ORVIK_COACH_OPTION(no, kind, type, member, name, short_name, getter, constant, value, \
                           level, range)                                                      \
    ORVIK_CC_REG_##kind(no, type, member, name, short_name, range)
#include "orvik/coach/coach_config.def"
#undef ORVIK_COACH_OPTION
#undef ORVIK_CC_REG_D
#undef ORVIK_CC_REG_S
#undef ORVIK_CC_REG_V
#undef ORVIK_CC_RANGE_str
#undef ORVIK_CC_RANGE_bool
#undef ORVIK_CC_RANGE_double
#undef ORVIK_CC_RANGE_int

    ParamMap::Registrar& reg = param_map.add();
    // An option declared first but numbered 3 is registered third.
    for (std::size_t no = 1; no <= OPTION_COUNT; ++no) {
        assert(registers[no]);
        registers[no](*this, reg);
    }
}

}  // namespace orvik
