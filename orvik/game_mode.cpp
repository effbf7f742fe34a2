/*
 * Turns the referee's play-mode words into a mode and the side it names, and keeps the current
 * mode with the time it was set and both scores. update runs each word through parse, which looks
 * it up in a shared table, falls back to the goal words that carry a score, and gives MODE_MAX
 * otherwise. update then stores the result unless it only repeats a goalie catch as a free kick.
 * The queries classify the stored mode, getServerPlayMode maps it onto PlayMode, and print writes
 * time, mode and side on one line.
 */
#include "orvik/game_mode.h"

#include <cctype>
#include <climits>
#include <map>

namespace orvik {

namespace {

// Keyed by the whole referee word, so a word matches only exactly; each value pairs a mode with
// the side it names.
typedef std::map<std::string, GameMode::Pair> ModeMap;

//! The referee's play-mode words, built on first use and shared by every GameMode.
const ModeMap& modeMap() {
    // Several words share one mode: drop_ball reads as PlayOn, and every end of the game (time_up,
    // penalty_winner_l, penalty_draw and the rest) as TimeOver, so the stored mode cannot tell
    // them apart afterwards.
    static const ModeMap s_map = {
        {"before_kick_off", {GameMode::BeforeKickOff, NEUTRAL}},
        {"time_over", {GameMode::TimeOver, NEUTRAL}},
        {"play_on", {GameMode::PlayOn, NEUTRAL}},
        {"drop_ball", {GameMode::PlayOn, NEUTRAL}},
        {"half_time", {GameMode::FirstHalfOver, NEUTRAL}},
        {"time_extended", {GameMode::ExtendHalf, NEUTRAL}},
        {"time_up_without_a_team", {GameMode::TimeOver, NEUTRAL}},
        {"time_up", {GameMode::TimeOver, NEUTRAL}},
        {"penalty_winner_l", {GameMode::TimeOver, NEUTRAL}},
        {"penalty_winner_r", {GameMode::TimeOver, NEUTRAL}},
        {"penalty_draw", {GameMode::TimeOver, NEUTRAL}},
        {"kick_off_l", {GameMode::KickOff_, LEFT}},
        {"kick_off_r", {GameMode::KickOff_, RIGHT}},
        {"kick_in_l", {GameMode::KickIn_, LEFT}},
        {"kick_in_r", {GameMode::KickIn_, RIGHT}},
        {"free_kick_l", {GameMode::FreeKick_, LEFT}},
        {"free_kick_r", {GameMode::FreeKick_, RIGHT}},
        {"corner_kick_l", {GameMode::CornerKick_, LEFT}},
        {"corner_kick_r", {GameMode::CornerKick_, RIGHT}},
        {"goal_kick_l", {GameMode::GoalKick_, LEFT}},
        {"goal_kick_r", {GameMode::GoalKick_, RIGHT}},
        {"offside_l", {GameMode::OffSide_, LEFT}},
        {"offside_r", {GameMode::OffSide_, RIGHT}},
        {"back_pass_l", {GameMode::BackPass_, LEFT}},
        {"back_pass_r", {GameMode::BackPass_, RIGHT}},
        {"free_kick_fault_l", {GameMode::FreeKickFault_, LEFT}},
        {"free_kick_fault_r", {GameMode::FreeKickFault_, RIGHT}},
        {"catch_fault_l", {GameMode::CatchFault_, LEFT}},
        {"catch_fault_r", {GameMode::CatchFault_, RIGHT}},
        {"indirect_free_kick_l", {GameMode::IndFreeKick_, LEFT}},
        {"indirect_free_kick_r", {GameMode::IndFreeKick_, RIGHT}},
        {"penalty_setup_l", {GameMode::PenaltySetup_, LEFT}},
        {"penalty_setup_r", {GameMode::PenaltySetup_, RIGHT}},
        {"penalty_ready_l", {GameMode::PenaltyReady_, LEFT}},
        {"penalty_ready_r", {GameMode::PenaltyReady_, RIGHT}},
        {"penalty_taken_l", {GameMode::PenaltyTaken_, LEFT}},
        {"penalty_taken_r", {GameMode::PenaltyTaken_, RIGHT}},
        {"penalty_miss_l", {GameMode::PenaltyMiss_, LEFT}},
        {"penalty_miss_r", {GameMode::PenaltyMiss_, RIGHT}},
        {"penalty_score_l", {GameMode::PenaltyScore_, LEFT}},
        {"penalty_score_r", {GameMode::PenaltyScore_, RIGHT}},
        {"penalty_onfield_l", {GameMode::PenaltyOnfield_, LEFT}},
        {"penalty_onfield_r", {GameMode::PenaltyOnfield_, RIGHT}},
        {"penalty_foul_l", {GameMode::PenaltyFoul_, LEFT}},
        {"penalty_foul_r", {GameMode::PenaltyFoul_, RIGHT}},
        {"goalie_catch_ball_l", {GameMode::GoalieCatch_, LEFT}},
        {"goalie_catch_ball_r", {GameMode::GoalieCatch_, RIGHT}},
        // A foul by one side gives the other side the free kick.
        {"foul_l", {GameMode::FreeKick_, RIGHT}},
        {"foul_r", {GameMode::FreeKick_, LEFT}},
    };
    return s_map;
}

//! Reads a score like atoi, from position pos on; out-of-range values saturate instead of
//! overflowing, and a position past the end reads as 0.
int readScore(const std::string& word, std::string::size_type pos) {
    const std::string::size_type n = word.size();
    // Leading blanks and one sign are skipped as atoi skips them, and the first non-digit ends the
    // number, so "3x" reads 3.
    while (pos < n && std::isspace(static_cast<unsigned char>(word[pos]))) {
        ++pos;
    }
    bool negative = false;
    if (pos < n && (word[pos] == '+' || word[pos] == '-')) {
        negative = (word[pos] == '-');
        ++pos;
    }
    long long value = 0;
    // A negative score may reach one more than INT_MAX in magnitude: the limit is 2147483648 after
    // '-' and 2147483647 otherwise, and long long holds both.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; pos < n && std::isdigit(static_cast<unsigned char>(word[pos])); ++pos) {
        // Once value reaches the limit, further digits are consumed but ignored, so "99999999999"
        // ends at 2147483647 and "-99999999999" at -2147483648, with no overflow.
        if (value < limit) {
            value = value * 10 + (word[pos] - '0');
            if (value > limit) {
                value = limit;
            }
        }
    }
    // Negating after the clamp keeps -2147483648 within int; with no digits, value stays 0.
    return static_cast<int>(negative ? -value : value);
}

//! True when word begins with the six characters of prefix (a shorter word never does).
bool startsWith6(const std::string& word, const char* prefix) {
    // compare takes at most six characters from index 0 and compares them with the whole prefix,
    // so a shorter word such as "goal" never matches.
    return word.compare(0, 6, prefix) == 0;
}

}  // namespace

// Starts before kick-off with no side and a 0-0 score; M_time keeps (-1, 0) until the first word
// that update accepts.
GameMode::GameMode()
    : M_time(-1, 0), M_type(BeforeKickOff), M_side(NEUTRAL), M_score_left(0), M_score_right(0) {}

GameMode::Pair GameMode::parse(const std::string& mode_str) {
    const ModeMap& table = modeMap();
    ModeMap::const_iterator it = table.find(mode_str);
    if (it != table.end()) {
        return it->second;
    }

    // "goal_l" / "goal_r", one separator character, then the new score.
    if (startsWith6(mode_str, "goal_l")) {
        // The score starts after the six-letter head and one separator: "goal_l_2" reads 2 from
        // index 7, and a bare "goal_l" reads past its end and sets 0. parse writes the score
        // itself, before update stores anything.
        M_score_left = readScore(mode_str, 7);
        return Pair(AfterGoal_, LEFT);
    }
    if (startsWith6(mode_str, "goal_r")) {
        M_score_right = readScore(mode_str, 7);
        return Pair(AfterGoal_, RIGHT);
    }
    // An unknown word gives MODE_MAX, which update takes as a refusal.
    return Pair(MODE_MAX, NEUTRAL);
}

bool GameMode::update(const std::string& mode_str, const GameTime& current) {
    const Pair mode = parse(mode_str);
    // A refused word leaves mode, side and time as they were, and false tells the caller it was
    // ignored.
    if (mode.first == MODE_MAX) {
        return false;
    }

    // The server follows a goalie catch with a free kick for the same side in the same
    // step; the catch is kept as the more telling mode.
    const bool keep = (M_type == GoalieCatch_ && mode.first == FreeKick_ && mode.second == M_side &&
                       M_time == current);
    // keep holds only for a stored goalie catch followed, at the same time, by a free kick for the
    // same side. goalie_catch_ball_l then free_kick_l leaves GoalieCatch_ LEFT, and foul_r, which
    // maps to a left free kick, is kept the same way.
    if (!keep) {
        M_type = mode.first;
        M_side = mode.second;
    }
    // The time is set for every accepted word, kept or not, so it records the last accepted word
    // rather than the last change of mode.
    M_time = current;
    return true;
}

// Only these six modes give true; play_on and set plays such as kick_in or free_kick give false.
bool GameMode::isServerCycleStoppedMode() const {
    switch (M_type) {
        case BeforeKickOff:
        case AfterGoal_:
        case OffSide_:
        case BackPass_:
        case FreeKickFault_:
        case CatchFault_:
            return true;
        default:
            return false;
    }
}

// Every end word in the table (time_over, time_up, time_up_without_a_team and the penalty results)
// maps to TimeOver, so all of them count here.
bool GameMode::isGameEndMode() const { return M_type == TimeOver; }

bool GameMode::isPenaltyKickMode() const {
    switch (M_type) {
        case PenaltySetup_:
        case PenaltyReady_:
        case PenaltyTaken_:
        case PenaltyMiss_:
        case PenaltyScore_:
        case PenaltyOnfield_:
        case PenaltyFoul_:
            return true;
        default:
            return false;
    }
}

// For the first group the stored side is the side that gets the ball. For the faults it is the
// side at fault, so the answer flips: offside_l is our set play when our_side is RIGHT.
bool GameMode::isOurSetPlay(SideID our_side) const {
    switch (M_type) {
        case KickOff_:
        case KickIn_:
        case FreeKick_:
        case CornerKick_:
        case GoalKick_:
        case IndFreeKick_:
        case GoalieCatch_:
            return M_side == our_side;
        case OffSide_:
        case BackPass_:
        case FreeKickFault_:
        case CatchFault_:
            // A fault by the other side gives us the ball.
            return M_side != our_side;
        default:
            return false;
    }
}

// left is true only for LEFT, so both RIGHT and NEUTRAL pick the Right variant of a sided mode. A
// mode with no case here, such as GoalieCatch_ or ExtendHalf, gives PM_MAX.
PlayMode GameMode::getServerPlayMode() const {
    const bool left = (M_side == LEFT);
    switch (M_type) {
        case BeforeKickOff:
            return PM_BeforeKickOff;
        case TimeOver:
            return PM_TimeOver;
        case PlayOn:
            return PM_PlayOn;
        case KickOff_:
            return left ? PM_KickOff_Left : PM_KickOff_Right;
        case KickIn_:
            return left ? PM_KickIn_Left : PM_KickIn_Right;
        case FreeKick_:
            return left ? PM_FreeKick_Left : PM_FreeKick_Right;
        case CornerKick_:
            return left ? PM_CornerKick_Left : PM_CornerKick_Right;
        case GoalKick_:
            return left ? PM_GoalKick_Left : PM_GoalKick_Right;
        case AfterGoal_:
            return left ? PM_AfterGoal_Left : PM_AfterGoal_Right;
        case OffSide_:
            return left ? PM_OffSide_Left : PM_OffSide_Right;
        case PenaltyKick_:
            return left ? PM_PK_Left : PM_PK_Right;
        case FirstHalfOver:
            return PM_FirstHalfOver;
        case Pause:
            return PM_Pause;
        case Human:
            return PM_Human;
        case FoulCharge_:
            return left ? PM_Foul_Charge_Left : PM_Foul_Charge_Right;
        case FoulPush_:
            return left ? PM_Foul_Push_Left : PM_Foul_Push_Right;
        case FoulMultipleAttacker_:
            return left ? PM_Foul_MultipleAttacker_Left : PM_Foul_MultipleAttacker_Right;
        case FoulBallOut_:
            return left ? PM_Foul_BallOut_Left : PM_Foul_BallOut_Right;
        case BackPass_:
            return left ? PM_Back_Pass_Left : PM_Back_Pass_Right;
        case FreeKickFault_:
            return left ? PM_Free_Kick_Fault_Left : PM_Free_Kick_Fault_Right;
        case CatchFault_:
            return left ? PM_CatchFault_Left : PM_CatchFault_Right;
        case IndFreeKick_:
            return left ? PM_IndFreeKick_Left : PM_IndFreeKick_Right;
        case PenaltySetup_:
            return left ? PM_PenaltySetup_Left : PM_PenaltySetup_Right;
        case PenaltyReady_:
            return left ? PM_PenaltyReady_Left : PM_PenaltyReady_Right;
        case PenaltyTaken_:
            return left ? PM_PenaltyTaken_Left : PM_PenaltyTaken_Right;
        case PenaltyMiss_:
            return left ? PM_PenaltyMiss_Left : PM_PenaltyMiss_Right;
        case PenaltyScore_:
            return left ? PM_PenaltyScore_Left : PM_PenaltyScore_Right;
        default:
            return PM_MAX;
    }
}

// Writes the time, a word for the mode and one for the side, then std::endl, which also flushes
// the stream.
std::ostream& GameMode::print(std::ostream& os) const {
    os << M_time;

    switch (M_type) {
        case BeforeKickOff:
            os << " before_kick_off";
            break;
        case TimeOver:
            os << " game_over";
            break;
        case PlayOn:
            os << " play_on";
            break;
        case KickOff_:
            os << " kick_off";
            break;
        case KickIn_:
            os << " kick_in";
            break;
        case FreeKick_:
            os << " free_kick";
            break;
        case CornerKick_:
            os << " corner_kick";
            break;
        case GoalKick_:
            os << " goal_kick";
            break;
        case AfterGoal_:
            os << "goal_?";
            break;
        case OffSide_:
            os << " offside";
            break;
        case FirstHalfOver:
            os << " half_time";
            break;
        case BackPass_:
            os << " back_pass";
            break;
        case FreeKickFault_:
            os << " free_kick_fault";
            break;
        case CatchFault_:
            os << " catch_fault";
            break;
        case IndFreeKick_:
            os << " indirect_free_kick";
            break;
        case PenaltySetup_:
            os << " penalty_setup_";
            break;
        case PenaltyReady_:
            os << " penalty_ready";
            break;
        case PenaltyTaken_:
            os << "penalty_taken";
            break;
        case PenaltyMiss_:
            os << "penalty_miss";
            break;
        case PenaltyScore_:
            os << "penalty_score";
            break;
        case PenaltyOnfield_:
            os << "penalty_onfield_l";
            break;
        case PenaltyFoul_:
            os << "penalty_foul_l";
            break;
        case GoalieCatch_:
            os << " goalie_catch";
            break;
        case ExtendHalf:
            os << " time_extend";
            break;
        default:
            os << " Unexpected playmode";
            break;
    }

    // The side is written for every mode, including those without one, which print " Neutral".
    switch (M_side) {
        case NEUTRAL:
            os << " Neutral";
            break;
        case LEFT:
            os << " Left";
            break;
        case RIGHT:
            os << " Right";
            break;
        default:
            os << " Unknown Side";
            break;
    }

    return os << std::endl;
}

}  // namespace orvik
