/*
 * Each action of the coach runs three steps in order. At cycle 0 it uploads the logo tiles the
 * server has not acknowledged. It makes the one-time type assignment once the cycle-0 pause has
 * lasted more than ten steps. It then reports the opponents' inferred types by freeform whenever
 * one becomes known. The assignment builds a pool with one entry per allowed use of each type id,
 * plus a parallel list of type pointers, then takes the fastest candidate for each uniform in a
 * fixed order. M_available_types is the pool that both the single and the batch change commands
 * check and consume.
 */
#include "sample_coach.h"

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <string>

#include "orvik/common/agent_support.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/free_message_parser.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/say_message_parser.h"
#include "orvik/common/server_param.h"
#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/param_map.h"

using namespace orvik;

namespace {

// Real maximum speed, lower first.
struct RealSpeedMaxCmp {
    // Ascending; pickFastestType swaps the arguments to get the fastest first.
    bool operator()(const PlayerType* lhs, const PlayerType* rhs) const {
        return lhs->realSpeedMax() < rhs->realSpeedMax();
    }
};

// Printf-style formatting into a string of whatever length the values need.
std::string format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // The sizing pass reads a copy of the list, since a va_list that has been read once cannot be
    // read again.
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // One extra byte holds the terminator that vsnprintf writes and is trimmed afterwards:
        // "%d" with 42 gives n 2, a 3-byte buffer and a 2-character result. A zero or negative n
        // returns an empty string.
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), fmt, args);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return text;
}

// The order in which the field players get their types; player 1 keeps his.
const int kAssignOrder[] = {9, 10, 11, 2, 3, 6, 4, 5, 7, 8};

// No type is used by more than the whole team, whatever "pt_max" says. The server's value is
// brought into range before any arithmetic on it.
int usesOf(const int id) {
    const PlayerParam& param = PlayerParam::i();
    // The value is clamped to 0 through MAX_PLAYER + 1 first, so a negative or huge server value
    // never reaches the subtraction below.
    const int pt_max = std::max(0, std::min(param.ptMax(), MAX_PLAYER + 1));
    int n = pt_max;
    if (id == Hetero_Default) {
        // Without multiple defaults, a pt_max of 3 allows 2 uses of the default type and 3 of
        // every other type.
        n = param.allowMultDefaultType() ? MAX_PLAYER : std::max(0, pt_max - 1);
    }
    return std::min(n, MAX_PLAYER);
}

}  // namespace

SampleCoach::SampleCoach()
    : CoachAgent(), M_available_types(), M_hetero_assigned(false), M_team_graphic() {
    // Every parser shares the agent's one heard-message memory with the world model. The
    // stamina, recovery and self parsers are left out: decoding stops at their headers.
    const boost::shared_ptr<AudioMemory>& memory = audioMemoryPtr();
    addSayMessageParser(SayMessageParser::Ptr(new BallMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new PassMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new InterceptMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new GoalieMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new OffsideLineMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new DefenseLineMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new WaitRequestMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new PassRequestMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new DribbleMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new BallGoalieMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new OnePlayerMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new BallPlayerMessageParser(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<9>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<8>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<7>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<6>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<5>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<4>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<3>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<2>(memory)));
    addSayMessageParser(SayMessageParser::Ptr(new FreeMessageParser<1>(memory)));

    // Starts at the default type, so a first inference of the default sends nothing.
    for (int& t : M_opponent_types) {
        t = Hetero_Default;
    }
}

SampleCoach::~SampleCoach() {}

bool SampleCoach::initImpl(CmdLineParser& cmd_parser) {
    const bool result = CoachAgent::initImpl(cmd_parser);
    // The sample options are read even when the base init failed, because the base call is made
    // first; either failure fails init.
    return readSampleOptions(cmd_parser, "coach") && result;
}

void SampleCoach::actionImpl() {
    // Only the counts are compared, so this retries on every cycle-0 action until as many tiles
    // are acknowledged as the logo has.
    if (world().time().cycle() == 0 && config().useTeamGraphic() &&
        M_team_graphic.tiles().size() != teamGraphicOKSet().size()) {
        sendTeamGraphic();
    }
    tryAssignHeteroTypes();
    sendOpponentPlayerTypes();
}

void SampleCoach::sendTeamGraphic() {
    int count = 0;
    for (TeamGraphic::Map::const_reverse_iterator tile = M_team_graphic.tiles().rbegin();
         tile != M_team_graphic.tiles().rend(); ++tile) {
        // Tiles already acknowledged are skipped, and the first refused tile ends the pass; the
        // rest wait for a later call.
        if (teamGraphicOKSet().count(tile->first) > 0) {
            continue;
        }
        if (!doTeamGraphic(tile->first.first, tile->first.second, M_team_graphic)) {
            break;
        }
        ++count;
    }
    if (count > 0) {
        std::cout << config().teamName() << " coach: " << world().time() << " send team_graphic "
                  << count << " tiles" << std::endl;
    }
}

void SampleCoach::tryAssignHeteroTypes() {
    // M_hetero_assigned is set even when no type could be assigned, so the assignment is attempted
    // at most once.
    if (!config().useHetero() || M_hetero_assigned) {
        return;
    }
    // Runs only in the pause at cycle 0 and only after more than ten stopped steps: time (0, 11)
    // is the first that qualifies.
    if (world().time().cycle() != 0 || world().time().stopped() <= 10) {
        return;
    }
    assignHeteroTypes();
    M_hetero_assigned = true;
}

void SampleCoach::assignHeteroTypes() {
    std::cerr << "id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin"
              << std::endl;

    const ServerParam& sp = ServerParam::i();
    CandidateCont candidates;
    // The pool and the candidate list grow together, one entry per allowed use; a type with 0 uses
    // is printed but never offered.
    for (const auto& entry : PlayerTypeSet::i().playerTypeMap()) {
        const PlayerType& type = entry.second;
        const int n = usesOf(type.id());
        for (int i = 0; i < n; ++i) {
            M_available_types.push_back(type.id());
            candidates.push_back(&type);
        }
        std::cerr << format(
            "%d  %.3f  %2d  %.1f %5.1f %5.1f %.3f  %4.1f  %.5f  %.3f  %.2f  %.3f  %.3f\n",
            type.id(), type.realSpeedMax(), type.cyclesToReachMaxSpeed(), type.staminaIncMax(),
            type.getDashPowerToKeepMaxSpeed(sp, type.effortMax()), type.getOneStepStaminaCost(sp),
            type.playerDecay(), type.inertiaMoment(), type.dashPowerRate(), type.kickableArea(),
            type.kickRand(), type.effortMax(), type.effortMin());
    }
    std::cerr << std::flush;

    // With multiple defaults allowed, each player gets his own change command. Otherwise all pairs
    // go in one batch, which is checked as a whole before anything is sent.
    if (PlayerParam::i().allowMultDefaultType()) {
        for (const int unum : kAssignOrder) {
            const int type = pickFastestType(candidates);
            // Once the candidates run out, the remaining players keep their types.
            if (type != Hetero_Unknown) {
                assignPlayerType(unum, type);
            }
        }
        return;
    }

    PlayerTypePairs types;
    types.reserve(10);
    for (const int unum : kAssignOrder) {
        const int type = pickFastestType(candidates);
        if (type != Hetero_Unknown) {
            types.push_back(std::make_pair(unum, type));
        }
    }
    assignPlayerTypes(types);
}

int SampleCoach::pickFastestType(CandidateCont& candidates) {
    if (candidates.empty()) {
        return Hetero_Unknown;
    }
    // Fastest first; the order among equal speeds is kept.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const PlayerType* lhs, const PlayerType* rhs) { return RealSpeedMaxCmp()(rhs, lhs); });

    CandidateCont::iterator best = candidates.begin();
    double best_speed = (*best)->realSpeedMax();
    // Any reachable count under 100 replaces this starting value; if none does, the first and
    // fastest type stays best.
    int min_cycle = 100;
    for (CandidateCont::iterator it = candidates.begin(); it != candidates.end(); ++it) {
        const int cycles = (*it)->cyclesToReachMaxSpeed();
        // The list is sorted fastest first, so the scan stops at the first type more than 0.01
        // slower than the current best. Because best_speed follows each new best, this window can
        // slide: speeds 1.20, 1.195 and 1.18 with cycles 10, 8 and 6 pick 1.195, since 1.18 is
        // more than 0.01 below it.
        if (best_speed - 0.01 > (*it)->realSpeedMax()) {
            break;
        }
        // A type that never reaches its maximum speed (-1 cycles) never wins on cycles.
        if (0 <= cycles && cycles < min_cycle) {
            best = it;
            best_speed = (*best)->realSpeedMax();
            min_cycle = cycles;
        } else if (cycles == min_cycle && (*best)->getOneStepStaminaCost(ServerParam::i()) >
                                              (*it)->getOneStepStaminaCost(ServerParam::i())) {
            // With the same count of cycles, the lower one-step stamina cost wins.
            best = it;
            best_speed = (*best)->realSpeedMax();
        }
    }
    const int id = (*best)->id();
    // Only this entry is removed; further copies of the same id stay for later picks.
    candidates.erase(best);
    return id;
}

void SampleCoach::assignPlayerType(const int unum, const int type) {
    std::vector<int>::iterator it =
        std::find(M_available_types.begin(), M_available_types.end(), type);
    // A type with no use left in the pool is refused with an error, and no command is sent.
    if (it == M_available_types.end()) {
        std::cerr << "***ERROR*** " << config().teamName() << " coach: "
                  << " cannot change the player " << unum << " to type " << type << std::endl;
        return;
    }
    M_available_types.erase(it);
    std::cout << config().teamName() << " coach: "
              << "change player " << unum << " to type " << type << std::endl;
    doChangePlayerType(unum, type);
}

void SampleCoach::assignPlayerTypes(const PlayerTypePairs& types) {
    if (types.empty()) {
        std::cerr << "***WARNING*** " << config().teamName() << " coach: "
                  << " empty player type assignment." << std::endl;
        return;
    }
    // Every pair is checked against the pool before any is taken out of it.
    for (const std::pair<int, int>& p : types) {
        if (std::find(M_available_types.begin(), M_available_types.end(), p.second) ==
            M_available_types.end()) {
            std::cerr << "***ERROR*** " << config().teamName() << " coach: "
                      << " cannot change the player " << p.first << " to type " << p.second
                      << std::endl;
            return;
        }
    }
    // One pool entry is taken out per pair, then the server gets the whole set in one command.
    for (const std::pair<int, int>& p : types) {
        M_available_types.erase(
            std::find(M_available_types.begin(), M_available_types.end(), p.second));
        std::cout << config().teamName() << " coach: "
                  << "change player " << p.first << " to type " << p.second << std::endl;
    }
    doChangePlayerTypes(types);
}

std::string SampleCoach::playerTypesMessage(const int types[MAX_PLAYER]) {
    std::string msg = "(player_types ";
    // Each uniform reads entry unum - 1, so a team all of type 0 gives (player_types (1 0)(2
    // 0)...) with one pair per player.
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        msg += "(" + std::to_string(unum) + " " + std::to_string(types[unum - 1]) + ")";
    }
    msg += ")";
    return msg;
}

void SampleCoach::sendOpponentPlayerTypes() {
    // While freeform is off or not allowed, nothing is recorded either, so changes are found and
    // sent once sending is allowed.
    if (!config().useFreeform() || !world().canSendFreeform()) {
        return;
    }
    int changes = 0;
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        const int type = world().heteroID(world().theirSide(), unum);
        if (type != M_opponent_types[unum - 1]) {
            M_opponent_types[unum - 1] = type;
            // Only a change to a known type counts; a change back to unknown is stored and goes
            // out with the next message.
            if (type != Hetero_Unknown) {
                ++changes;
            }
        }
    }
    if (changes == 0) {
        return;
    }

    // The message carries every player's current type, not only the ones that changed.
    const std::string msg = playerTypesMessage(M_opponent_types);
    doSayFreeform(msg);
    std::cout << config().teamName() << " coach: " << world().time() << " send freeform " << msg
              << std::endl;
}
