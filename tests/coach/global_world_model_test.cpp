/*
 * Tests for GlobalWorldModel that build global views as text, parse them with GlobalVisualSensor
 * and merge them into the model, or pass it referee play modes. They then check team names, player
 * type tables, freeform windows and allowance, merging of players across views, nearest and
 * kickable queries, ball status and printing. WorldFeeder wraps a model and sensor, and captures
 * standard error around each call so tests can assert on the model's messages. Server and player
 * parameters are process-wide singletons. setServer and some tests change them, so values set in
 * one test can stay in force.
 */
#include "orvik/coach/global_world_model.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

using orvik::GameMode;
using orvik::GameTime;
using orvik::GlobalPlayerObject;
using orvik::GlobalVisualSensor;
using orvik::GlobalWorldModel;
using orvik::LEFT;
using orvik::NEUTRAL;
using orvik::RIGHT;
using orvik::ServerParam;

namespace {

// One player entry for viewText. When extra starts with "goalie", that word goes after the uniform
// number and the rest of extra follows the fixed fields; otherwise all of extra follows them after
// a space.
struct P {
    const char* team;
    int unum;
    double x;
    double y;
    double body;
    const char* extra;  // goalie letter and/or trailing tokens
};

// A view text with the ball at (bx, by) and the given players.
std::string viewText(long cycle, const std::vector<P>& players, double bx = 0.0, double by = 0.0) {
    // The view has both goals, the ball at (bx, by) with zero velocity, then one entry per player,
    // all closed by the final parenthesis.
    std::ostringstream os;
    os << "(see_global " << cycle << " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " << bx << ' ' << by
       << " 0 0)";
    for (const P& p : players) {
        const std::string extra = p.extra ? p.extra : "";
        const bool goalie = extra.compare(0, 6, "goalie") == 0;
        // Example: {"A", 2, -10, 0, 0, "30"} writes ((p "A" 2) -10 0 0 0 0 0 30). {"A", 1, -50, 0,
        // 0, "goalie"} writes ((p "A" 1 goalie) -50 0 0 0 0 0), because substr(6) of "goalie" is
        // empty. A null extra leaves only a trailing space.
        os << " ((p \"" << p.team << "\" " << p.unum << (goalie ? " goalie" : "") << ") " << p.x
           << ' ' << p.y << " 0 0 " << p.body << " 0" << (goalie ? extra.substr(6) : " " + extra)
           << ')';
    }
    os << ')';
    return os.str();
}

// The model reads the server parameters, which some tests change.
class GlobalWorldModelTest : public orvik_test::ServerModelTest {};

// Wraps the pairs in a server_param message and parses it as protocol 13. The change stays in the
// singleton after the caller returns.
void setServer(const std::string& pairs) {
    ServerParam::instance().parse(("(server_param " + pairs + ")").c_str(), 13.0);
}

// Builds the play mode the referee word names at time t, for updatePlayMode.
GameMode mode(const char* word, const GameTime& t) {
    GameMode m;
    m.update(word, t);
    return m;
}

// Feeds views and referee calls, keeping the parse and merge output of standard error.
class WorldFeeder {
  public:
    // The model under test. It is set up with a side and an audio memory before any view is fed.
    GlobalWorldModel wm;
    // Holds the last parsed view, which updateAfterSeeGlobal reads, so each parse must come before
    // the update for the same time.
    GlobalVisualSensor sensor;

    explicit WorldFeeder(orvik::SideID side) {
        wm.init(side);
        wm.setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    }

    std::string see(const GameTime& t, const std::vector<P>& players, double bx = 0.0,
                    double by = 0.0) {
        return seeText(t, viewText(t.cycle(), players, bx, by));
    }

    // Parses the text and merges it at the same time t. Returns whatever the model and sensor
    // wrote to standard error, so an empty result means no warning.
    std::string seeText(const GameTime& t, const std::string& text) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        sensor.parse(text.c_str(), 13.0, t);
        wm.updateAfterSeeGlobal(sensor, t);
        return captured.err();
    }

    // Captures only the model's output while it takes the referee's new play mode.
    std::string referee(const char* word, const GameTime& t) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        wm.updatePlayMode(mode(word, t), t);
        return captured.err();
    }

    std::string setType(orvik::SideID side, int unum, int type) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        wm.setPlayerType(side, unum, type);
        return captured.err();
    }
};

}  // namespace

// A default model has NEUTRAL as its own side and LEFT as the opposing side. Its time is [-1, 0].
// Its type table has one entry, type 0, counting all 11 players.
TEST_F(GlobalWorldModelTest, Initial) {
    GlobalWorldModel wm;
    EXPECT_EQ(NEUTRAL, wm.ourSide());
    EXPECT_EQ(LEFT, wm.theirSide());
    EXPECT_EQ(GameTime(-1, 0), wm.time());
    EXPECT_EQ(GameTime(-1, 0), wm.seeTime());
    EXPECT_EQ(128, wm.freeformAllowedCount());
    EXPECT_EQ(0, wm.freeformSendCount());
    EXPECT_EQ(std::vector<int>(1, 11), wm.playerTypeUsedCount(LEFT));
    EXPECT_EQ(std::vector<int>(1, 11), wm.playerTypeUsedCount(RIGHT));
    EXPECT_EQ(0, wm.heteroID(LEFT, 1));
    EXPECT_EQ(0, wm.heteroID(RIGHT, 11));
    EXPECT_TRUE(wm.players().empty());
    EXPECT_EQ(nullptr, wm.getPlayerNearestTo(orvik::Vector2D(0, 0)));
    EXPECT_FALSE(wm.existKickablePlayer());
    // After init(RIGHT) the opposing side is LEFT, the same as when the own side is NEUTRAL.
    wm.init(RIGHT);
    EXPECT_EQ(LEFT, wm.theirSide());
}

// An empty name is reported but still stored. A NEUTRAL side is reported and stores nothing. Each
// message starts with the "global_world_model:" prefix.
TEST_F(GlobalWorldModelTest, TeamNames) {
    GlobalWorldModel wm;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    wm.setTeamName(LEFT, "Orcas");
    wm.setTeamName(RIGHT, "");
    wm.setTeamName(NEUTRAL, "Nobody");
    const std::string err = captured.err();
    EXPECT_EQ("Orcas", wm.teamNameLeft());
    EXPECT_EQ("", wm.teamNameRight());
    EXPECT_NE(std::string::npos, err.find(" *** ERROR *** Empty team name \n"));
    EXPECT_NE(std::string::npos, err.find(" *** ERROR *** Invalid side = 0\n"));
    EXPECT_EQ(0u, err.find("global_world_model:"));
    // With our side NEUTRAL there is no own name, and the opposing name is the left one.
    EXPECT_EQ("", wm.ourTeamName());  // NEUTRAL
    EXPECT_EQ("Orcas", wm.theirTeamName());
    wm.init(RIGHT);
    wm.setTeamName(RIGHT, "Herons");
    EXPECT_EQ("Herons", wm.ourTeamName());
    EXPECT_EQ("Orcas", wm.theirTeamName());
}

// A name given to one side, by a caller or by a view, leaves the other side.
TEST_F(GlobalWorldModelTest, OneNameNeverStandsForBothSides) {
    // Giving the left side the name the right side holds clears the right name.
    WorldFeeder f(NEUTRAL);
    f.wm.setTeamName(LEFT, "Orcas");
    f.wm.setTeamName(RIGHT, "Herons");
    f.wm.setTeamName(LEFT, "Herons");
    EXPECT_EQ("Herons", f.wm.teamNameLeft());
    EXPECT_EQ("", f.wm.teamNameRight());

    f.wm.setTeamName(RIGHT, "Orcas");
    f.wm.setTeamName(LEFT, "Gulls");
    // The view's team order wins over the names set just before: Orcas, met first, becomes the
    // left team and Herons the right.
    EXPECT_EQ("", f.seeText(GameTime(0, 0),
                            "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 "
                            "0 0) ((p \"Orcas\" 1) 0 0 0 0 0 0) ((p \"Herons\" 1) 0 0 0 0 0 "
                            "0))"));
    EXPECT_EQ("Orcas", f.wm.teamNameLeft());
    EXPECT_EQ("Herons", f.wm.teamNameRight());
}

// During before_kick_off, setting a type does not count as a change. The used counts are recounted
// over every player type: ten players on type 0 and one on type 2.
TEST_F(GlobalWorldModelTest, ChangeCountsAndUsedCounts) {
    WorldFeeder f(LEFT);
    f.referee("before_kick_off", GameTime(0, 0));
    EXPECT_EQ("", f.setType(RIGHT, 3, 2));
    EXPECT_EQ(0, f.wm.playerTypeChangeCount(RIGHT));
    EXPECT_EQ(2, f.wm.heteroID(RIGHT, 3));
    std::vector<int> used(orvik::PlayerParam::i().playerTypes(), 0);
    used[0] = 10;
    used[2] = 1;
    EXPECT_EQ(used, f.wm.playerTypeUsedCount(RIGHT));

    f.referee("play_on", GameTime(1, 0));
    // During play_on each accepted change counts, even to the unknown type -1. Player 4 leaves
    // type 0's count, so it drops from 10 to 9.
    f.setType(RIGHT, 4, -1);  // unknown types are not counted as used
    EXPECT_EQ(1, f.wm.playerTypeChangeCount(RIGHT));
    EXPECT_EQ(0, f.wm.playerTypeChangeCount(LEFT));
    used[0] = 9;
    EXPECT_EQ(used, f.wm.playerTypeUsedCount(RIGHT));

    // A new before_kick_off resets the change count but keeps the type that was set.
    f.referee("before_kick_off", GameTime(2, 0));
    EXPECT_EQ(0, f.wm.playerTypeChangeCount(RIGHT));
    EXPECT_EQ(-1, f.wm.heteroID(RIGHT, 4));
}

// Valid type ids run from -1 to playerTypes() - 1, so -2 and n are both refused. Refused calls
// leave the type of player 3 and the one-entry table unchanged.
TEST_F(GlobalWorldModelTest, BadArguments) {
    WorldFeeder f(LEFT);
    EXPECT_NE(std::string::npos, f.setType(NEUTRAL, 3, 1).find(" ***ERROR*** Illegal side = 0\n"));
    EXPECT_NE(std::string::npos, f.setType(LEFT, 0, 1).find(" ***ERROR*** Illegal unum 0\n"));
    EXPECT_NE(std::string::npos, f.setType(LEFT, 12, 1).find(" ***ERROR*** Illegal unum 12\n"));
    const int n = orvik::PlayerParam::i().playerTypes();
    EXPECT_NE(std::string::npos,
              f.setType(LEFT, 3, n)
                  .find(" ***ERROR*** Illegal player type id " + std::to_string(n) + "\n"));
    EXPECT_NE(std::string::npos,
              f.setType(LEFT, 3, -2).find(" ***ERROR*** Illegal player type id -2\n"));
    EXPECT_EQ(0, f.wm.heteroID(LEFT, 3));
    EXPECT_EQ(std::vector<int>(1, 11), f.wm.playerTypeUsedCount(LEFT));

    // heteroID returns -1 for a bad side or uniform number and writes one line for each bad call,
    // so three calls give three lines.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_EQ(-1, f.wm.heteroID(NEUTRAL, 3));
    EXPECT_EQ(-1, f.wm.heteroID(LEFT, 0));
    EXPECT_EQ(-1, f.wm.heteroID(RIGHT, INT_MIN));
    const std::string err = captured.err();
    EXPECT_NE(std::string::npos, err.find(" ***ERROR*** Invalid side = 0\n"));
    EXPECT_NE(std::string::npos, err.find(" ***ERROR*** Invalid unum = 0\n"));
    EXPECT_EQ(3, std::count(err.begin(), err.end(), '\n'));
}

// After 128 sends with an allowance of 128, no freeform can be sent, whatever the play mode.
TEST_F(GlobalWorldModelTest, FreeformCount) {
    GlobalWorldModel wm;
    for (int i = 0; i < 128; ++i) {
        wm.incFreeformSendCount();
    }
    wm.updatePlayMode(mode("free_kick_l", GameTime(5, 0)), GameTime(5, 0));
    EXPECT_FALSE(wm.canSendFreeform());
    wm.updatePlayMode(mode("play_on", GameTime(5, 0)), GameTime(5, 0));
    EXPECT_FALSE(wm.canSendFreeform());

    // An allowance of -1 read from the server lets a freeform go at a free kick even though 128
    // have been sent.
    setServer("(say_coach_cnt_max -1)");
    wm.initFreeformCount();
    EXPECT_EQ(-1, wm.freeformAllowedCount());
    wm.updatePlayMode(mode("free_kick_l", GameTime(5, 0)), GameTime(5, 0));
    EXPECT_TRUE(wm.canSendFreeform());
    setServer("(say_coach_cnt_max 128)");
    wm.initFreeformCount();
    EXPECT_EQ(128, wm.freeformAllowedCount());
}

// Feeds one view per cycle from play_on at cycle 100 up to cycle 1399. The expected lists are the
// exact cycles in which freeform was allowed: 701 to 719, then 1300 to 1319.
TEST_F(GlobalWorldModelTest, FreeformWindowsDuringPlayOn) {
    WorldFeeder f(LEFT);
    f.referee("play_on", GameTime(100, 0));
    EXPECT_EQ(100, f.wm.lastPlayonStart());
    std::vector<long> open;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    for (long c = 100; c < 1400; ++c) {
        f.sensor.parse(viewText(c, {}).c_str(), 13.0, GameTime(c, 0));
        f.wm.updateAfterSeeGlobal(f.sensor, GameTime(c, 0));
        if (f.wm.canSendFreeform()) {
            open.push_back(c);
        }
    }
    captured.end();
    std::vector<long> expected;
    for (long c = 701; c <= 719; ++c) expected.push_back(c);
    for (long c = 1300; c <= 1319; ++c) expected.push_back(c);
    EXPECT_EQ(expected, open);

    // outside play-on any time will do
    f.referee("kick_in_l", GameTime(720, 0));
    // The window rule applies only during play_on. At the kick-in at cycle 720, just after the
    // first window closed, sending is allowed again.
    EXPECT_TRUE(f.wm.canSendFreeform());
}

TEST_F(GlobalWorldModelTest, FreeformServerValuesOfZeroOrLess) {
    WorldFeeder f(LEFT);
    f.referee("play_on", GameTime(0, 0));
    // A wait period of zero or less keeps every play_on cycle closed, both right after play_on and
    // 100000 cycles later.
    for (const char* pairs : {"(freeform_wait_period 0)", "(freeform_wait_period -5)"}) {
        setServer(pairs);
        for (long c : {1L, 600L, 601L, 100000L}) {
            f.see(GameTime(c, 0), {});
            EXPECT_FALSE(f.wm.canSendFreeform()) << pairs << " cycle " << c;
        }
    }
    // With a 600-cycle wait met at cycle 601, a send period of 0 still gives no window. A period
    // of 20 opens one at cycle 602, and the wait of 600 is kept from the previous call.
    setServer("(freeform_wait_period 600)(freeform_send_period 0)");
    f.see(GameTime(601, 0), {});
    EXPECT_FALSE(f.wm.canSendFreeform());
    setServer("(freeform_send_period 20)");
    f.see(GameTime(602, 0), {});
    EXPECT_TRUE(f.wm.canSendFreeform());

    // a play-on start far in the past cannot overflow the elapsed cycles
    f.referee("play_on", GameTime(LONG_MIN, 0));
    f.see(GameTime(LONG_MAX, 0), {});
    EXPECT_FALSE(f.wm.canSendFreeform());
}

// With 2 halves of 3000 cycles, before_kick_off adds say_coach_cnt_max (128) and prints a note
// only at 6000 and 12000. At 0, 3000 and 9000 it adds nothing.
TEST_F(GlobalWorldModelTest, AllowanceAtEachNewGame) {
    setServer("(nr_normal_halfs 2)(half_time 3000)");
    GlobalWorldModel wm;
    struct Case {
        long cycle;
        bool adds;
    };
    int expected = 128;
    for (const Case& c : {Case{0, false}, Case{3000, false}, Case{6000, true}, Case{9000, false},
                          Case{12000, true}}) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        wm.updatePlayMode(mode("before_kick_off", GameTime(c.cycle, 0)), GameTime(c.cycle, 0));
        const std::string err = captured.err();
        if (c.adds) {
            expected += 128;
            EXPECT_EQ("coach: [" + std::to_string(c.cycle) + ", 0] add new freeform allowed\n",
                      err);
        } else {
            EXPECT_EQ("", err) << c.cycle;
        }
        EXPECT_EQ(expected, wm.freeformAllowedCount()) << c.cycle;
    }

    // products of 0 or less never add; a product beyond the int range is still exact
    for (const char* pairs :
         {"(nr_normal_halfs 0)(half_time 3000)", "(nr_normal_halfs -2)(half_time 3000)",
          "(nr_normal_halfs 2)(half_time -3000)"}) {
        setServer(pairs);
        wm.updatePlayMode(mode("before_kick_off", GameTime(6000, 0)), GameTime(6000, 0));
        EXPECT_EQ(expected, wm.freeformAllowedCount()) << pairs;
    }
    // 4 × 2000000000 = 8000000000 is beyond int. Cycle 4000000000 is not a multiple of it and adds
    // nothing; cycle 8000000000 is a multiple and adds 128.
    setServer("(nr_normal_halfs 4)(half_time 2000000000)");
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    wm.updatePlayMode(mode("before_kick_off", GameTime(4000000000L, 0)), GameTime(4000000000L, 0));
    captured.end();
    EXPECT_EQ(expected, wm.freeformAllowedCount());
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    wm.updatePlayMode(mode("before_kick_off", GameTime(8000000000L, 0)), GameTime(8000000000L, 0));
    captured2.end();
    EXPECT_EQ(expected + 128, wm.freeformAllowedCount());

    // the allowance saturates instead of overflowing
    setServer("(nr_normal_halfs 1)(half_time 1)(say_coach_cnt_max 2000000000)");
    orvik_test::CapturedOutput captured3(orvik_test::CapturedOutput::Err);
    wm.updatePlayMode(mode("before_kick_off", GameTime(1, 0)), GameTime(1, 0));
    wm.updatePlayMode(mode("before_kick_off", GameTime(2, 0)), GameTime(2, 0));
    captured3.end();
    EXPECT_EQ(INT_MAX, wm.freeformAllowedCount());
    // Sets these three parameters to fixed values again, so later tests do not see the huge
    // allowance.
    setServer("(nr_normal_halfs 2)(half_time 300)(say_coach_cnt_max 128)");
}

// Times 0,1 and 0,2 are stopped-clock steps within cycle 0. Going back to [0, 0] is accepted
// without a warning.
TEST_F(GlobalWorldModelTest, GapWarning) {
    WorldFeeder f(LEFT);
    EXPECT_EQ("", f.see(GameTime(0, 0), {}));
    EXPECT_EQ("", f.see(GameTime(0, 1), {}));
    EXPECT_EQ("", f.see(GameTime(0, 2), {}));
    EXPECT_EQ("", f.see(GameTime(0, 0), {}));  // the clock runs again in the same cycle
    EXPECT_EQ(GameTime(0, 0), f.wm.seeTime());

    // the same time again: warned, only the time is set
    f.see(GameTime(1, 0), {{"A", 1, 0, 0, 0, nullptr}});
    // A second view at the same time is warned about and only sets the time. The player from the
    // first view stays, although this view is empty.
    const std::string err = f.see(GameTime(1, 0), {});
    EXPECT_NE(std::string::npos,
              err.find(" missed cycles? last updated time = [1, 0] current = [1, 0]\n"));
    EXPECT_EQ(0u, err.find("global_world_model "));
    EXPECT_EQ(1u, f.wm.players().size());

    // a gap of two cycles: warned and merged
    EXPECT_NE(std::string::npos,
              f.see(GameTime(3, 0), {}).find("last updated time = [1, 0] current = [3, 0]"));
    EXPECT_TRUE(f.wm.players().empty());
    EXPECT_EQ(GameTime(3, 0), f.wm.seeTime());
    EXPECT_EQ(GameTime(3, 0), f.wm.time());
}

TEST_F(GlobalWorldModelTest, MergeKeepsTypesAndCounters) {
    WorldFeeder f(LEFT);
    // "30" is a pointing direction, "t" a tackle and "goalie" marks player A 1. A is met first, so
    // it becomes the left team.
    f.see(GameTime(1, 0),
          {{"A", 1, -50, 0, 0, "goalie"}, {"A", 2, -10, 0, 0, "30"}, {"B", 2, 10, 0, 0, "t"}});
    ASSERT_EQ(3u, f.wm.players().size());
    EXPECT_EQ(2u, f.wm.playersLeft().size());
    EXPECT_EQ(1u, f.wm.playersRight().size());
    EXPECT_EQ("A", f.wm.teamNameLeft());
    EXPECT_EQ("B", f.wm.teamNameRight());
    const GlobalPlayerObject* left2 = f.wm.playersLeft()[1];
    EXPECT_EQ(1, left2->pointtoCycle());

    // order changes, the kept objects stay where they are (the first team met is the left one)
    f.see(GameTime(2, 0),
          {{"A", 2, -9, 0, 0, "40 k"}, {"A", 1, -50, 0, 0, "goalie"}, {"B", 2, 11, 0, 0, "t"}});
    ASSERT_EQ(3u, f.wm.players().size());
    EXPECT_EQ(left2, f.wm.playersLeft()[0]);
    EXPECT_EQ(2, left2->pointtoCycle());
    EXPECT_DOUBLE_EQ(40.0, left2->pointtoAngle().degree());
    EXPECT_TRUE(left2->kicked());
    EXPECT_EQ(-1, left2->type());
    EXPECT_EQ(0, f.wm.playersLeft()[1]->type());
    EXPECT_EQ(2, f.wm.playersRight()[0]->tackleCycle());
    EXPECT_DOUBLE_EQ(-9.0, f.wm.players().front().pos().x);
    EXPECT_DOUBLE_EQ(11.0, f.wm.players().back().pos().x);

    // A 2 stops pointing; B 2 leaves the field
    f.see(GameTime(3, 0), {{"A", 2, -9, 0, 0, nullptr}, {"A", 1, -50, 0, 0, "goalie"}});
    EXPECT_EQ(0, left2->pointtoCycle());
    EXPECT_FALSE(left2->kicked());
    EXPECT_TRUE(f.wm.playersRight().empty());
    EXPECT_EQ(2u, f.wm.players().size());

    // back again: a new object
    f.see(GameTime(4, 0), {{"A", 3, -1, 0, 0, nullptr}, {"B", 2, 12, 0, 0, "t"}});
    ASSERT_EQ(1u, f.wm.playersRight().size());
    EXPECT_EQ(1, f.wm.playersRight()[0]->tackleCycle());
    EXPECT_EQ(-1, f.wm.playersRight()[0]->type());
    ASSERT_EQ(1u, f.wm.playersLeft().size());
    EXPECT_EQ(3, f.wm.playersLeft()[0]->unum());

    // a view without a ball keeps the ball and empties the field
    f.see(GameTime(5, 0), {}, 3.0, 4.0);
    f.seeText(GameTime(6, 0), "(see_global 6 ((g r) 52.5 0) ((g l) -52.5 0))");
    EXPECT_DOUBLE_EQ(4.0, f.wm.ball().pos().y);
    EXPECT_TRUE(f.wm.players().empty());
}

// A is the left team. Teammates are the own side's players and opponents the other side's. When
// our side is NEUTRAL, opponents are the left players, which gives 0 mates and 1 opponent.
TEST_F(GlobalWorldModelTest, TeammatesAndOpponents) {
    for (orvik::SideID side : {LEFT, RIGHT, NEUTRAL}) {
        WorldFeeder f(side);
        f.see(GameTime(1, 0),
              {{"A", 1, 0, 0, 0, nullptr}, {"B", 1, 5, 0, 0, nullptr}, {"B", 2, 6, 0, 0, nullptr}});
        const std::size_t mates = side == LEFT ? 1 : side == RIGHT ? 2 : 0;
        EXPECT_EQ(mates, f.wm.teammates().size()) << side;
        EXPECT_EQ(side == LEFT ? 2u : 1u, f.wm.opponents().size()) << side;
    }
}

// Analysed steps with a goalie on each side: the analyzer's goalie decision (type 0) goes to
// the analysed side's table only, replacing what setPlayerType had said.
TEST_F(GlobalWorldModelTest, AnalyzerTypesGoToTheAnalysedSide) {
    // Both goalies start as type 2. Three play_on views with both on the field follow for each own
    // side.
    for (orvik::SideID side : {LEFT, RIGHT, NEUTRAL}) {
        WorldFeeder f(side);
        f.setType(LEFT, 1, 2);
        f.setType(RIGHT, 1, 2);
        f.referee("play_on", GameTime(1, 0));
        const std::vector<P> players = {{"A", 1, -50, 0, 0, "goalie"},
                                        {"B", 1, 50, 0, 0, "goalie"}};
        for (long c = 1; c <= 3; ++c) {
            f.see(GameTime(c, 0), players);
        }
        // The analysed side is the side opposite ours, and LEFT when ours is NEUTRAL. Its goalie
        // gets type 0, while the other goalie keeps type 2.
        const orvik::SideID analysed = side == LEFT ? RIGHT : LEFT;
        const orvik::SideID other = side == LEFT ? LEFT : RIGHT;
        EXPECT_EQ(0, f.wm.heteroID(analysed, 1)) << side;
        EXPECT_EQ(2, f.wm.heteroID(other, 1)) << side;
        // the recount covers the left team only when our side is RIGHT
        const orvik::SideID recounted = side == RIGHT ? LEFT : RIGHT;
        const std::vector<int>& used = f.wm.playerTypeUsedCount(recounted);
        EXPECT_EQ(recounted == analysed ? 11 : 10, used[0]) << side;
        if (side == NEUTRAL) {
            // the left table changed but its counts were not recounted
            EXPECT_EQ(1, f.wm.playerTypeUsedCount(LEFT)[2]);
        }
    }
}

// A type told for RIGHT 7 stays in place over five play_on views of that player moving. Its used
// count for type 3 stays at 1.
TEST_F(GlobalWorldModelTest, ToldTypeIsNotReplacedByTheDefaultAssumption) {
    WorldFeeder f(LEFT);
    f.setType(RIGHT, 7, 3);
    f.referee("play_on", GameTime(1, 0));
    for (long c = 1; c <= 5; ++c) {
        f.see(GameTime(c, 0), {{"B", 7, 10.0 + c, 0, 0, nullptr}});
    }
    EXPECT_EQ(3, f.wm.heteroID(RIGHT, 7));
    EXPECT_EQ(1, f.wm.playerTypeUsedCount(RIGHT)[3]);
}

// Uniform numbers 0, 99 and -5 come in through four views. 99 and -5 are reported, yet all three
// players stay in the list.
TEST_F(GlobalWorldModelTest, OutOfRangeUnumsAreNotIndexed) {
    WorldFeeder f(LEFT);
    f.referee("play_on", GameTime(1, 0));
    std::string err;
    for (long c = 1; c <= 4; ++c) {
        err += f.see(GameTime(c, 0),
                     {{"A", 0, 1, 1, 0, nullptr},
                      {"B", 99, 2, 2, 0, nullptr},
                      {"B", -5, 3, 3, (double)c, nullptr}},
                     1.5, 1.5);
    }
    EXPECT_NE(std::string::npos, err.find(" Illegal uniform number 99\n"));
    EXPECT_NE(std::string::npos, err.find(" Illegal uniform number -5\n"));
    EXPECT_EQ(3u, f.wm.players().size());
    // The kickable check must run over players with these numbers without indexing the type tables
    // by them. Its output is captured and discarded.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    f.wm.existKickablePlayer();
    captured.end();
}

TEST_F(GlobalWorldModelTest, NearestAndKickable) {
    WorldFeeder f(LEFT);
    // A 1 at x = 3 and B 1 at x = -3 are both 3 from the origin. B 2 is 200 away.
    f.see(GameTime(1, 0),
          {{"A", 1, 3, 0, 0, nullptr}, {"B", 1, -3, 0, 0, nullptr}, {"B", 2, 0, 200, 0, nullptr}},
          0.0, 0.0);
    const GlobalPlayerObject* nearest = f.wm.getPlayerNearestTo(orvik::Vector2D(0, 0));
    ASSERT_NE(nullptr, nearest);
    EXPECT_EQ(LEFT, nearest->side());  // a tie goes to the first in list order
    // Every player is about 150 or more from (0, -150), and the search returns nullptr although
    // three players exist.
    EXPECT_EQ(nullptr, f.wm.getPlayerNearestTo(orvik::Vector2D(0, -150)));
    EXPECT_FALSE(f.wm.existKickablePlayer());

    f.see(GameTime(2, 0), {{"A", 1, 1.0, 0, 0, nullptr}}, 0.0, 0.0);
    // With the ball at the origin and the default kickable reach of 1.085, a player 1.0 away can
    // kick and one 1.1 away cannot.
    EXPECT_TRUE(f.wm.existKickablePlayer());  // 1.0 < 1.085
    f.see(GameTime(3, 0), {{"A", 1, 1.1, 0, 0, nullptr}}, 0.0, 0.0);
    EXPECT_FALSE(f.wm.existKickablePlayer());
}

TEST_F(GlobalWorldModelTest, BallStatus) {
    struct Case {
        double x;
        double y;
        orvik::BallStatus status;
    };
    // The cases bracket the limits the model uses. x = 52.54 still counts as in the field. A goal
    // holds |y| up to at least 7.0 but not 7.2, and x down to -54.9 but not -56. y = 34.1 is out.
    const Case cases[] = {
        {0, 0, orvik::Ball_InField},         {52.5, 34, orvik::Ball_InField},
        {52.54, 0, orvik::Ball_InField},     {-53.0, 0, orvik::Ball_GoalL},
        {-54.9, 6.9, orvik::Ball_GoalL},     {53.0, -7.0, orvik::Ball_GoalR},
        {53.0, 7.2, orvik::Ball_OutOfField}, {0, 34.1, orvik::Ball_OutOfField},
        {-56, 0, orvik::Ball_OutOfField},
    };
    WorldFeeder f(LEFT);
    long c = 0;
    for (const Case& k : cases) {
        // Each case gets its own cycle, because a repeated time would only set the time and skip
        // the merge.
        f.see(GameTime(c++, 0), {}, k.x, k.y);
        EXPECT_EQ(k.status, f.wm.getBallStatus()) << k.x << ", " << k.y;
    }
}

TEST_F(GlobalWorldModelTest, Print) {
    WorldFeeder f(LEFT);
    // Fixes A as the left team, so the player prints as (l 3).
    f.sensor.setTeamName(LEFT, "A");
    f.see(GameTime(0, 0), {{"A", 3, 1, 2, 10, nullptr}}, 0.5, 0.25);
    std::ostringstream os;
    f.wm.print(os);
    // The expected text pins the print format: the time header, the ball's position and velocity,
    // then one line per player with side, number, position, velocity and two angles.
    EXPECT_EQ("coach world [0, 0]\nBall: (0.5, 0.25) (0, 0)\nPlayer (l 3) (1, 2) (0, 0) 10 10\n",
              os.str());
}

TEST_F(GlobalWorldModelTest, CapturedViewsMerge) {
    WorldFeeder f(LEFT);
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/see_global_22_players.txt");
    long stopped = 0;
    long last = -1;
    for (const std::string& line : lines) {
        // substr(12) skips the 12 characters of "(see_global ", so stol reads the cycle. A
        // repeated cycle raises the stopped count, so no two lines share a time.
        const long cycle = std::stol(line.substr(12));
        stopped = cycle == last ? stopped + 1 : 0;
        last = cycle;
        const std::string err = f.seeText(GameTime(cycle, stopped), line);
        EXPECT_EQ(std::string::npos, err.find("ERROR")) << line;
        ASSERT_EQ(22u, f.wm.players().size());
        EXPECT_EQ(11u, f.wm.playersLeft().size());
        EXPECT_EQ(11u, f.wm.playersRight().size());
    }
    EXPECT_EQ("Orcas", f.wm.teamNameLeft());
    EXPECT_EQ("Herons", f.wm.teamNameRight());
    EXPECT_TRUE(f.wm.playersLeft()[0]->goalie());
    EXPECT_EQ(0, f.wm.playersLeft()[0]->type());
    EXPECT_EQ(-1, f.wm.playersLeft()[1]->type());
}

// Whether a player can kick depends on that player's own type: type 2 reaches 1.285, so a
// player of it 1.2 from the ball can kick, one of the default type (1.085) cannot. A type told
// for one side or number is no other player's.
TEST_F(GlobalWorldModelTest, KickableAreaIsThePlayersOwnTypes) {
    // Three player types, with type 2 replaced by one whose kickable area the next line checks
    // against 1.285.
    orvik::PlayerParam::instance().parse("(player_param (player_types 3))", 13.0);
    orvik::PlayerTypeSet::instance().insert(orvik::PlayerType(
        ServerParam::i(), 2, 1.2, 45.0, 0.5, 5.0, 0.006, 0.3, 0.9, 0.0, 0.0, 1.0, 0.6));
    ASSERT_NEAR(1.285, orvik::PlayerTypeSet::i().get(2)->kickableArea(), 1e-9);
    struct Case {
        P near;  // 1.2 from the ball at the origin
        orvik::SideID told_side;
        int told_unum;
        int told_type;
        bool kickable;
    };
    // The ball stays at the origin and A 11 is far from it, so only the near player can be
    // kickable. The mate is 1.2 along x, the opponent 1.2 along y.
    const P near_mate{"A", 4, 1.2, 0, 0, nullptr};
    const P near_opponent{"B", 4, 0, -1.2, 0, nullptr};
    for (const Case& c :
         {Case{near_mate, LEFT, 4, 2, true}, Case{near_mate, LEFT, 4, 0, false},
          Case{near_mate, LEFT, 4, -1, false}, Case{near_mate, RIGHT, 4, 2, false},
          Case{near_mate, LEFT, 5, 2, false}, Case{near_opponent, RIGHT, 4, 2, true},
          Case{near_opponent, LEFT, 4, 2, false}}) {
        // Labels any failure with the team and the told side, number and type.
        SCOPED_TRACE(testing::Message() << c.near.team << ' ' << c.told_side << ' ' << c.told_unum
                                        << ' ' << c.told_type);
        WorldFeeder f(LEFT);
        f.sensor.setTeamName(LEFT, "A");
        // Only a type told for exactly this player's side and number, and equal to 2, lets the
        // player 1.2 away kick. Types 0 and -1 reach 1.085.
        EXPECT_EQ("", f.setType(c.told_side, c.told_unum, c.told_type));
        EXPECT_EQ("", f.see(GameTime(0, 0), {{"A", 11, -40, 30, 0, nullptr}, c.near}));
        EXPECT_EQ(c.kickable, f.wm.existKickablePlayer());
    }
}
