/*
 * Narrows down each opponent's heterogeneous player type by comparing what the world model shows
 * now with a snapshot of the previous step. update() decides whether a step can be used, analyze()
 * runs the checks, and every step that gets past the same-time test ends with updateLastData()
 * refreshing the snapshot. The checks run in a fixed order because later ones read flags that
 * earlier ones set this step. Turn and collision checks mark players whose motion is disturbed;
 * the kick and decay checks then rule out types for the undisturbed players; decide() names a type
 * once exactly one remains. Teammates are tracked only as collision partners and kick candidates.
 * Ruled-out flags persist across steps until every type is contradicted or reset() is called.
 */
#include "orvik/coach/player_type_analyzer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "orvik/coach/global_world_model.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"

namespace orvik {

namespace {

// Closer than the limit, or not known to be farther (a NaN distance or limit): a player that
// may be touching counts as touching, so that no type is ruled out on unreadable positions.
bool mayBeWithin(const double& dist2, const double& limit2) { return !(dist2 >= limit2); }

// A type the registry knows, or null; looked up quietly, since unannounced types are normal.
const PlayerType* knownType(int id) {
    const std::map<int, PlayerType>& types = PlayerTypeSet::i().playerTypeMap();
    const std::map<int, PlayerType>::const_iterator it = types.find(id);
    return it == types.end() ? nullptr : &it->second;
}

}  // namespace

// Starts a player as never seen. The invalid position keeps it out of kick candidates and the
// decay check, and body -360 means checkTurn has no earlier angle. The type is the default by
// assumption, so decide() leaves the player alone until setUnknownType() runs. The flags are sized
// to the type count known at construction.
PlayerTypeAnalyzer::Data::Data()
    : turned_(false),
      kicked_(false),
      tackling_(false),
      maybe_referee_(false),
      maybe_collide_(false),
      maybe_kick_(false),
      pos_(Vector2D::INVALIDATED),
      vel_(0.0, 0.0),
      body_(-360.0),
      invalid_flags_(PlayerParam::i().playerTypeCount(), 0),
      type_(Hetero_Default),
      default_assumed_(true) {}

// assign clears every flag and sizes the vector to the current type count. Hetero_Unknown is what
// lets decide() infer again. Called by reset() and by decide() once all types are ruled out.
void PlayerTypeAnalyzer::Data::setUnknownType() {
    invalid_flags_.assign(PlayerParam::i().playerTypeCount(), 0);
    type_ = Hetero_Unknown;
    default_assumed_ = false;
}

PlayerTypeAnalyzer::PlayerTypeAnalyzer(const GlobalWorldModel& world)
    : M_world(world), M_updated_time(-1, 0), M_playmode(PM_BeforeKickOff) {}

// The side that is not ours; its Data lives in M_opponent_data.
const std::vector<const GlobalPlayerObject*>& PlayerTypeAnalyzer::analysedPlayers() const {
    return M_world.ourSide() == LEFT ? M_world.playersRight() : M_world.playersLeft();
}

// Our own side, read into M_teammate_data.
const std::vector<const GlobalPlayerObject*>& PlayerTypeAnalyzer::otherPlayers() const {
    return M_world.ourSide() == LEFT ? M_world.playersLeft() : M_world.playersRight();
}

// Runs at most once per world time. A step is analysed only when it directly follows the last
// update, the play mode is unchanged, and the mode is play-on or a kick-in, free, corner or goal
// kick.
void PlayerTypeAnalyzer::update() {
    const GameTime& now = M_world.time();
    if (M_updated_time == now) {
        return;
    }

    // The type count can change after the Data objects were built; resize keeps existing flags and
    // marks any new type ids as possible (0).
    const std::size_t n = static_cast<std::size_t>(PlayerParam::i().playerTypeCount());
    for (int i = 0; i < MAX_PLAYER; ++i) {
        if (M_teammate_data[i].invalid_flags_.size() != n) {
            M_teammate_data[i].invalid_flags_.resize(n, 0);
        }
        if (M_opponent_data[i].invalid_flags_.size() != n) {
            M_opponent_data[i].invalid_flags_.resize(n, 0);
        }
    }

    // When neither the cycle nor the stopped count passes isNextStep against the last update, the
    // snapshot is too old to compare with, so it is only refreshed.
    if (!isNextStep(M_updated_time.cycle(), now.cycle()) &&
        !isNextStep(M_updated_time.stopped(), now.stopped())) {
        M_updated_time = now;
        updateLastData();
        return;
    }

    M_updated_time = now;
    const PlayMode pm = M_world.gameMode().getServerPlayMode();
    if (pm != M_playmode) {
        // the first step of a new play mode is never analysed
        M_playmode = pm;
        updateLastData();
        return;
    }

    switch (M_world.gameMode().type()) {
        case GameMode::PlayOn:
        case GameMode::KickIn_:
        case GameMode::FreeKick_:
        case GameMode::CornerKick_:
        case GameMode::GoalKick_:
            analyze();
            break;
        default:
            break;
    }
    // Runs after analyze() so that the checks still see last step's positions in Data.
    updateLastData();
}

// Players not seen this step keep their older values, and players with invalid uniform numbers are
// skipped.
void PlayerTypeAnalyzer::updateLastData() {
    M_prev_ball = M_world.ball();
    for (const GlobalPlayerObject* p : otherPlayers()) {
        if (isValidUnum(p->unum())) {
            Data& d = M_teammate_data[p->unum() - 1];
            d.pos_ = p->pos();
            d.vel_ = p->vel();
            d.body_ = p->body().degree();
        }
    }
    for (const GlobalPlayerObject* p : analysedPlayers()) {
        if (isValidUnum(p->unum())) {
            Data& d = M_opponent_data[p->unum() - 1];
            d.pos_ = p->pos();
            d.vel_ = p->vel();
            d.body_ = p->body().degree();
        }
    }
}

// Order matters: checkKick reads turned_ and maybe_collide_, checkPlayerDecay reads maybe_collide_
// and maybe_kick_, and decide reads maybe_referee_ and the flags the two checks set.
void PlayerTypeAnalyzer::analyze() {
    checkTurn();
    checkReferee();
    checkCollisions();
    checkKick();
    checkPlayerDecay();
    decide();
}

// Compares the body angle stored last step with the current one; a first sighting never counts as
// a turn.
void PlayerTypeAnalyzer::checkTurn() {
    for (int i = 0; i < MAX_PLAYER; ++i) {
        M_teammate_data[i].turned_ = false;
        M_opponent_data[i].turned_ = false;
    }
    for (int team = 0; team < 2; ++team) {
        Data* data = team == 0 ? M_teammate_data : M_opponent_data;
        for (const GlobalPlayerObject* p : team == 0 ? otherPlayers() : analysedPlayers()) {
            if (!isValidUnum(p->unum())) {
                continue;
            }
            Data& d = data[p->unum() - 1];
            // a plain difference: 179 to -179 is a turn of 358 degrees
            if (d.body_ != -360.0 && std::fabs(d.body_ - p->body().degree()) > 0.5) {
                d.turned_ = true;
            }
        }
    }
}

void PlayerTypeAnalyzer::checkReferee() {
    for (int i = 0; i < MAX_PLAYER; ++i) {
        M_opponent_data[i].maybe_referee_ = false;
    }

    const ServerParam& sp = ServerParam::i();
    const GameMode& mode = M_world.gameMode();
    const bool our_set_play = mode.isOurSetPlay(M_world.ourSide());
    const Vector2D& ball = M_world.ball().pos();
    // The goal kick zone is the penalty area grown by 2 m each way, mirrored by absX/absY so
    // either end counts. With a half length of 52.5 and a 16.5 by 40.32 penalty area, penalty_x is
    // 34 and penalty_y 22.16.
    const double penalty_x = sp.pitchHalfLength() - sp.penaltyAreaLength() - 2.0;
    const double penalty_y = sp.penaltyAreaWidth() * 0.5 + 2.0;

    for (const GlobalPlayerObject* p : analysedPlayers()) {
        if (!isValidUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[p->unum() - 1];
        const Vector2D& pos = p->pos();
        // During our set play, an opponent within 12 m of the ball (144 is 12 squared), or in that
        // zone at a goal kick, is flagged, and decide() skips it this step.
        if (our_set_play &&
            (pos.dist2(ball) < 144.0 || (mode.type() == GameMode::GoalKick_ &&
                                         pos.absX() > penalty_x && pos.absY() < penalty_y))) {
            d.maybe_referee_ = true;
        }
        // written so that a NaN coordinate counts as outside
        if (!(pos.absX() <= sp.pitchHalfLength() + 3.0 &&
              pos.absY() <= sp.pitchHalfWidth() + 3.0)) {
            d.maybe_referee_ = true;
        }
    }
}

void PlayerTypeAnalyzer::checkCollisions() {
    for (int i = 0; i < MAX_PLAYER; ++i) {
        M_opponent_data[i].maybe_collide_ = false;
    }

    const ServerParam& sp = ServerParam::i();
    const double s = sp.defaultPlayerSize();
    const double r = sp.goalPostRadius();
    // Contact distances carry 0.02 m of slack for ball and player contacts and 2 m for the post.
    // The single post at positive x and y stands for all four once a position is folded with
    // absX/absY.
    const double ball_dist = s + sp.ballSize() + 0.02;
    const double ball_dist2 = ball_dist * ball_dist;
    const double player_dist2 = (2.0 * s + 0.02) * (2.0 * s + 0.02);
    const double post_dist2 = (s + r + 2.0) * (s + r + 2.0);
    const Vector2D post(sp.pitchHalfLength() - r, sp.goalHalfWidth() + r);
    const Vector2D& ball = M_world.ball().pos();

    const std::vector<const GlobalPlayerObject*>& opponents = analysedPlayers();
    const std::vector<const GlobalPlayerObject*>& teammates = otherPlayers();
    for (std::size_t i = 0; i < opponents.size(); ++i) {
        const GlobalPlayerObject* p = opponents[i];
        if (!isValidUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[p->unum() - 1];

        if (mayBeWithin(p->pos().dist2(ball), ball_dist2)) {
            d.maybe_collide_ = true;
        }

        // Each opponent pair is tested once (j > i) and flags both players; the unum test skips
        // the same player listed twice.
        for (std::size_t j = i + 1; j < opponents.size(); ++j) {
            const GlobalPlayerObject* other = opponents[j];
            if (other->unum() != p->unum() &&
                mayBeWithin(p->pos().dist2(other->pos()), player_dist2)) {
                d.maybe_collide_ = true;
                if (isValidUnum(other->unum())) {
                    M_opponent_data[other->unum() - 1].maybe_collide_ = true;
                }
            }
        }

        // Teammates and the post are tested only while no contact has been found, since one
        // contact is enough.
        if (!d.maybe_collide_) {
            for (const GlobalPlayerObject* mate : teammates) {
                if (mayBeWithin(p->pos().dist2(mate->pos()), player_dist2)) {
                    d.maybe_collide_ = true;
                    break;
                }
            }
        }

        if (!d.maybe_collide_) {
            const Vector2D abs_pos(p->pos().absX(), p->pos().absY());
            if (mayBeWithin(abs_pos.dist2(post), post_dist2)) {
                d.maybe_collide_ = true;
            }
        }
    }
}

void PlayerTypeAnalyzer::checkKick() {
    // The largest kickable area of any known type, squared. As a function static it is shared by
    // every analyzer and is computed once, on the first call that finds a known type, so types
    // announced later do not change it.
    static double S_max_kickable_area2 = -1.0;

    const int n = PlayerParam::i().playerTypeCount();
    if (S_max_kickable_area2 < 0.0) {
        for (int id = 0; id < n; ++id) {
            if (const PlayerType* t = knownType(id)) {
                S_max_kickable_area2 =
                    std::max(S_max_kickable_area2, t->kickableArea() * t->kickableArea());
            }
        }
    }

    for (int i = 0; i < MAX_PLAYER; ++i) {
        M_teammate_data[i].kicked_ = false;
        M_teammate_data[i].maybe_kick_ = false;
        M_opponent_data[i].kicked_ = false;
        M_opponent_data[i].maybe_kick_ = false;
    }

    const ServerParam& sp = ServerParam::i();
    const Vector2D& prev_pos = M_prev_ball.pos();
    const Vector2D& prev_vel = M_prev_ball.vel();
    // The ball is predicted as if nobody touched it: last position plus last velocity, and
    // velocity times the decay. The tolerance scales with the last speed: with ball_rand 0.05 and
    // speed 2, it is 0.1 m, so a 0.15 m miss in x counts as a kick. A ball at rest gets zero
    // tolerance.
    const Vector2D pred_pos = prev_pos + prev_vel;
    const Vector2D pred_vel = prev_vel * sp.ballDecay();
    const double noise = sp.ballRand() * prev_vel.r();
    const Vector2D& pos = M_world.ball().pos();
    const Vector2D& vel = M_world.ball().vel();
    // Only a deviation known to exceed the noise is a kick; a NaN anywhere tells nothing.
    const bool kicked = std::fabs(pos.x - pred_pos.x) > noise ||
                        std::fabs(pos.y - pred_pos.y) > noise ||
                        std::fabs(vel.x - pred_vel.x) > noise * sp.ballDecay() ||
                        std::fabs(vel.y - pred_vel.y) > noise * sp.ballDecay();
    if (!kicked) {
        return;  // the ball moved freely
    }

    int candidates = 0;
    Data* kicker = nullptr;
    bool kicker_is_opponent = false;
    // Candidates come from both teams and are judged at last step's positions against the ball's
    // last position: not turned, seen before, and within the largest kickable area.
    for (int team = 0; team < 2; ++team) {
        Data* data = team == 0 ? M_teammate_data : M_opponent_data;
        for (int i = 0; i < MAX_PLAYER; ++i) {
            Data& d = data[i];
            if (!d.turned_ && d.pos_.valid() &&
                mayBeWithin(d.pos_.dist2(prev_pos), S_max_kickable_area2)) {
                d.maybe_kick_ = true;
                ++candidates;
                kicker = &d;
                kicker_is_opponent = team == 1;
            }
        }
    }

    // Types are ruled out only when the kicker is unambiguous, is an opponent and had no contact
    // that could have moved the ball instead.
    if (candidates != 1 || !kicker_is_opponent || kicker->maybe_collide_) {
        return;
    }
    // A type whose kickable area plus 0.001 falls short of this distance could not have reached
    // the ball. At a distance of 1.0, a type with area 0.9 is ruled out and one with 1.05 stays.
    const double dist = prev_pos.dist(kicker->pos_);
    for (int id = 0; id < n; ++id) {
        if (kicker->invalid_flags_[id] != 0) {
            continue;
        }
        const PlayerType* t = knownType(id);
        if (t && t->kickableArea() + 0.001 < dist) {
            kicker->invalid_flags_[id] = 1;
        }
    }
}

void PlayerTypeAnalyzer::checkPlayerDecay() {
    const double player_rand = ServerParam::i().playerRand();
    const int n = PlayerParam::i().playerTypeCount();

    for (const GlobalPlayerObject* p : analysedPlayers()) {
        if (!isValidUnum(p->unum())) {
            continue;
        }
        Data& d = M_opponent_data[p->unum() - 1];
        // Only undisturbed players are tested: no possible contact or kick, and flagged as turned,
        // kicked or tackling.
        if (d.maybe_collide_ || d.maybe_kick_) {
            continue;
        }
        if (!d.turned_ && !d.kicked_ && !d.tackling_) {
            continue;
        }
        if (!d.pos_.valid()) {
            continue;
        }
        // A player that moved less than 0.01 m, or had almost no speed, gives no usable decay.
        if (d.pos_.dist2(p->pos()) < 0.0001) {
            continue;  // standing still
        }
        const double noise = player_rand * d.vel_.r();
        if (noise < 0.00001) {
            continue;
        }

        const Vector2D& vel = p->vel();
        for (int id = 0; id < n; ++id) {
            if (d.invalid_flags_[id] != 0) {
                continue;
            }
            const PlayerType* t = knownType(id);
            if (!t) {
                continue;
            }
            // Undoes the decay and compares against the noise of the last speed. With last
            // velocity (1, 0) and player_rand 0.1, the noise is 0.1. A seen x velocity of 0.45
            // then rules out decay 0.4 (0.05 / 0.4 = 0.125) but keeps decay 0.5 (0.05 / 0.5 =
            // 0.1).
            const double decay = t->playerDecay();
            if (std::fabs((vel.x - decay * d.vel_.x) / decay) > noise + 1.0e-7 ||
                std::fabs((vel.y - decay * d.vel_.y) / decay) > noise + 1.0e-7) {
                d.invalid_flags_[id] = 1;
            }
        }
    }
}

void PlayerTypeAnalyzer::decide() {
    const int n = PlayerParam::i().playerTypeCount();
    for (const GlobalPlayerObject* p : analysedPlayers()) {
        if (!isValidUnum(p->unum())) {
            std::cerr << "player_type_analyzer" << ' ' << __LINE__ << " Illegal uniform number "
                      << p->unum() << std::endl;
            continue;
        }
        Data& d = M_opponent_data[p->unum() - 1];
        // Goalies are fixed to the default type and no longer count as assumed.
        if (p->goalie()) {
            d.type_ = Hetero_Default;
            d.default_assumed_ = false;
            continue;
        }
        // Only players set to Hetero_Unknown by reset() are inferred; a decided type stays, and a
        // player the referee may have moved waits for another step.
        if (d.type_ != Hetero_Unknown || d.maybe_referee_) {
            continue;
        }
        // Counts the ruled-out types and remembers the last open id. With 18 types and 17 ruled
        // out, the one left becomes the type; fewer ruled out leaves the player unknown.
        int invalid = 0;
        int remaining = Hetero_Unknown;
        for (int id = 0; id < n; ++id) {
            if (d.invalid_flags_[id] != 0) {
                ++invalid;
            } else {
                remaining = id;
            }
        }
        if (invalid == n) {
            d.setUnknownType();  // every type contradicted: start afresh
        } else if (invalid == n - 1) {
            d.type_ = remaining;
        }
    }
}

// Makes the opponent unknown with cleared flags, so decide() infers its type again; a bad uniform
// number only prints a message.
void PlayerTypeAnalyzer::reset(int unum) {
    if (!isValidUnum(unum)) {
        std::cerr << "player_type_analyzer" << ' ' << __LINE__ << " Illegal unum = " << unum
                  << std::endl;
        return;
    }
    M_opponent_data[unum - 1].setUnknownType();
}

// A bad uniform number gives Hetero_Unknown after a message.
int PlayerTypeAnalyzer::heteroID(int unum) const {
    if (!isValidUnum(unum)) {
        std::cerr << "PlayerTypeAnalyzer::heteroID() Illegal unum " << unum << std::endl;
        return Hetero_Unknown;
    }
    return M_opponent_data[unum - 1].type_;
}

bool PlayerTypeAnalyzer::isDefaultAssumed(int unum) const {
    return isValidUnum(unum) && M_opponent_data[unum - 1].default_assumed_;
}

}  // namespace orvik
