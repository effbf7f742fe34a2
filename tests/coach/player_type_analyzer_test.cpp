#include "orvik/coach/player_type_analyzer.h"

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cmath>
#include <iomanip>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/coach/global_visual_sensor.h"
#include "orvik/coach/global_world_model.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/player_param.h"
#include "orvik/common/player_type.h"
#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

using orvik::GameMode;
using orvik::GameTime;
using orvik::LEFT;
using orvik::RIGHT;
using orvik::Vector2D;

namespace {

// Four types: 0 (decay 0.4, kickable area 1.085), 1 (0.5, 1.085), 2 (0.5, 1.285), 3 (0.6, 1.085).
void setUpTypes() {
    orvik::PlayerParam::instance().parse("(player_param (player_types 4))", 13.0);
    const orvik::ServerParam& sp = orvik::ServerParam::i();
    const double decay[] = {0.4, 0.5, 0.5, 0.6};
    const double margin[] = {0.7, 0.7, 0.9, 0.7};
    for (int id = 1; id < 4; ++id) {
        orvik::PlayerTypeSet::instance().insert(orvik::PlayerType(
            sp, id, 1.2, 45.0, decay[id], 5.0, 0.006, 0.3, margin[id], 0.0, 0.0, 1.0, 0.6));
    }
    ASSERT_EQ(4u, orvik::PlayerTypeSet::i().playerTypeMap().size());
}

struct P {
    const char* team;
    int unum;
    double x;
    double y;
    double vx;
    double vy;
    double body;
    bool goalie;
};

struct Ball {
    double x;
    double y;
    double vx;
    double vy;
};

std::string viewText(long cycle, const Ball& b, const std::vector<P>& players) {
    std::ostringstream os;
    os.precision(17);
    os << "(see_global " << cycle << " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " << b.x << ' ' << b.y
       << ' ' << b.vx << ' ' << b.vy << ')';
    for (const P& p : players) {
        os << " ((p \"" << p.team << "\" " << p.unum << (p.goalie ? " goalie" : "") << ") " << p.x
           << ' ' << p.y << ' ' << p.vx << ' ' << p.vy << ' ' << p.body << " 0)";
    }
    os << ')';
    return os.str();
}

class PlayerTypeAnalyzerTest : public orvik_test::ServerModelTest {
  protected:
    std::unique_ptr<orvik::GlobalWorldModel> wm;
    orvik::GlobalVisualSensor sensor;
    std::string err;  // what the steps wrote to standard error

    void SetUp() override {
        ServerModelTest::SetUp();
        setUpTypes();
        freshModel();
    }

    void freshModel() {
        wm.reset(new orvik::GlobalWorldModel);
        wm->init(LEFT);
        wm->setAudioMemory(boost::shared_ptr<orvik::AudioMemory>(new orvik::AudioMemory));
    }

    void referee(const char* word, long cycle) {
        GameMode m = wm->gameMode();
        m.update(word, GameTime(cycle, 0));
        wm->updatePlayMode(m, GameTime(cycle, 0));
    }

    // A view always shows team A first, so that team B is the right (analysed) side.
    void see(long cycle, const Ball& b, std::vector<P> players, long stopped = 0) {
        if (players.empty() || std::string(players[0].team) != "A") {
            players.insert(players.begin(), P{"A", 11, -40, 30, 0, 0, 0, false});
        }
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        sensor.parse(viewText(cycle, b, players).c_str(), 13.0, GameTime(cycle, stopped));
        wm->updateAfterSeeGlobal(sensor, GameTime(cycle, stopped));
        err += captured.err();
    }

    void unknownType(int unum) { wm->setPlayerType(RIGHT, unum, -1); }

    int type(int unum) { return wm->heteroID(RIGHT, unum); }

    // Play-on from cycle 1 with a first analysable view at cycle 3 (views 1 and 2 only
    // record: the first is no single step, the second the first of a new mode).
    void startPlayOn(const Ball& b, const std::vector<P>& players) {
        referee("play_on", 1);
        see(1, b, players);
        see(2, b, players);
    }

    // Opponent 5 moved at speed 1 along x, then turns by `turn` degrees while its speed
    // decays by `decay`; analysed at cycle 4.
    void turnAndDecay(double turn, double decay, double start_body = 0.0) {
        const Ball far{-30, -30, 0, 0};
        startPlayOn(far, {{"B", 5, 10, 10, 1, 0, start_body, false}});
        see(3, far, {{"B", 5, 11, 10, 1, 0, start_body, false}});
        see(4, far, {{"B", 5, 11 + decay, 10, decay, 0, start_body + turn, false}});
    }

    // On a fresh model, unknown opponent 5 runs at speed 1 along x, then turns while its
    // speed decays to `speed` (0.6: only type 3 decays so), ending at `end` in the step
    // analysed at cycle 4 under the referee call `mode`. The ball rests at `ball` and `others`
    // stand still, B 5 coming after them in each view. Gives the type known after that step.
    int typeAfterDecayEndingAt(double end_x, double end_y, const Ball& ball,
                               const std::vector<P>& others = {}, const char* mode = "play_on",
                               double speed = 0.6) {
        freshModel();
        unknownType(5);
        referee(mode, 1);
        const double start_x = end_x - 1.0 - speed;
        const P steps[] = {{"B", 5, start_x, end_y, 1, 0, 0, false},
                           {"B", 5, start_x, end_y, 1, 0, 0, false},
                           {"B", 5, start_x + 1.0, end_y, 1, 0, 0, false},
                           {"B", 5, end_x, end_y, speed, 0, 10, false}};
        for (long cycle = 1; cycle <= 4; ++cycle) {
            std::vector<P> players = others;
            players.push_back(steps[cycle - 1]);
            see(cycle, ball, players);
        }
        return type(5);
    }

    // Where the decaying opponent 5 of typeAfterDecayEndingAt ends, with the ball far away,
    // and the type expected after that step.
    struct End {
        double x;
        double y;
        int expected;
    };

    void expectTypesAfterDecayEndingAt(const std::vector<End>& ends) {
        for (const End& e : ends) {
            SCOPED_TRACE(testing::Message() << e.x << ", " << e.y);
            EXPECT_EQ(e.expected, typeAfterDecayEndingAt(e.x, e.y, Ball{-30, -30, 0, 0}));
        }
    }

    // On a fresh model, unknown opponent 5 stands still at `opponent` (untouched by the decay
    // check) while the ball moves from (10, -10) at velocity (1, 0) from cycle 3; at cycle 4 it
    // is at the free-motion prediction plus `dpos`, its velocity at the prediction plus `dvel`.
    // A deviation read as a kick blames the only candidate, opponent 5.
    int typeAfterBallStep(const Vector2D& opponent, const Vector2D& dpos, const Vector2D& dvel,
                          const std::vector<P>& others = {}) {
        freshModel();
        unknownType(5);
        referee("play_on", 1);
        const P stand{"B", 5, opponent.x, opponent.y, 0, 0, 0, false};
        std::vector<P> players = others;
        players.push_back(stand);
        const double decay = orvik::ServerParam::i().ballDecay();
        const Ball far{-30, -30, 0, 0};
        see(1, far, players);
        see(2, far, players);
        see(3, Ball{10, -10, 1, 0}, players);
        see(4, Ball{11 + dpos.x, -10 + dpos.y, decay + dvel.x, dvel.y}, players);
        return type(5);
    }
};

}  // namespace

TEST_F(PlayerTypeAnalyzerTest, DefaultAssumedUntilAChangeNotice) {
    const Ball far{-30, -30, 0, 0};
    startPlayOn(far, {{"B", 5, 10, 10, 1, 0, 0, false}});
    EXPECT_EQ(0, type(5));
    unknownType(5);
    EXPECT_EQ(-1, type(5));
    EXPECT_EQ(1, wm->playerTypeChangeCount(RIGHT));
}

TEST_F(PlayerTypeAnalyzerTest, NarrowsScriptedMotionDownToOneType) {
    unknownType(5);
    const Ball ball{12.7, 10, 0, 0};
    const std::vector<P> start = {{"A", 9, -20, 0, 0, 0, 0, false},
                                  {"B", 5, 10, 10, 1, 0, 0, false}};
    startPlayOn(ball, start);
    see(3, ball, {{"A", 9, -20, 0, 0, 0, 0, false}, {"B", 5, 11, 10, 1, 0, 0, false}});
    EXPECT_EQ(-1, type(5));

    // turned, speed decays by 0.5: types 0 and 3 are ruled out, 1 and 2 remain
    see(4, ball, {{"A", 9, -20, 0, 0, 0, 0, false}, {"B", 5, 11.5, 10, 0.5, 0, 10, false}});
    EXPECT_EQ(-1, type(5));

    // the ball is kicked from 1.2 away by the only candidate: type 1 (1.085) could not
    see(5, Ball{14.7, 10, 1.8, 0},
        {{"A", 9, -20, 0, 0, 0, 0, false}, {"B", 5, 11.75, 10, 0.25, 0, 10, false}});
    EXPECT_EQ(2, type(5));
    EXPECT_EQ(1, wm->playerTypeUsedCount(RIGHT)[2]);
    EXPECT_EQ(std::string::npos, err.find("ERROR"));

    // a decided type stays until the next change notice
    see(6, Ball{16.4, 10, 1.7, 0},
        {{"A", 9, -20, 0, 0, 0, 0, false}, {"B", 5, 11.9, 10, 0.1, 0, 50, false}});
    EXPECT_EQ(2, type(5));
    unknownType(5);
    EXPECT_EQ(-1, type(5));
    see(7, Ball{18.0, 10, 1.6, 0},
        {{"A", 9, -20, 0, 0, 0, 0, false}, {"B", 5, 12.0, 10, 0.1, 0, 50, false}});
    EXPECT_EQ(-1, type(5));
}

TEST_F(PlayerTypeAnalyzerTest, KickByATeammateRulesNothingOut) {
    unknownType(5);
    const Ball ball{12.7, 10, 0, 0};
    startPlayOn(ball, {{"A", 9, 12.7, 11.2, 0, 0, 0, false}, {"B", 5, 10, 10, 1, 0, 0, false}});
    see(3, ball, {{"A", 9, 12.7, 11.2, 0, 0, 0, false}, {"B", 5, 11, 10, 1, 0, 0, false}});
    see(4, ball, {{"A", 9, 12.7, 11.2, 0, 0, 0, false}, {"B", 5, 11.5, 10, 0.5, 0, 10, false}});
    // two candidates (A 9 and B 5): nobody is blamed
    see(5, Ball{14.7, 10, 1.8, 0},
        {{"A", 9, 12.7, 11.2, 0, 0, 0, false}, {"B", 5, 11.75, 10, 0.25, 0, 10, false}});
    EXPECT_EQ(-1, type(5));
}

TEST_F(PlayerTypeAnalyzerTest, SingleTeammateCandidate) {
    unknownType(5);
    const Ball ball{0, 0, 0, 0};
    // the opponent turned this step, so only the teammate is a candidate
    startPlayOn(ball, {{"A", 9, 1.2, 0, 0, 0, 0, false}, {"B", 5, -1.0, 0.5, 0, 0, 0, false}});
    see(3, ball, {{"A", 9, 1.2, 0, 0, 0, 0, false}, {"B", 5, -1.0, 0.5, 0, 0, 0, false}});
    see(4, Ball{2, 0, 1.8, 0},
        {{"A", 9, 1.2, 0, 0, 0, 0, false}, {"B", 5, -1.0, 0.5, 0, 0, 90, false}});
    EXPECT_EQ(-1, type(5));
}

TEST_F(PlayerTypeAnalyzerTest, TurnThreshold) {
    struct Case {
        double turn;
        double start;
        int expected;
    };
    for (const Case& c : {Case{0.4, 0.0, -1}, Case{0.6, 0.0, 3}, Case{-358.0, 179.0, 3}}) {
        SCOPED_TRACE(c.turn);
        freshModel();
        unknownType(5);
        turnAndDecay(c.turn, 0.6, c.start);
        EXPECT_EQ(c.expected, type(5));
    }
}

TEST_F(PlayerTypeAnalyzerTest, AllRuledOutStartsAfresh) {
    unknownType(5);
    turnAndDecay(10, 0.9);  // no type decays this slowly
    EXPECT_EQ(-1, type(5));
    const Ball far{-30, -30, 0, 0};
    // the flags were cleared: a decay of 0.6 now decides type 3
    see(5, far, {{"B", 5, 11.9 + 0.54, 10, 0.54, 0, 20, false}});
    EXPECT_EQ(3, type(5));
}

TEST_F(PlayerTypeAnalyzerTest, OnlyConsecutiveStepsAreAnalysed) {
    const Ball far{-30, -30, 0, 0};
    const std::vector<P> goalie = {{"B", 1, 50, 0, 0, 0, 0, true}};
    referee("play_on", 8);
    see(8, far, goalie);
    see(9, far, goalie);  // the first step in play-on
    unknownType(1);
    see(10, far, goalie);
    EXPECT_EQ(0, type(1));  // analysed: a goalie is type 0
    unknownType(1);
    see(12, far, goalie);
    EXPECT_EQ(-1, type(1));
    see(13, far, goalie);
    EXPECT_EQ(0, type(1));
    // a stopped step counts as one step too
    unknownType(1);
    see(13, far, goalie, 1);
    EXPECT_EQ(0, type(1));
}

TEST_F(PlayerTypeAnalyzerTest, FirstStepOfANewModeIsNotAnalysed) {
    const Ball far{-30, -30, 0, 0};
    const std::vector<P> goalie = {{"B", 1, 50, 0, 0, 0, 0, true}};
    startPlayOn(far, goalie);
    long c = 3;
    for (const char* word : {"kick_in_l", "kick_in_r", "corner_kick_r", "goal_kick_l"}) {
        SCOPED_TRACE(word);
        referee(word, c);
        unknownType(1);
        see(c++, far, goalie);
        EXPECT_EQ(-1, type(1));
        see(c++, far, goalie);
        EXPECT_EQ(0, type(1));
    }
    // modes that are never analysed
    for (const char* word : {"kick_off_l", "offside_r", "before_kick_off"}) {
        SCOPED_TRACE(word);
        referee(word, c);
        unknownType(1);
        see(c++, far, goalie);
        see(c++, far, goalie);
        EXPECT_EQ(-1, type(1));
    }
}

TEST_F(PlayerTypeAnalyzerTest, GoalieIsAlwaysTypeZero) {
    unknownType(1);
    const Ball far{-30, -30, 0, 0};
    startPlayOn(far, {{"B", 1, 10, 10, 1, 0, 0, true}});
    see(3, far, {{"B", 1, 11, 10, 1, 0, 0, true}});
    see(4, far, {{"B", 1, 11.9, 10, 0.9, 0, 10, true}});  // every type ruled out
    EXPECT_EQ(0, type(1));
}

TEST_F(PlayerTypeAnalyzerTest, RefereeMayHaveMovedDuringOurFreeKick) {
    for (double dist : {11.9, 12.1}) {
        SCOPED_TRACE(dist);
        freshModel();
        unknownType(5);
        const Ball ball{11.6 + dist, 10, 0, 0};
        referee("free_kick_l", 1);
        see(1, ball, {{"B", 5, 10, 10, 1, 0, 0, false}});
        see(2, ball, {{"B", 5, 10, 10, 1, 0, 0, false}});
        see(3, ball, {{"B", 5, 11, 10, 1, 0, 0, false}});
        see(4, ball, {{"B", 5, 11.6, 10, 0.6, 0, 10, false}});
        EXPECT_EQ(dist < 12.0 ? -1 : 3, type(5));
    }
}

TEST_F(PlayerTypeAnalyzerTest, StillPlayersAreNotTestedForDecay) {
    // moved less than 0.01
    unknownType(5);
    const Ball far{-30, -30, 0, 0};
    startPlayOn(far, {{"B", 5, 10, 10, 1, 0, 0, false}});
    see(3, far, {{"B", 5, 10, 10, 1, 0, 0, false}});
    see(4, far, {{"B", 5, 10.005, 10, 0.6, 0, 10, false}});  // would decide type 3
    EXPECT_EQ(-1, type(5));
    // previous speed too small for the noise
    see(5, far, {{"B", 5, 11, 10, 0.0001, 0, 10, false}});
    see(6, far, {{"B", 5, 12, 10, 0.00006, 0, 20, false}});  // would decide type 3
    EXPECT_EQ(-1, type(5));
    // the same motion at a measurable speed decides it
    see(7, far, {{"B", 5, 13, 10, 1, 0, 20, false}});
    see(8, far, {{"B", 5, 13.6, 10, 0.6, 0, 30, false}});
    EXPECT_EQ(3, type(5));
}

TEST_F(PlayerTypeAnalyzerTest, CollisionsExcludeTheDecayCheck) {
    unknownType(5);
    const Ball far{-30, -30, 0, 0};
    // opponent 6 is within 2 x player size + 0.02 of opponent 5 after the step
    startPlayOn(far, {{"B", 5, 10, 10, 1, 0, 0, false}, {"B", 6, 11.6, 10.5, 0, 0, 0, false}});
    see(3, far, {{"B", 5, 11, 10, 1, 0, 0, false}, {"B", 6, 11.6, 10.5, 0, 0, 0, false}});
    see(4, far, {{"B", 5, 11.6, 10, 0.6, 0, 10, false}, {"B", 6, 11.6, 10.5, 0, 0, 0, false}});
    EXPECT_EQ(-1, type(5));
}

TEST_F(PlayerTypeAnalyzerTest, BadUniformNumbers) {
    orvik::PlayerTypeAnalyzer analyzer(*wm);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    analyzer.reset(0);
    EXPECT_EQ(-1, analyzer.heteroID(12));
    EXPECT_EQ(0, analyzer.heteroID(11));
    const std::string out = captured.err();
    EXPECT_NE(std::string::npos, out.find("player_type_analyzer "));
    EXPECT_NE(std::string::npos, out.find(" Illegal unum = 0\n"));
    EXPECT_NE(std::string::npos, out.find("PlayerTypeAnalyzer::heteroID() Illegal unum 12\n"));

    // out-of-range numbers in analysed views are reported and never indexed
    const Ball ball{0, 0, 0, 0};
    const std::vector<P> players = {{"A", 0, 0.2, 0, 0, 0, 0, false},
                                    {"A", 12, 0.2, 0.1, 0, 0, 0, false},
                                    {"B", 99, 0.3, 0, 1, 0, 0, false},
                                    {"B", -1, 0.3, 0.1, 1, 0, 0, false},
                                    {"B", 99, 0.3, 0.2, 1, 0, 0, false}};
    startPlayOn(ball, players);
    for (long c = 3; c < 6; ++c) {
        std::vector<P> moved = players;
        for (P& p : moved) {
            p.body += c;
        }
        see(c, Ball{static_cast<double>(c), 0, 1, 0}, moved);
    }
    EXPECT_NE(std::string::npos, err.find(" Illegal uniform number 99\n"));
    EXPECT_NE(std::string::npos, err.find(" Illegal uniform number -1\n"));
}

// The rules of the analyzer, each at positions just inside and just outside its limits with the
// server's default parameters: a limit moved by a small amount fails a case.

TEST_F(PlayerTypeAnalyzerTest, OutOfFieldRule) {
    // |x| > 52.5 + 3 or |y| > 34 + 3: the referee may have moved the player
    expectTypesAfterDecayEndingAt({{55.49, 20, 3},
                                   {55.51, 20, -1},
                                   {-55.49, 20, 3},
                                   {-55.51, 20, -1},
                                   {10, 36.99, 3},
                                   {10, 37.01, -1},
                                   {10, -36.99, 3},
                                   {10, -37.01, -1}});
}

TEST_F(PlayerTypeAnalyzerTest, GoalKickPenaltyAreaRule) {
    // During our goal kick: |x| > 52.5 - 16.5 - 2 = 34 and |y| < 40.32 / 2 + 2 = 22.16
    struct Case {
        const char* mode;
        double x;
        double y;
        int expected;
    };
    const Ball far{-30, -30, 0, 0};  // more than 12 from every position
    for (const Case& c : {Case{"goal_kick_l", -34.01, 10, -1}, Case{"goal_kick_l", -33.99, 10, 3},
                          Case{"goal_kick_l", 34.01, -10, -1}, Case{"goal_kick_l", 33.99, -10, 3},
                          Case{"goal_kick_l", -40, 22.15, -1}, Case{"goal_kick_l", -40, 22.17, 3},
                          Case{"goal_kick_l", 40, -22.15, -1}, Case{"goal_kick_l", 40, -22.17, 3},
                          // only our own goal kick
                          Case{"goal_kick_r", -34.01, 10, 3}, Case{"play_on", -34.01, 10, 3},
                          Case{"free_kick_l", -34.01, 10, 3}}) {
        SCOPED_TRACE(testing::Message() << c.mode << ' ' << c.x << ", " << c.y);
        EXPECT_EQ(c.expected, typeAfterDecayEndingAt(c.x, c.y, far, {}, c.mode));
    }
}

TEST_F(PlayerTypeAnalyzerTest, BallContactRule) {
    // closer than player size + ball size + 0.02 = 0.405 to the ball: may have collided
    struct Case {
        double dx;
        double dy;
        int expected;
    };
    const double diag = 1.0 / std::sqrt(2.0);
    for (const Case& c :
         {Case{0, 0.404, -1}, Case{0, 0.406, 3}, Case{0, -0.404, -1},
          Case{0.404 * diag, -0.404 * diag, -1}, Case{0.406 * diag, 0.406 * diag, 3},
          Case{0.404, 0, -1}, Case{0.406, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        EXPECT_EQ(c.expected, typeAfterDecayEndingAt(10, 10, Ball{10 + c.dx, 10 + c.dy, 0, 0}));
    }
}

TEST_F(PlayerTypeAnalyzerTest, PlayerContactRule) {
    // closer than 2 x player size + 0.02 = 0.62 to another player of either team
    struct Case {
        P other;
        int expected;
    };
    const Ball far{-30, -30, 0, 0};
    for (const Case& c : {Case{{"A", 9, 10, 10.619, 0, 0, 0, false}, -1},
                          Case{{"A", 9, 10, 10.621, 0, 0, 0, false}, 3},
                          Case{{"A", 9, 9.381, 10, 0, 0, 0, false}, -1},
                          Case{{"A", 9, 9.379, 10, 0, 0, 0, false}, 3},
                          // an opponent before B 5 in the view flags it as the later one
                          Case{{"B", 6, 10, 9.381, 0, 0, 0, false}, -1},
                          Case{{"B", 6, 10, 9.379, 0, 0, 0, false}, 3}}) {
        SCOPED_TRACE(testing::Message() << c.other.team << ' ' << c.other.x << ", " << c.other.y);
        EXPECT_EQ(c.expected, typeAfterDecayEndingAt(10, 10, far, {c.other}));
    }
    // an opponent after B 5 in the view
    for (const Case& c : {Case{{"B", 6, 10.619, 10, 0, 0, 0, false}, -1},
                          Case{{"B", 6, 10.621, 10, 0, 0, 0, false}, 3}}) {
        SCOPED_TRACE(testing::Message() << "after: " << c.other.x);
        freshModel();
        unknownType(5);
        referee("play_on", 1);
        see(1, far, {{"B", 5, 8.4, 10, 1, 0, 0, false}, c.other});
        see(2, far, {{"B", 5, 8.4, 10, 1, 0, 0, false}, c.other});
        see(3, far, {{"B", 5, 9.4, 10, 1, 0, 0, false}, c.other});
        see(4, far, {{"B", 5, 10, 10, 0.6, 0, 10, false}, c.other});
        EXPECT_EQ(c.expected, type(5));
    }
}

TEST_F(PlayerTypeAnalyzerTest, GoalPostRule) {
    // (|x|, |y|) closer than player size + post radius + 2 = 2.36 to the post at
    // (52.5 - 0.06, 14.02 / 2 + 0.06)
    const double px = 52.44;
    const double py = 7.07;
    expectTypesAfterDecayEndingAt({{px, py + 2.359, -1},
                                   {px, py + 2.361, 3},
                                   {-px, -(py + 2.359), -1},
                                   {-px, -(py + 2.361), 3},
                                   {px - 2.359, py, -1},
                                   {px - 2.361, py, 3},
                                   {-(px - 2.359), py, -1},
                                   {-(px - 2.361), -py, 3}});
}

TEST_F(PlayerTypeAnalyzerTest, DecayToleranceRule) {
    // type 3 (decay 0.6) keeps a speed within player_rand (0.05) x the previous speed of 0.6,
    // measured before the decay: 0.6 +- 0.03; beyond it every type is ruled out. The bound on
    // (speed - 0.6) / 0.6 is the noise 0.05 and a slack of 1e-7: 5e-8 beyond it is still kept,
    // 5e-7 beyond it is not.
    struct Case {
        double speed;
        int expected;
    };
    const Ball far{-30, -30, 0, 0};
    for (const Case& c :
         {Case{0.6294, 3}, Case{0.6306, -1}, Case{0.5706, 3}, Case{0.5694, -1},
          Case{0.6 + 0.6 * (0.05 + 5e-8), 3}, Case{0.6 + 0.6 * (0.05 + 5e-7), -1},
          Case{0.6 - 0.6 * (0.05 + 5e-8), 3}, Case{0.6 - 0.6 * (0.05 + 5e-7), -1}}) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.speed);
        EXPECT_EQ(c.expected, typeAfterDecayEndingAt(10, 10, far, {}, "play_on", c.speed));
    }
}

TEST_F(PlayerTypeAnalyzerTest, KickToleranceRule) {
    // The ball moving freely deviates from its prediction by at most ball_rand (0.05) x its
    // speed (1), its velocity by that times ball_decay (0.047); only a larger deviation is a
    // kick, here blamed on opponent 5 at 1.2 from the ball: only type 2 reaches that far.
    struct Case {
        Vector2D dpos;
        Vector2D dvel;
        int expected;
    };
    const Vector2D opponent(10, -8.8);
    for (const Case& c :
         {Case{{0, 0}, {0, 0}, -1}, Case{{0.049, 0}, {0, 0}, -1}, Case{{0.051, 0}, {0, 0}, 2},
          Case{{-0.049, 0}, {0, 0}, -1}, Case{{-0.051, 0}, {0, 0}, 2}, Case{{0, 0.049}, {0, 0}, -1},
          Case{{0, -0.051}, {0, 0}, 2}, Case{{0.049, -0.049}, {0.046, -0.046}, -1},
          Case{{0, 0}, {0.048, 0}, 2}, Case{{0, 0}, {-0.048, 0}, 2}, Case{{0, 0}, {0, 0.046}, -1},
          Case{{0, 0}, {0, -0.048}, 2}}) {
        SCOPED_TRACE(testing::Message() << c.dpos << ' ' << c.dvel);
        EXPECT_EQ(c.expected, typeAfterBallStep(opponent, c.dpos, c.dvel));
    }
}

TEST_F(PlayerTypeAnalyzerTest, KickReachRule) {
    // A kick rules out the types whose kickable area (1.085 for types 0, 1, 3) + 0.001 is
    // shorter than the candidate's distance; candidates are the players within the largest
    // kickable area of all types (1.285) that did not turn.
    struct Case {
        double dist;
        int expected;
    };
    const Vector2D kicked(0.5, 0);
    for (const Case& c : {Case{1.0856, -1}, Case{1.0864, 2}, Case{1.2849, 2}, Case{1.2851, -1}}) {
        SCOPED_TRACE(c.dist);
        EXPECT_EQ(c.expected, typeAfterBallStep(Vector2D(10, -10 + c.dist), kicked, Vector2D()));
    }
    // a second candidate, even far from the ball, blames nobody
    EXPECT_EQ(-1, typeAfterBallStep(Vector2D(10, -8.8), kicked, Vector2D(),
                                    {{"A", 9, 10, -11.28, 0, 0, 0, false}}));
}

// Unreadable numbers in a view never rule a type out: a player whose position cannot be read
// may be touching the ball or be the kicker, and a ball that cannot be read was not seen kicked.
TEST_F(PlayerTypeAnalyzerTest, UnreadableNumbersRuleNothingOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Vector2D kicked(0.5, 0);
    // a second candidate that cannot be placed
    EXPECT_EQ(-1, typeAfterBallStep(Vector2D(10, -8.8), kicked, Vector2D(),
                                    {{"B", 6, nan, nan, 0, 0, 0, false}}));
    // the ball after the step cannot be placed
    EXPECT_EQ(-1, typeAfterBallStep(Vector2D(10, -8.8), Vector2D(nan, 0), Vector2D()));
    EXPECT_EQ(-1, typeAfterBallStep(Vector2D(10, -8.8), Vector2D(), Vector2D(0, nan)));
    // the decaying player itself cannot be placed: it may have collided
    EXPECT_EQ(-1, typeAfterDecayEndingAt(nan, 10, Ball{-30, -30, 0, 0}));
    EXPECT_EQ(-1, typeAfterDecayEndingAt(10, nan, Ball{-30, -30, 0, 0}));
    // a neighbour that cannot be placed
    EXPECT_EQ(-1, typeAfterDecayEndingAt(10, 10, Ball{-30, -30, 0, 0},
                                         {{"A", 9, nan, 10, 0, 0, 0, false}}));
    EXPECT_EQ(-1, typeAfterDecayEndingAt(10, 10, Ball{nan, 10, 0, 0}));
    // the same steps with readable numbers decide
    EXPECT_EQ(2, typeAfterBallStep(Vector2D(10, -8.8), kicked, Vector2D()));
    EXPECT_EQ(3, typeAfterDecayEndingAt(10, 10, Ball{-30, -30, 0, 0}));
}

// A player who turned in the step is no kick candidate: a teammate turning next to the ball
// leaves the opponent 1.2 from it the only candidate, and only type 2 reaches that far. Without
// the turn both are candidates and nobody is blamed.
TEST_F(PlayerTypeAnalyzerTest, TurningTeammateIsNoKickCandidate) {
    const double decay = orvik::ServerParam::i().ballDecay();
    for (double turn : {0.0, 90.0}) {
        SCOPED_TRACE(turn);
        freshModel();
        unknownType(5);
        referee("play_on", 1);
        const P mate{"A", 9, 10, -11, 0, 0, 0, false};  // 1.0 from the ball
        const P turned{"A", 9, 10, -11, 0, 0, turn, false};
        const P opponent{"B", 5, 10, -8.8, 0, 0, 0, false};
        const Ball far{-30, -30, 0, 0};
        see(1, far, {mate, opponent});
        see(2, far, {mate, opponent});
        see(3, Ball{10, -10, 1, 0}, {mate, opponent});
        see(4, Ball{11.5, -10, decay, 0}, {turned, opponent});  // kicked: 0.5 beyond free motion
        EXPECT_EQ(turn == 0.0 ? -1 : 2, type(5));
    }
}

// "(change_player_type 5 -1)" marks our own number 5 unknown: the opponent with that number
// keeps its type and its analysis. Only the opponent's own notice starts that afresh.
TEST_F(PlayerTypeAnalyzerTest, OurUnknownTypeLeavesTheOpponentAlone) {
    unknownType(5);
    const Ball ball{12.7, 10, 0, 0};
    const P mate{"A", 9, -20, 0, 0, 0, 0, false};
    startPlayOn(ball, {mate, {"B", 5, 10, 10, 1, 0, 0, false}});
    see(3, ball, {mate, {"B", 5, 11, 10, 1, 0, 0, false}});
    see(4, ball, {mate, {"B", 5, 11.5, 10, 0.5, 0, 10, false}});
    see(5, Ball{14.7, 10, 1.8, 0}, {mate, {"B", 5, 11.75, 10, 0.25, 0, 10, false}});
    ASSERT_EQ(2, type(5));

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    wm->setPlayerType(LEFT, 5, -1);
    EXPECT_EQ("", captured.err());
    EXPECT_EQ(-1, wm->heteroID(LEFT, 5));
    EXPECT_EQ(2, type(5));
    EXPECT_EQ(1, wm->playerTypeUsedCount(RIGHT)[2]);

    // a decay of 0.6 that only type 3 shows: the decided type stays
    const double decay = orvik::ServerParam::i().ballDecay();
    see(6, Ball{16.5, 10, 1.8 * decay, 0}, {mate, {"B", 5, 11.9, 10, 0.15, 0, 20, false}});
    EXPECT_EQ(2, type(5));

    // whereas after their notice the same motion decides type 3
    unknownType(5);
    see(7, Ball{-30, -30, 0, 0}, {mate, {"B", 5, 11.99, 10, 0.09, 0, 30, false}});
    EXPECT_EQ(3, type(5));
    EXPECT_EQ(std::string::npos, err.find("ERROR"));
}
