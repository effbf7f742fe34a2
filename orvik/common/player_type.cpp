/*
 * Models heterogeneous player types and the set of types the server announces. A PlayerType takes
 * its parameters from server defaults, explicit values or a parsed player_type message. Every
 * constructor ends in initAdditionalParams, which derives the kickable area, the reachable top
 * speed and a table of distances covered by full dashes from rest. The stamina helpers step
 * stamina, effort and recovery one cycle at a time, and the cycle and distance queries read the
 * derived values. PlayerTypeSet is a singleton map of types by id, bounded by the player type
 * count, with a default type served for id -1.
 */
#include "orvik/common/player_type.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <sstream>

#include "orvik/common/player_param.h"
#include "orvik/common/printable_text.h"
#include "orvik/common/server_param.h"

namespace orvik {

namespace {

// Caps the dash distance table; cyclesToReachDistance extends past its end at the real top speed.
constexpr int MAX_DASH_TABLE_SIZE = 50;

// Stamina used by a dash of the given power: backward dashes cost twice as much.
double consumption(const double& power) { return power > 0.0 ? power : -2.0 * power; }

// The whole text as a decimal int; false on trailing text or overflow.
bool textToInt(const char* text, int* value) {
    // strtol sets errno only on failure, so a stale ERANGE from an earlier call would otherwise
    // reject good text.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // end == text means no digits were read, and *end != '\0' means trailing text. The range check
    // matters where long is wider than int: "3000000000" fits a 64-bit long but not an int.
    if (end == text || *end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
        return false;
    }
    *value = static_cast<int>(v);
    return true;
}

// The whole text as a finite double; "nan", "inf" and values beyond the double range are
// refused, since no comparison of the type's motion could then rule it out.
bool textToDouble(const char* text, double* value) {
    // Overflow makes strtod return ±HUGE_VAL, which is infinite, so isfinite catches it without
    // checking errno.
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) {
        return false;
    }
    *value = v;
    return true;
}

// A cycle count computed in double as an int; fallback when it is not finite or out of range.
int cyclesToInt(const double& cycles, const int fallback) {
    // Compared in double before the cast, because converting an out-of-range double to int is
    // undefined.
    if (!std::isfinite(cycles) || cycles < std::numeric_limits<int>::min() ||
        cycles > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(cycles);
}

}  // namespace

PlayerType::PlayerType(const ServerParam& param) {
    setDefaultValues(param);
    initAdditionalParams(param);
}

PlayerType::PlayerType(const ServerParam& param, const int id, const double& player_speed_max,
                       const double& stamina_inc_max, const double& player_decay,
                       const double& inertia_moment, const double& dash_power_rate,
                       const double& player_size, const double& kickable_margin,
                       const double& kick_rand, const double& extra_stamina,
                       const double& effort_max, const double& effort_min)
    : M_id(id),
      M_player_speed_max(player_speed_max),
      M_stamina_inc_max(stamina_inc_max),
      M_player_decay(player_decay),
      M_inertia_moment(inertia_moment),
      M_dash_power_rate(dash_power_rate),
      M_player_size(player_size),
      M_kickable_margin(kickable_margin),
      M_kick_rand(kick_rand),
      M_extra_stamina(extra_stamina),
      M_effort_max(effort_max),
      M_effort_min(effort_min) {
    // Id -1 is the default type. An id out of range is only reported; the type is still built with
    // it.
    if (id < -1 || id >= PlayerParam::i().playerTypeCount()) {
        std::cerr << "PlayerType. Invalid player type id " << id << std::endl;
    }
    initAdditionalParams(param);
}

PlayerType::PlayerType(const ServerParam& param, const char* msg, const double& version) {
    setDefaultValues(param);
    // Stays -1 when the message fails before its id is read.
    M_id = -1;
    if (!msg) {
        M_valid = false;
    } else if (version >= 8.0) {
        M_valid = parseV8(msg);
    } else {
        M_valid = parseV7(msg);
    }
    initAdditionalParams(param);
}

void PlayerType::setDefaultValues(const ServerParam& param) {
    M_id = 0;
    M_player_speed_max = param.defaultPlayerSpeedMax();
    M_stamina_inc_max = param.defaultStaminaIncMax();
    M_player_decay = param.defaultPlayerDecay();
    M_inertia_moment = param.defaultInertiaMoment();
    M_dash_power_rate = param.defaultDashPowerRate();
    M_player_size = param.defaultPlayerSize();
    M_kickable_margin = param.defaultKickableMargin();
    M_kick_rand = param.defaultKickRand();
    M_extra_stamina = param.defaultExtraStamina();
    M_effort_max = param.defaultEffortMax();
    M_effort_min = param.defaultEffortMin();
}

bool PlayerType::parseV8(const char* msg) {
    // Words are bounded to their buffers; %n stays 0 unless the whole format matched.
    char word[32];
    char id_text[16];
    int n_read = 0;
    int id = -1;
    // Reads "(player_type (" then any word of up to 31 bytes and a signed digit run of up to 15.
    // n_read is set only when the closing ")" matched too.
    const int n_items =
        std::sscanf(msg, " ( player_type ( %31s %15[-+0123456789] ) %n", word, id_text, &n_read);
    // textToInt rejects digit runs too long for an int, such as "99999999999"; negative ids are
    // refused.
    if (n_items != 2 || n_read <= 0 || !textToInt(id_text, &id) || id < 0) {
        std::cerr << "PlayerType id read error. " << printableReply(msg) << std::endl;
        return false;
    }
    M_id = id;

    // Maps each parameter name to the member it sets. A name given twice keeps its last value, and
    // a name never given keeps its server default.
    static const struct {
        const char* name;
        double PlayerType::*member;
    } s_fields[] = {
        {"player_speed_max", &PlayerType::M_player_speed_max},
        {"stamina_inc_max", &PlayerType::M_stamina_inc_max},
        {"player_decay", &PlayerType::M_player_decay},
        {"inertia_moment", &PlayerType::M_inertia_moment},
        {"dash_power_rate", &PlayerType::M_dash_power_rate},
        {"player_size", &PlayerType::M_player_size},
        {"kickable_margin", &PlayerType::M_kickable_margin},
        {"kick_rand", &PlayerType::M_kick_rand},
        {"extra_stamina", &PlayerType::M_extra_stamina},
        {"effort_max", &PlayerType::M_effort_max},
        {"effort_min", &PlayerType::M_effort_min},
    };

    const char* p = msg + n_read;
    // Each pass takes one "(name value)" pair and the whitespace after it. The loop stops at the
    // message's closing ")" or at the end of the text.
    while (*p != '\0' && *p != ')') {
        char name[32];
        char value_text[128];
        double value = 0.0;
        n_read = 0;
        // The value ends at ")" or whitespace, at most 127 bytes: "(player_decay 0.45)" gives the
        // name "player_decay" and the value 0.45.
        if (std::sscanf(p, " ( %31s %127[^)\f\n\r\t\v ] ) %n", name, value_text, &n_read) != 2 ||
            n_read <= 0 || !textToDouble(value_text, &value)) {
            std::cerr << "PlayerType parameter read error: " << printableReply(p) << std::endl;
            return false;
        }
        p += n_read;

        bool found = false;
        for (const auto& field : s_fields) {
            if (std::strcmp(name, field.name) == 0) {
                this->*(field.member) = value;
                found = true;
                break;
            }
        }
        // An unknown name fails the whole message, though members set by earlier pairs keep their
        // new values.
        if (!found) {
            std::cerr << "player_type: param name error " << printableReply(p) << std::endl;
            return false;
        }
    }
    return true;
}

// The version-7 layout is the message name, the id, then eleven values in the fixed order of
// fields below.
bool PlayerType::parseV7(const char* msg) {
    std::istringstream is(msg);
    std::string message_name;
    int id = -1;
    is >> message_name >> id;
    if (!is || id < 0) {
        std::cerr << "PlayerType id read error. " << printableReply(msg) << std::endl;
        return false;
    }
    M_id = id;

    double* const fields[] = {
        &M_player_speed_max, &M_stamina_inc_max, &M_player_decay,    &M_inertia_moment,
        &M_dash_power_rate,  &M_player_size,     &M_kickable_margin, &M_kick_rand,
        &M_extra_stamina,    &M_effort_max,      &M_effort_min,
    };
    for (double* field : fields) {
        double value = 0.0;
        // A missing or unreadable value fails the message; fields read before it keep what was
        // read.
        if (!(is >> value)) {
            std::cerr << "PlayerType parameter read error: " << printableReply(msg) << std::endl;
            return false;
        }
        *field = value;
    }
    return true;
}

void PlayerType::initAdditionalParams(const ServerParam& param) {
    const double& max_dash_power = param.maxDashPower();

    // The ball is kickable while its centre lies within the player's size, plus the margin, plus
    // the ball's size.
    M_kickable_area = (M_player_size + M_kickable_margin) + param.ballSize();

    // The speed a full dash at maximum effort adds.
    double accel = max_dash_power * M_dash_power_rate * M_effort_max;

    // A decay of 1 or more never slows the player down: only the speed limit bounds it.
    const double decay_rest = 1.0 - M_player_decay;
    // Dashing forever gives a speed before decay of accel / (1 - decay). For example, accel 0.6
    // and decay 0.4 give 1.0, which is then capped at player_speed_max.
    M_real_speed_max = decay_rest > 0.0 ? accel / decay_rest : M_player_speed_max;
    if (M_real_speed_max > M_player_speed_max) {
        M_real_speed_max = M_player_speed_max;
    }

    // Kept squared for the comparisons in normalizeAccel.
    M_player_speed_max2 = M_player_speed_max * M_player_speed_max;

    // Simulates dashing from rest with full stamina, maximum effort and the initial recovery.
    double speed = 0.0;
    double power = max_dash_power;
    double stamina = param.staminaMax();
    double effort = M_effort_max;
    double recovery = param.recoverInit();
    double distance = 0.0;

    M_cycles_to_reach_max_speed = -1;
    M_dash_distance_table.clear();
    M_dash_distance_table.reserve(MAX_DASH_TABLE_SIZE);

    for (int n = 1; n <= MAX_DASH_TABLE_SIZE; ++n) {
        // When a full dash would pass the speed limit, the step is cut to reach the limit exactly.
        // The power falls to what that step needs, so the stamina step charges the smaller dash,
        // never more than the maximum power.
        if (speed + accel > M_player_speed_max) {
            accel = M_player_speed_max - speed;
            const double rate = M_dash_power_rate * effort;
            if (rate != 0.0) {
                power = std::min(max_dash_power, accel / rate);
            }
        }

        // The speed before decay is this cycle's move, so entry n-1 of the table is the distance
        // after n dashes.
        speed += accel;
        distance += speed;
        M_dash_distance_table.push_back(distance);

        // The 0.01 slack counts a real top speed of 1.0 as reached at 0.99.
        if (M_cycles_to_reach_max_speed < 0 && speed >= M_real_speed_max - 0.01) {
            M_cycles_to_reach_max_speed = n;
        }

        // Decay acts after the move and carries the slower speed into the next dash.
        speed *= M_player_decay;

        predictStaminaAfterOneDash(param, power, &stamina, &effort, &recovery);

        // A step that leaves stamina at exactly zero ends the table early; cyclesToReachDistance
        // extends it.
        if (stamina == 0.0) {
            break;
        }
    }
}

// Uses the "(player_type (id N)(name value)...)" layout that parseV8 reads.
std::string PlayerType::toStr() const {
    std::ostringstream os;
    os << "(player_type "
       << "(id " << M_id << ")"
       << "(player_speed_max " << M_player_speed_max << ")"
       << "(stamina_inc_max " << M_stamina_inc_max << ")"
       << "(player_decay " << M_player_decay << ")"
       << "(inertia_moment " << M_inertia_moment << ")"
       << "(dash_power_rate " << M_dash_power_rate << ")"
       << "(player_size " << M_player_size << ")"
       << "(kickable_margin " << M_kickable_margin << ")"
       << "(kick_rand " << M_kick_rand << ")"
       << "(extra_stamina " << M_extra_stamina << ")"
       << "(effort_max " << M_effort_max << ")"
       << "(effort_min " << M_effort_min << ")"
       << ")";
    return os.str();
}

std::ostream& PlayerType::print(std::ostream& os) const { return os; }

// Holding the top speed means replacing the loss of each cycle, speed_max * (1 - decay), with
// power * rate. For example, speed 1.05, decay 0.4 and rate 0.006 need 105, which is capped at
// maxDashPower when that is 100.
double PlayerType::getDashPowerToKeepMaxSpeed(const ServerParam& param,
                                              const double& effort) const {
    const double rate = effort * M_dash_power_rate;
    if (rate == 0.0) {
        // No dash power keeps the speed: the strongest dash is the answer.
        return param.maxDashPower();
    }
    const double power = M_player_speed_max * (1.0 - M_player_decay) / rate;
    return power > param.maxDashPower() ? param.maxDashPower() : power;
}

double PlayerType::getDashPowerToKeepMaxSpeed(const ServerParam& param) const {
    return getDashPowerToKeepMaxSpeed(param, M_effort_max);
}

// The net is taken against the full stamina increment, as if recovery were 1.
double PlayerType::getOneStepStaminaCost(const ServerParam& param) const {
    return getDashPowerToKeepMaxSpeed(param) - M_stamina_inc_max;
}

// The rate loses up to 0.25 for direction and up to 0.25 for distance. A ball at 90 degrees,
// halfway across the margin, gives 1 - 0.125 - 0.125 = 0.75 times kickPowerRate.
double PlayerType::kickRate(const ServerParam& param, const double& dist,
                            const double& dir_diff) const {
    double rate = 1.0 - 0.25 * std::fabs(dir_diff) / 180.0;
    // Without a kickable margin only a touching ball is kickable: no distance term.
    if (M_kickable_margin != 0.0) {
        rate -= 0.25 * (dist - param.ballSize() - M_player_size) / M_kickable_margin;
    }
    return param.kickPowerRate() * rate;
}

// Scales the effort-based rate by the server's rate for a dash in direction dir.
double PlayerType::dashRate(const double& effort, const double& dir) const {
    return dashRate(effort) * ServerParam::i().dashDirRate(dir);
}

// The order matters. Recovery and effort react to the stamina left after the dash cost, before
// this cycle's increment, and that increment then uses the recovery as just lowered.
void PlayerType::predictStaminaAfterOneDash(const ServerParam& param, const double& dash_power,
                                            double* stamina, double* effort,
                                            double* recovery) const {
    *stamina -= consumption(dash_power);
    if (*stamina < 0.0) {
        *stamina = 0.0;
    }

    // Recovery only falls here, never below recoverMin, and never rises.
    if (param.recoverDecThrValue() >= *stamina && *recovery > param.recoverMin()) {
        *recovery -= param.recoverDec();
        *recovery = std::max(*recovery, param.recoverMin());
    }

    // Effort falls at or below the decrease threshold and rises at or above the increase
    // threshold; between the two it stays as it is.
    if (param.effortDecThrValue() >= *stamina) {
        if (*effort > M_effort_min) {
            *effort -= param.effortDec();
            *effort = std::max(*effort, M_effort_min);
        }
    } else if (*stamina >= param.effortIncThrValue()) {
        if (*effort < M_effort_max) {
            *effort += param.effortInc();
            *effort = std::min(*effort, M_effort_max);
        }
    }

    *stamina += M_stamina_inc_max * (*recovery);
    *stamina = std::min(*stamina, param.staminaMax());
}

// Waiting costs nothing, so each cycle only adjusts effort and adds the increment at the fixed
// recovery.
void PlayerType::predictStaminaAfterWait(const ServerParam& param, const int n_wait,
                                         double* stamina, double* effort,
                                         const double& recovery) const {
    for (int i = 0; i < n_wait; ++i) {
        if (param.effortDecThrValue() >= *stamina) {
            if (*effort > M_effort_min) {
                *effort -= param.effortDec();
                *effort = std::max(*effort, M_effort_min);
            }
        } else if (*stamina > param.effortIncThrValue()) {
            if (*effort < M_effort_max) {
                *effort += param.effortInc();
                *effort = std::min(*effort, M_effort_max);
            }
        }
        *stamina += M_stamina_inc_max * recovery;
        *stamina = std::min(*stamina, param.staminaMax());
    }
}

// Counts the dashes before stamina would come within 1 of the recovery-decrease threshold, so
// recovery stays unchanged. For example, stamina 8000, threshold 3000, power 100, increment 45 and
// recovery 1 give available 4899 and net 55, so 89 dashes.
int PlayerType::getMaxDashCyclesSavingStamina(const ServerParam& param, const double& dash_power,
                                              const double& stamina, const double& recovery) const {
    const double available = stamina - param.recoverDecThrValue() - 1.0 - consumption(dash_power);
    if (available < 0.0) {
        return 0;
    }
    const double net_cost = consumption(dash_power) - M_stamina_inc_max * recovery;
    // The negated test also treats a NaN net cost as unlimited.
    if (!(net_cost > 0.0)) {
        // A dash that costs no net stamina can be repeated without limit.
        return std::numeric_limits<int>::max();
    }
    return cyclesToInt(std::floor(available / net_cost), std::numeric_limits<int>::max());
}

// The dashes that leave recovery untouched are charged in one step, without changing effort. Only
// the rest go through the full one-cycle model; 100 dashes with 89 saving dashes simulate 11.
void PlayerType::predictStaminaAfterDashes(const ServerParam& param, const double& dash_power,
                                           const int n_dash, double* stamina, double* effort,
                                           double* recovery) const {
    if (n_dash <= 0) {
        return;
    }
    const int saving =
        std::min(getMaxDashCyclesSavingStamina(param, dash_power, *stamina, *recovery), n_dash);
    const double net_cost = consumption(dash_power) - M_stamina_inc_max * (*recovery);
    *stamina -= saving * net_cost;
    if (net_cost < 0.0) {
        // Dashes that gain stamina still stop at the maximum.
        *stamina = std::min(*stamina, param.staminaMax());
    }
    for (int i = saving; i < n_dash; ++i) {
        predictStaminaAfterOneDash(param, dash_power, stamina, effort, recovery);
    }
}

// From rest, the speed before decay after n dashes is accel * (1 - decay^n) / (1 - decay); solving
// for the target speed minus 0.01 gives the logarithm below. Accel 0.6 and decay 0.4 target 1.0:
// log(0.01) / log(0.4) = 5.03, so 6 dashes, as 0.9898 after 5 falls short.
int PlayerType::cyclesToReachMaxSpeed(const double& dash_power) const {
    const double accel = std::fabs(dash_power) * M_dash_power_rate * M_effort_max;
    if (!(accel > 0.0)) {
        return -1;
    }
    // Also keeps the logarithm of a non-positive decay out of the formula below.
    if (M_player_decay <= 0.0) {
        // Nothing carries over: the first dash already gives the final speed.
        return 1;
    }
    const double decay_rest = 1.0 - M_player_decay;
    if (decay_rest <= 0.0) {
        // The speed grows by accel per dash until the speed limit.
        return cyclesToInt(std::ceil((M_player_speed_max - 0.01) / accel), -1);
    }
    double speed = accel / decay_rest;
    if (speed > M_player_speed_max) {
        speed = M_player_speed_max;
    }
    const double cycles =
        std::ceil(std::log(1.0 - decay_rest * (speed - 0.01) / accel) / std::log(M_player_decay));
    return cyclesToInt(cycles, -1);
}

// The answer is the index of the first table distance that reaches dist, less 0.001, plus one. For
// the table {0.6, 1.44, 2.376}, 1.4405 gives 2. 5.0 passes the end: ceil((5.0 - 2.376) / 1.0) = 3
// more cycles at a real top speed of 1.0, so 6.
int PlayerType::cyclesToReachDistance(const double& dist) const {
    if (M_dash_distance_table.empty()) {
        return std::numeric_limits<int>::max();
    }
    // Distances beyond the table go on at the real maximum speed; without speed, never.
    const auto it =
        std::lower_bound(M_dash_distance_table.begin(), M_dash_distance_table.end(), dist - 0.001);
    if (it != M_dash_distance_table.end()) {
        return static_cast<int>(it - M_dash_distance_table.begin()) + 1;
    }
    if (!(M_real_speed_max > 0.0)) {
        return std::numeric_limits<int>::max();
    }
    const double size = static_cast<double>(M_dash_distance_table.size());
    const double rest = std::ceil((dist - M_dash_distance_table.back()) / M_real_speed_max);
    return cyclesToInt(size + rest, std::numeric_limits<int>::max());
}

bool PlayerType::normalizeAccel(const Vector2D& vel, Vector2D* accel) const {
    // The 0.0001 slack on the squared speed lets a result just at the limit through unchanged.
    if ((vel + *accel).r2() > M_player_speed_max2 + 0.0001) {
        // Rotates the velocity into the acceleration's frame, with rel.x along it and rel.y across
        // it. Solving (rel.x + L)^2 + rel.y^2 = speed_max^2 gives the length L that lands exactly
        // on the speed limit.
        const Vector2D rel = vel.rotatedVector(-accel->th());
        accel->setLength(std::sqrt(M_player_speed_max2 - rel.y * rel.y) - rel.x);
        return true;
    }
    return false;
}

bool PlayerType::normalizeAccel(const Vector2D& vel, const AngleDeg& accel_angle,
                                double* accel_mag) const {
    // The same limit as above, applied to an acceleration given as an angle and a magnitude.
    const Vector2D accel = Vector2D::polar2vector(*accel_mag, accel_angle);
    if ((vel + accel).r2() > M_player_speed_max2 + 0.0001) {
        const Vector2D rel = vel.rotatedVector(-accel_angle);
        *accel_mag = std::sqrt(M_player_speed_max2 - rel.y * rel.y) - rel.x;
        return true;
    }
    return false;
}

PlayerTypeSet& PlayerTypeSet::instance() {
    static PlayerTypeSet s_instance;
    return s_instance;
}

// Built from explicit values first, then replaced at once by resetDefaultType with the server's
// defaults.
PlayerTypeSet::PlayerTypeSet()
    : M_default_type(ServerParam::i(), -1, 1.2, 45.0, 0.4, 5.0, 0.006, 0.3, 0.7, 0.0, 0.0, 1.0,
                     0.6) {
    resetDefaultType(ServerParam::i());
}

const PlayerType* PlayerTypeSet::get(const int id) const {
    // Id -1 always means the default type; an id not held is reported and gives nullptr.
    if (id == -1) {
        return &M_default_type;
    }
    const auto it = M_player_type_map.find(id);
    if (it == M_player_type_map.end()) {
        std::cerr << "PlayerTypeSet: get : player type id error " << id << std::endl;
        return nullptr;
    }
    return &it->second;
}

// Checks in turn validity, room left and the id's range. With a standard map, an id already held
// keeps its first type. A count of 0 leaves no room, so nothing is inserted.
void PlayerTypeSet::insert(const PlayerType& type) {
    // The reader of the message has already reported what it could not read.
    if (!type.valid()) {
        return;
    }

    // Never more than the bounded count, whatever the server announced.
    const std::size_t capacity = static_cast<std::size_t>(PlayerParam::i().playerTypeCount());
    if (M_player_type_map.size() >= capacity) {
        std::cerr << "player types over flow" << std::endl;
        return;
    }

    if (type.id() < 0 || static_cast<std::size_t>(type.id()) >= capacity) {
        std::cerr << "PlayerTypeSet: insert : player type id error " << type.id() << std::endl;
        return;
    }

    M_player_type_map.insert(std::make_pair(type.id(), type));

    // Once every id has a type, the default type becomes the one chosen by createDummyType.
    if (M_player_type_map.size() == capacity) {
        createDummyType();
    }
}

void PlayerTypeSet::resetDefaultType(const ServerParam& param) {
    // The server-default type has id 0: it is offered to insert as type 0 and then kept as the
    // default served for -1.
    const PlayerType default_type(param);
    insert(default_type);
    M_default_type = default_type;
}

void PlayerTypeSet::resetForTest() {
    M_player_type_map.clear();
    resetDefaultType(ServerParam::i());
}

void PlayerTypeSet::createDummyType() {
    // Keeps the type with the highest playerSpeedMax. Among types within 0.01 of the best so far,
    // the one that reaches its top speed in fewer cycles wins, each compared with the running
    // choice.
    for (const auto& entry : M_player_type_map) {
        const PlayerType& t = entry.second;
        if (t.playerSpeedMax() > M_default_type.playerSpeedMax()) {
            M_default_type = t;
        } else if (std::fabs(t.playerSpeedMax() - M_default_type.playerSpeedMax()) < 0.01 &&
                   t.cyclesToReachMaxSpeed() < M_default_type.cyclesToReachMaxSpeed()) {
            M_default_type = t;
        }
    }
}

std::ostream& PlayerTypeSet::print(std::ostream& os) const {
    // Writes the count, then lets each held type print itself.
    os << "All Player Types: " << M_player_type_map.size();
    for (const auto& entry : M_player_type_map) {
        entry.second.print(os);
    }
    return os;
}

}  // namespace orvik
