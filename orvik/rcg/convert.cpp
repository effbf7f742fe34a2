// The parameter sets and player types copied into and out of the game-log records.

#include <arpa/inet.h>

#include <cmath>
#include <cstdint>

#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/rcg/types.h"
#include "orvik/rcg/util.h"

namespace orvik {

namespace {

// The form of a member in a record field: the log format stores reals as 32-bit fixed point,
// ints and bools in 16 bits, and the random seed as a whole 32-bit int. A table row whose
// field has another type than its member's form does not compile.
template <typename Field, typename T>
struct RecordForm;

template <>
struct RecordForm<rcg::Int32, double> {
    static rcg::Int32 to(const double& v) { return rcg::hdtonl(v); }
    static double from(const rcg::Int32& n) { return rcg::nltohd(n); }
};

template <>
struct RecordForm<rcg::Int16, int> {
    static rcg::Int16 to(int v) { return rcg::hitons(v); }
    static int from(rcg::Int16 n) { return rcg::nstohi(n); }
};

template <>
struct RecordForm<rcg::Int16, bool> {
    static rcg::Int16 to(bool v) { return rcg::hbtons(v); }
    static bool from(rcg::Int16 n) { return rcg::nstohb(n); }
};

template <>
struct RecordForm<rcg::Int32, int> {
    static rcg::Int32 to(int v) {
        return static_cast<rcg::Int32>(htonl(static_cast<std::uint32_t>(v)));
    }
    static int from(rcg::Int32 n) {
        return static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(n)));
    }
};

template <typename Field, typename T>
void store(Field& field, const T& value) {
    field = RecordForm<Field, T>::to(value);
}

template <typename T, typename Field>
T load(const Field& field) {
    return RecordForm<Field, T>::from(field);
}

}  // namespace

// The rows of the parameter tables with a record field (log Y or G) are copied; convertFrom
// takes a G row's value only when its check holds, otherwise the member keeps its value.
#define ORVIK_RCG_TO_Y(member, field) store(rec.field, member);
#define ORVIK_RCG_TO_G(member, field) store(rec.field, member);
#define ORVIK_RCG_TO_N(member, field)
#define ORVIK_RCG_FROM_Y(member, field, check) member = load<decltype(member)>(rec.field);
#define ORVIK_RCG_FROM_G(member, field, check)            \
    {                                                     \
        const auto v = load<decltype(member)>(rec.field); \
        if (check) {                                      \
            member = v;                                   \
        }                                                 \
    }
#define ORVIK_RCG_FROM_N(member, field, check)

void ServerParam::convertTo(rcg::server_params_t& rec) const {
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    ORVIK_RCG_TO_##log(member, field)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
}

void ServerParam::convertFrom(const rcg::server_params_t& rec) {
#define ORVIK_SERVER_PARAM(no, kind, type, member, name, get, getter, dflt, constant, value, v7, \
                           log, field, check)                                                    \
    ORVIK_RCG_FROM_##log(member, field, check)
#include "orvik/common/server_param.def"
#undef ORVIK_SERVER_PARAM
    setAdditionalParam();
}

void PlayerParam::convertTo(rcg::player_params_t& rec) const {
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) \
    ORVIK_RCG_TO_##log(member, field)
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
}

void PlayerParam::convertFrom(const rcg::player_params_t& rec){
#define ORVIK_PLAYER_PARAM(type, member, name, getter, constant, value, v7, log, field) \
    ORVIK_RCG_FROM_##log(member, field, _)
#include "orvik/common/player_param.def"
#undef ORVIK_PLAYER_PARAM
}

#undef ORVIK_RCG_FROM_N
#undef ORVIK_RCG_FROM_G
#undef ORVIK_RCG_FROM_Y
#undef ORVIK_RCG_TO_N
#undef ORVIK_RCG_TO_G
#undef ORVIK_RCG_TO_Y

PlayerType::PlayerType(const ServerParam& param, const rcg::player_type_t& rec)
    : M_id(rcg::nstohi(rec.id)),
      M_player_speed_max(rcg::nltohd(rec.player_speed_max)),
      M_stamina_inc_max(rcg::nltohd(rec.stamina_inc_max)),
      M_player_decay(rcg::nltohd(rec.player_decay)),
      M_inertia_moment(rcg::nltohd(rec.inertia_moment)),
      M_dash_power_rate(rcg::nltohd(rec.dash_power_rate)),
      M_player_size(rcg::nltohd(rec.player_size)),
      M_kickable_margin(rcg::nltohd(rec.kickable_margin)),
      M_kick_rand(rcg::nltohd(rec.kick_rand)),
      M_extra_stamina(rcg::nltohd(rec.extra_stamina)),
      M_effort_max(rcg::nltohd(rec.effort_max)),
      M_effort_min(rcg::nltohd(rec.effort_min)) {
    initAdditionalParams(param);
}

void PlayerType::convertTo(rcg::player_type_t& rec) const {
    rec.id = rcg::hitons(M_id);
    rec.player_speed_max = rcg::hdtonl(M_player_speed_max);
    rec.stamina_inc_max = rcg::hdtonl(M_stamina_inc_max);
    rec.player_decay = rcg::hdtonl(M_player_decay);
    rec.inertia_moment = rcg::hdtonl(M_inertia_moment);
    rec.dash_power_rate = rcg::hdtonl(M_dash_power_rate);
    rec.player_size = rcg::hdtonl(M_player_size);
    rec.kickable_margin = rcg::hdtonl(M_kickable_margin);
    rec.kick_rand = rcg::hdtonl(M_kick_rand);
    rec.extra_stamina = rcg::hdtonl(M_extra_stamina);
    rec.effort_max = rcg::hdtonl(M_effort_max);
    rec.effort_min = rcg::hdtonl(M_effort_min);
}

}  // namespace orvik
