/*
 * Keeps the coach's picture of the match by merging each parsed full-field view into a ball, a
 * player list and per-side pointer lists, alongside the play mode, the player types of both sides
 * and the free-form allowance. Players live in a std::list, and updateAfterSeeGlobal moves kept
 * elements rather than copying them, so the pointers in the side lists stay valid until the next
 * merge rebuilds them. After each merge the type analyzer runs and its findings fill the
 * opponents' type array. setPlayerType writes either side's array directly, and after a change the
 * per-type used counts are rebuilt by recountUsed. Team names from views and from setTeamName both
 * go through storeTeamName, so one name never holds both sides.
 */
#include "orvik/coach/global_world_model.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <iostream>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "orvik/geom/rect_2d.h"

namespace orvik {

namespace {

// What the NEUTRAL side has; built on first use, so usable during static initialisation.
const std::string& emptyName() {
    static const std::string s_empty;
    return s_empty;
}

// Like emptyName: these are returned by reference for the NEUTRAL side, so they must be static
// objects.
const GlobalWorldModel::PlayerPtrCont& emptyPlayers() {
    static const GlobalWorldModel::PlayerPtrCont s_empty;
    return s_empty;
}

const std::vector<int>& emptyCount() {
    static const std::vector<int> s_empty;
    return s_empty;
}

}  // namespace

// Each used-count vector starts with one entry, id 0, holding MAX_PLAYER; the first recountUsed
// resizes it to the type count.
GlobalWorldModel::GlobalWorldModel()
    : M_time(-1, 0),
      M_see_time(-1, 0),
      M_our_side(NEUTRAL),
      M_player_type_analyzer(*this),
      M_change_count_left(0),
      M_change_count_right(0),
      M_player_type_used_count_left(1, MAX_PLAYER),
      M_player_type_used_count_right(1, MAX_PLAYER),
      M_last_playon_start(0),
      M_freeform_allowed_count(ServerParam::i().coachSayCountMax()),
      M_freeform_send_count(0) {
    for (int i = 0; i < MAX_PLAYER; ++i) {
        M_player_types_left[i] = Hetero_Default;
        M_player_types_right[i] = Hetero_Default;
    }
    // Each side list holds pointers into M_players; the reserve covers a view of both full teams
    // without reallocating.
    M_players_left.reserve(2 * MAX_PLAYER);
    M_players_right.reserve(2 * MAX_PLAYER);
}

void GlobalWorldModel::setTeamName(SideID side, const std::string& name) {
    // An empty name is only reported and is still stored: it clears its own side but never the
    // other.
    if (name.empty()) {
        std::cerr << "global_world_model" << ':' << __LINE__ << " *** ERROR *** Empty team name "
                  << std::endl;
    }
    if (side == LEFT || side == RIGHT) {
        storeTeamName(side, name);
    } else {
        std::cerr << "global_world_model" << ':' << __LINE__
                  << " *** ERROR *** Invalid side = " << side << std::endl;
    }
}

// Example: left "A", right "B"; storing "B" on LEFT gives left "B" and right "".
void GlobalWorldModel::storeTeamName(SideID side, const std::string& name) {
    std::string& own = side == LEFT ? M_team_name_left : M_team_name_right;
    std::string& other = side == LEFT ? M_team_name_right : M_team_name_left;
    if (own != name) {
        own = name;
    }
    if (!name.empty() && other == name) {
        other.clear();  // the name has changed sides
    }
}

void GlobalWorldModel::updatePlayMode(const GameMode& mode, const GameTime& current) {
    M_time = current;
    M_game_mode = mode;

    // Change counts restart at every before-kick-off call. With 2 halves of 3000 cycles,
    // game_length is 6000, so a kick-off at cycle 6000 or 12000 adds coachSayCountMax to the
    // allowance, clamped to int range; cycle 0 never does.
    if (mode.type() == GameMode::BeforeKickOff) {
        M_change_count_left = 0;
        M_change_count_right = 0;
        // Both factors are server values: the product is taken in 64 bits, and a product of
        // 0 or less never renews the allowance.
        const long long game_length =
            static_cast<long long>(ServerParam::i().nrNormalHalfs()) * ServerParam::i().halfTime();
        if (current.cycle() > 0 && game_length > 0 && current.cycle() % game_length == 0) {
            std::cerr << "coach: " << current << " add new freeform allowed" << std::endl;
            const long long sum = static_cast<long long>(M_freeform_allowed_count) +
                                  ServerParam::i().coachSayCountMax();
            M_freeform_allowed_count =
                static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, sum)));
        }
    } else if (mode.type() == GameMode::PlayOn) {
        M_last_playon_start = current.cycle();
    }
}

// A negative allowance never runs out. Outside play-on only the allowance counts; in play-on a
// window opens only after more than wait cycles, then for the first send cycles of each wait
// period.
bool GlobalWorldModel::canSendFreeform() const {
    if (M_freeform_allowed_count >= 0 && M_freeform_send_count >= M_freeform_allowed_count) {
        return false;
    }
    if (M_game_mode.type() != GameMode::PlayOn) {
        return true;
    }
    const long wait = ServerParam::i().freeformWaitPeriod();
    const long send = ServerParam::i().freeformSendPeriod();
    if (wait <= 0) {
        return false;  // no window ever opens
    }
    // Example: wait 600, send 20, play-on started at 1000. At 1600 elapsed is 600, not above wait:
    // false. At 1610, 610 % 600 = 10 < 20: true. At 1625, 25: false.
    long elapsed = 0;
    if (__builtin_sub_overflow(M_time.cycle(), M_last_playon_start, &elapsed) || elapsed <= wait) {
        return false;
    }
    return elapsed % wait < send;
}

void GlobalWorldModel::updateAfterSeeGlobal(const GlobalVisualSensor& sensor,
                                            const GameTime& current) {
    // Accepted steps are the next cycle, the next stopped count, or a stop that ends at the same
    // cycle; anything else only writes a warning and the merge goes on.
    if (!isNextStep(M_see_time.cycle(), current.cycle()) &&
        !isNextStep(M_see_time.stopped(), current.stopped()) &&
        !(current.cycle() == M_see_time.cycle() && M_see_time.stopped() > 0 &&
          current.stopped() == 0)) {
        std::cerr << "global_world_model" << ' ' << __LINE__
                  << " missed cycles? last updated time = " << M_see_time
                  << " current = " << current << std::endl;
    }

    M_time = current;
    // A second view at the same time still moves M_time but merges nothing, so players and types
    // are left as the first view set them.
    if (M_see_time == current) {
        return;
    }
    M_see_time = current;

    // Only names the view knows are stored; a side the view could not name keeps the name it had.
    if (!sensor.teamNameLeft().empty()) {
        storeTeamName(LEFT, sensor.teamNameLeft());
    }
    if (!sensor.teamNameRight().empty()) {
        storeTeamName(RIGHT, sensor.teamNameRight());
    }
    M_ball = sensor.ball();

    // Kept players are moved, not copied, so a steady view allocates nothing.
    std::list<GlobalPlayerObject> merged;
    // A player is matched by side and uniform number; the merged list takes view order, and
    // players the view no longer shows stay behind in the old list.
    for (const GlobalPlayerObject& seen : sensor.players()) {
        std::list<GlobalPlayerObject>::iterator it = M_players.begin();
        while (it != M_players.end() && (it->side() != seen.side() || it->unum() != seen.unum())) {
            ++it;
        }
        if (it != M_players.end()) {
            it->update(seen);
            merged.splice(merged.end(), M_players, it);
        } else {
            merged.push_back(seen);
        }
    }
    // The swap leaves the unseen players in merged, which is destroyed at the end of this call;
    // the side lists are rebuilt below before any pointer to them is used.
    M_players.swap(merged);

    M_players_left.clear();
    M_players_right.clear();
    // LEFT is 1, RIGHT -1, a player of no side 0: one comparison with 0 sorts all three.
    for (const GlobalPlayerObject& p : M_players) {
        if (p.side() > 0) {
            M_players_left.push_back(&p);
        } else if (p.side() < 0) {
            M_players_right.push_back(&p);
        }
    }

    // The analyzer was built on this model, so it runs only after the ball, players and side lists
    // are current.
    M_player_type_analyzer.update();

    // The analyzer's mere assumption of the default type never replaces a told type.
    int* their_types = (M_our_side == LEFT) ? M_player_types_right : M_player_types_left;
    // Only the analyzer's fresh findings for the opponents are written; Hetero_Unknown leaves a
    // slot as it was.
    for (int unum = 1; unum <= MAX_PLAYER; ++unum) {
        const int id = M_player_type_analyzer.heteroID(unum);
        if (id != Hetero_Unknown && !M_player_type_analyzer.isDefaultAssumed(unum)) {
            their_types[unum - 1] = id;
        }
    }

    if (M_our_side == RIGHT) {
        recountUsed(M_player_type_used_count_left, M_player_types_left);
    } else {
        recountUsed(M_player_type_used_count_right, M_player_types_right);
    }
}

// Ids outside [0, playerTypeCount) are not counted, so unknown slots (-1) drop out. Example: types
// {0, 0, 3, -1, ...} give used[0] = 2 and used[3] = 1.
void GlobalWorldModel::recountUsed(std::vector<int>& used, const int types[MAX_PLAYER]) {
    used.assign(PlayerParam::i().playerTypeCount(), 0);
    for (int i = 0; i < MAX_PLAYER; ++i) {
        const int id = types[i];
        if (0 <= id && id < static_cast<int>(used.size())) {
            ++used[id];
        }
    }
}

void GlobalWorldModel::setPlayerType(SideID side, int unum, int type) {
    if (side == NEUTRAL) {
        std::cerr << "global_world_model" << ':' << __LINE__
                  << " ***ERROR*** Illegal side = " << side << std::endl;
        return;
    }
    if (!isValidUnum(unum)) {
        std::cerr << "global_world_model" << ':' << __LINE__ << " ***ERROR*** Illegal unum " << unum
                  << std::endl;
        return;
    }
    // Hetero_Unknown is accepted besides the valid ids, so a side can be told that a slot's type
    // is no longer known.
    if (type != Hetero_Unknown && (type < 0 || type >= PlayerParam::i().playerTypeCount())) {
        std::cerr << "global_world_model" << ':' << __LINE__
                  << " ***ERROR*** Illegal player type id " << type << std::endl;
        return;
    }

    if (side == LEFT) {
        M_player_types_left[unum - 1] = type;
    } else {
        M_player_types_right[unum - 1] = type;
    }

    // Changes made before the first cycle, such as the initial line-up, are not counted.
    if (M_time.cycle() > 0) {
        if (side == LEFT) {
            ++M_change_count_left;
        } else {
            ++M_change_count_right;
        }
    }

    if (side == LEFT) {
        recountUsed(M_player_type_used_count_left, M_player_types_left);
    } else {
        recountUsed(M_player_type_used_count_right, M_player_types_right);
    }

    // An opponent slot set to unknown makes the analyzer forget that player, so it infers the type
    // afresh from later views.
    if (side != M_our_side && type == Hetero_Unknown) {
        M_player_type_analyzer.reset(unum);
    }
}

void GlobalWorldModel::initFreeformCount() {
    M_freeform_allowed_count = ServerParam::i().coachSayCountMax();
}

const AudioMemory& GlobalWorldModel::audioMemory() const {
    // setAudioMemory must have been called before this.
    assert(M_audio_memory);
    return *M_audio_memory;
}

const std::string& GlobalWorldModel::ourTeamName() const {
    return M_our_side == LEFT    ? M_team_name_left
           : M_our_side == RIGHT ? M_team_name_right
                                 : emptyName();
}

const std::string& GlobalWorldModel::theirTeamName() const {
    // With our side NEUTRAL, theirSide is LEFT, so this gives the left name.
    return theirSide() == LEFT ? M_team_name_left : M_team_name_right;
}

const GlobalWorldModel::PlayerPtrCont& GlobalWorldModel::teammates() const {
    return M_our_side == LEFT    ? M_players_left
           : M_our_side == RIGHT ? M_players_right
                                 : emptyPlayers();
}

const GlobalWorldModel::PlayerPtrCont& GlobalWorldModel::opponents() const {
    // As in theirTeamName, a NEUTRAL own side makes the left players the opponents.
    return theirSide() == LEFT ? M_players_left : M_players_right;
}

int GlobalWorldModel::playerTypeChangeCount(SideID side) const {
    return side == LEFT ? M_change_count_left : side == RIGHT ? M_change_count_right : 0;
}

const std::vector<int>& GlobalWorldModel::playerTypeUsedCount(SideID side) const {
    return side == LEFT    ? M_player_type_used_count_left
           : side == RIGHT ? M_player_type_used_count_right
                           : emptyCount();
}

int GlobalWorldModel::heteroID(SideID side, int unum) const {
    if (side == NEUTRAL) {
        std::cerr << "global_world_model" << ':' << __LINE__
                  << " ***ERROR*** Invalid side = " << side << std::endl;
        return Hetero_Unknown;
    }
    if (!isValidUnum(unum)) {
        std::cerr << "global_world_model" << ':' << __LINE__
                  << " ***ERROR*** Invalid unum = " << unum << std::endl;
        return Hetero_Unknown;
    }
    return side == LEFT ? M_player_types_left[unum - 1] : M_player_types_right[unum - 1];
}

bool GlobalWorldModel::existKickablePlayer() const {
    for (const GlobalPlayerObject& p : M_players) {
        // a player of no side has no recorded type: the default kickable area is its own
        const int id = p.side() == NEUTRAL ? Hetero_Unknown : heteroID(p.side(), p.unum());
        // When no type comes back for the id, the server's default kickable area is used.
        const PlayerType* type = PlayerTypeSet::i().get(id);
        const double kickable_area =
            type ? type->kickableArea() : ServerParam::i().defaultKickableArea();
        if (kickable_area > p.pos().dist(M_ball.pos())) {
            return true;
        }
    }
    return false;
}

const GlobalPlayerObject* GlobalWorldModel::getPlayerNearestTo(const Vector2D& point) const {
    const GlobalPlayerObject* nearest = nullptr;
    // 20000 is a squared distance, about 141.4 in length; on equal distances the first player in
    // list order wins.
    double min_dist2 = 20000.0;
    for (const GlobalPlayerObject& p : M_players) {
        const double d2 = p.pos().dist2(point);
        if (d2 < min_dist2) {
            min_dist2 = d2;
            nearest = &p;
        }
    }
    return nearest;
}

BallStatus GlobalWorldModel::getBallStatus() const {
    const double b = ServerParam::i().ballSize();
    const double half_length = ServerParam::DEFAULT_PITCH_LENGTH * 0.5;
    const double half_width = ServerParam::DEFAULT_PITCH_WIDTH * 0.5;
    const double depth = ServerParam::DEFAULT_GOAL_DEPTH;
    // The goal rectangles span the whole mouth, posts included.
    const double goal_half_height = ServerParam::i().goalHalfWidth() + 0.06;
    // These rectangles are static, so they are built from the server values at the first call and
    // never rebuilt. The pitch grows by half the ball size on each side; each goal box starts a
    // full ball size past the goal line and reaches the goal depth behind it.
    static const Rect2D pitch(
        Vector2D(-half_length - b * 0.5, -half_width - b * 0.5),
        Size2D(ServerParam::DEFAULT_PITCH_LENGTH + b, ServerParam::DEFAULT_PITCH_WIDTH + b));
    static const Rect2D goal_l(Vector2D(-half_length - depth - b, -goal_half_height),
                               Size2D(depth, goal_half_height * 2.0));
    static const Rect2D goal_r(Vector2D(half_length + b, -goal_half_height),
                               Size2D(depth, goal_half_height * 2.0));

    const Vector2D& pos = M_ball.pos();
    // A position in neither goal box and outside the grown pitch is out of field; one on its edge
    // or inside is in field, as Rect2D::contains decides.
    if (goal_l.contains(pos)) {
        return Ball_GoalL;
    }
    if (goal_r.contains(pos)) {
        return Ball_GoalR;
    }
    if (!pitch.contains(pos)) {
        return Ball_OutOfField;
    }
    return Ball_InField;
}

std::ostream& GlobalWorldModel::print(std::ostream& os) const {
    os << "coach world " << M_time << '\n';
    os << "Ball: " << M_ball.pos() << ' ' << M_ball.vel() << '\n';
    for (const GlobalPlayerObject& p : M_players) {
        p.print(os) << '\n';
    }
    // The flush makes the whole dump appear at once even on a buffered stream.
    return os << std::flush;
}

}  // namespace orvik
