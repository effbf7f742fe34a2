/*
 * Tests GameMode, which turns a referee play-mode word into a type, a side, a server play-mode
 * number, a game time and the two scores. kWords lists each plain word with its expected mapping.
 * The other tests cover goal words that carry a score, words that are rejected and leave the state
 * alone, the goalie-catch rule within one time step, the mode predicates and the printed text.
 * Each case starts from a fresh GameMode, calls update with a word and a time, then reads the
 * accessors or the output of print.
 */
#include "orvik/game_mode.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using orvik::GameMode;
using orvik::GameTime;
using orvik::LEFT;
using orvik::NEUTRAL;
using orvik::PlayMode;
using orvik::RIGHT;
using orvik::SideID;

namespace {

// Returns what print writes, as a string to compare against.
std::string printed(const GameMode& m) {
    std::ostringstream os;
    m.print(os);
    return os.str();
}

// One expected result of update for a single referee word.
struct WordCase {
    const char* word;
    GameMode::Type type;
    SideID side;
    // PM_MAX marks words with no server play-mode number: time_extended, penalty_onfield,
    // penalty_foul and goalie_catch_ball.
    PlayMode play_mode;
};

// Every word the referee table knows, with the server play-mode number it maps to.
const WordCase kWords[] = {
    {"before_kick_off", GameMode::BeforeKickOff, NEUTRAL, orvik::PM_BeforeKickOff},
    {"time_over", GameMode::TimeOver, NEUTRAL, orvik::PM_TimeOver},
    {"play_on", GameMode::PlayOn, NEUTRAL, orvik::PM_PlayOn},
    {"drop_ball", GameMode::PlayOn, NEUTRAL, orvik::PM_PlayOn},
    {"half_time", GameMode::FirstHalfOver, NEUTRAL, orvik::PM_FirstHalfOver},
    {"time_extended", GameMode::ExtendHalf, NEUTRAL, orvik::PM_MAX},
    {"time_up_without_a_team", GameMode::TimeOver, NEUTRAL, orvik::PM_TimeOver},
    {"time_up", GameMode::TimeOver, NEUTRAL, orvik::PM_TimeOver},
    {"penalty_winner_l", GameMode::TimeOver, NEUTRAL, orvik::PM_TimeOver},
    {"penalty_winner_r", GameMode::TimeOver, NEUTRAL, orvik::PM_TimeOver},
    {"penalty_draw", GameMode::TimeOver, NEUTRAL, orvik::PM_TimeOver},
    {"kick_off_l", GameMode::KickOff_, LEFT, orvik::PM_KickOff_Left},
    {"kick_off_r", GameMode::KickOff_, RIGHT, orvik::PM_KickOff_Right},
    {"kick_in_l", GameMode::KickIn_, LEFT, orvik::PM_KickIn_Left},
    {"kick_in_r", GameMode::KickIn_, RIGHT, orvik::PM_KickIn_Right},
    {"free_kick_l", GameMode::FreeKick_, LEFT, orvik::PM_FreeKick_Left},
    {"free_kick_r", GameMode::FreeKick_, RIGHT, orvik::PM_FreeKick_Right},
    {"corner_kick_l", GameMode::CornerKick_, LEFT, orvik::PM_CornerKick_Left},
    {"corner_kick_r", GameMode::CornerKick_, RIGHT, orvik::PM_CornerKick_Right},
    {"goal_kick_l", GameMode::GoalKick_, LEFT, orvik::PM_GoalKick_Left},
    {"goal_kick_r", GameMode::GoalKick_, RIGHT, orvik::PM_GoalKick_Right},
    {"offside_l", GameMode::OffSide_, LEFT, orvik::PM_OffSide_Left},
    {"offside_r", GameMode::OffSide_, RIGHT, orvik::PM_OffSide_Right},
    {"back_pass_l", GameMode::BackPass_, LEFT, orvik::PM_Back_Pass_Left},
    {"back_pass_r", GameMode::BackPass_, RIGHT, orvik::PM_Back_Pass_Right},
    {"free_kick_fault_l", GameMode::FreeKickFault_, LEFT, orvik::PM_Free_Kick_Fault_Left},
    {"free_kick_fault_r", GameMode::FreeKickFault_, RIGHT, orvik::PM_Free_Kick_Fault_Right},
    {"catch_fault_l", GameMode::CatchFault_, LEFT, orvik::PM_CatchFault_Left},
    {"catch_fault_r", GameMode::CatchFault_, RIGHT, orvik::PM_CatchFault_Right},
    {"indirect_free_kick_l", GameMode::IndFreeKick_, LEFT, orvik::PM_IndFreeKick_Left},
    {"indirect_free_kick_r", GameMode::IndFreeKick_, RIGHT, orvik::PM_IndFreeKick_Right},
    {"penalty_setup_l", GameMode::PenaltySetup_, LEFT, orvik::PM_PenaltySetup_Left},
    {"penalty_setup_r", GameMode::PenaltySetup_, RIGHT, orvik::PM_PenaltySetup_Right},
    {"penalty_ready_l", GameMode::PenaltyReady_, LEFT, orvik::PM_PenaltyReady_Left},
    {"penalty_ready_r", GameMode::PenaltyReady_, RIGHT, orvik::PM_PenaltyReady_Right},
    {"penalty_taken_l", GameMode::PenaltyTaken_, LEFT, orvik::PM_PenaltyTaken_Left},
    {"penalty_taken_r", GameMode::PenaltyTaken_, RIGHT, orvik::PM_PenaltyTaken_Right},
    {"penalty_miss_l", GameMode::PenaltyMiss_, LEFT, orvik::PM_PenaltyMiss_Left},
    {"penalty_miss_r", GameMode::PenaltyMiss_, RIGHT, orvik::PM_PenaltyMiss_Right},
    {"penalty_score_l", GameMode::PenaltyScore_, LEFT, orvik::PM_PenaltyScore_Left},
    {"penalty_score_r", GameMode::PenaltyScore_, RIGHT, orvik::PM_PenaltyScore_Right},
    {"penalty_onfield_l", GameMode::PenaltyOnfield_, LEFT, orvik::PM_MAX},
    {"penalty_onfield_r", GameMode::PenaltyOnfield_, RIGHT, orvik::PM_MAX},
    {"penalty_foul_l", GameMode::PenaltyFoul_, LEFT, orvik::PM_MAX},
    {"penalty_foul_r", GameMode::PenaltyFoul_, RIGHT, orvik::PM_MAX},
    {"goalie_catch_ball_l", GameMode::GoalieCatch_, LEFT, orvik::PM_MAX},
    {"goalie_catch_ball_r", GameMode::GoalieCatch_, RIGHT, orvik::PM_MAX},
    // A foul by one side is a free kick for the other.
    {"foul_l", GameMode::FreeKick_, RIGHT, orvik::PM_FreeKick_Right},
    {"foul_r", GameMode::FreeKick_, LEFT, orvik::PM_FreeKick_Left},
};

}  // namespace

TEST(GameMode, InitialState) {
    GameMode m;
    EXPECT_EQ(m.time(), GameTime(-1, 0));
    EXPECT_EQ(m.type(), GameMode::BeforeKickOff);
    EXPECT_EQ(m.side(), NEUTRAL);
    EXPECT_EQ(m.scoreLeft(), 0);
    EXPECT_EQ(m.scoreRight(), 0);
    // The printout is "[cycle, stopped] word side". A fresh mode sits at time -1 in
    // before_kick_off.
    EXPECT_EQ(printed(m), "[-1, 0] before_kick_off Neutral\n");
}

TEST(GameMode, RefereeWordTable) {
    // Pins the row count at 49, so a row added to or dropped from kWords shows up here.
    EXPECT_EQ(sizeof(kWords) / sizeof(kWords[0]), 49u);
    for (const WordCase& c : kWords) {
        GameMode m;
        const GameTime t(10, 2);
        // Every listed word must be accepted, take the given time and leave both scores at zero.
        ASSERT_TRUE(m.update(c.word, t)) << c.word;
        EXPECT_EQ(m.type(), c.type) << c.word;
        EXPECT_EQ(m.side(), c.side) << c.word;
        EXPECT_EQ(m.getServerPlayMode(), c.play_mode) << c.word;
        EXPECT_EQ(m.time(), t) << c.word;
        EXPECT_EQ(m.scoreLeft(), 0) << c.word;
        EXPECT_EQ(m.scoreRight(), 0) << c.word;
        // No plain word yields PM_Drop_Ball. Even "drop_ball" maps to PlayOn.
        EXPECT_NE(m.getServerPlayMode(), orvik::PM_Drop_Ball) << c.word;
    }
}

// A goal word sets the named side's score from the text after its seventh character. "goal_l_7x"
// gives 7 because trailing text is dropped. "goal_lx5" gives 5. Nothing numeric gives 0.
// Out-of-range values pin to INT_MAX or INT_MIN.
TEST(GameMode, ScoreWords) {
    struct Case {
        const char* word;
        SideID side;
        int score;
    } cases[] = {
        {"goal_l_2", LEFT, 2},
        {"goal_r_13", RIGHT, 13},
        {"goal_l", LEFT, 0},    // too short to hold a score
        {"goal_r_", RIGHT, 0},  // separator only
        {"goal_l_x", LEFT, 0},  // not a number
        {"goal_l_7x", LEFT, 7},
        {"goal_lx5", LEFT, 5},  // the separator character is not checked
        {"goal_r_99999999999999999999", RIGHT, INT_MAX},
        {"goal_l_-99999999999999999999", LEFT, INT_MIN},
    };
    for (const Case& c : cases) {
        GameMode m;
        const GameTime t(300, 0);
        ASSERT_TRUE(m.update(c.word, t)) << c.word;
        EXPECT_EQ(m.type(), GameMode::AfterGoal_) << c.word;
        // After a goal the side is the side that scored.
        EXPECT_EQ(m.side(), c.side) << c.word;
        EXPECT_EQ(m.time(), t) << c.word;
        // Only the named side's score changes. The other stays at its earlier value, zero here.
        if (c.side == LEFT) {
            EXPECT_EQ(m.scoreLeft(), c.score) << c.word;
            EXPECT_EQ(m.scoreRight(), 0) << c.word;
        } else {
            EXPECT_EQ(m.scoreRight(), c.score) << c.word;
            EXPECT_EQ(m.scoreLeft(), 0) << c.word;
        }
    }
}

TEST(GameMode, GoalGivesServerPlayMode) {
    GameMode m;
    ASSERT_TRUE(m.update("goal_l_2", GameTime(100, 0)));
    EXPECT_EQ(m.getServerPlayMode(), orvik::PM_AfterGoal_Left);
    // Pins the numeric value of PM_AfterGoal_Left at 14.
    EXPECT_EQ(static_cast<int>(m.getServerPlayMode()), 14);
    ASSERT_TRUE(m.update("goal_r_1", GameTime(200, 0)));
    EXPECT_EQ(m.getServerPlayMode(), orvik::PM_AfterGoal_Right);
    // Each goal word sets its own side: left holds 2 from the first word while the second sets
    // right to 1.
    EXPECT_EQ(m.scoreLeft(), 2);
    EXPECT_EQ(m.scoreRight(), 1);
    // Scores survive other words.
    ASSERT_TRUE(m.update("kick_off_l", GameTime(200, 1)));
    // A non-goal word changes type and side but leaves both scores alone.
    EXPECT_EQ(m.scoreLeft(), 2);
    EXPECT_EQ(m.scoreRight(), 1);
}

TEST(GameMode, UnknownWordChangesNothing) {
    GameMode m;
    ASSERT_TRUE(m.update("goal_l_3", GameTime(50, 1)));
    // Rejected: an empty word, a trailing space, capitals, "foul" or "kick_off" with no side
    // letter, "goal" or "goal_", and "goal_x_1" with an unknown side letter. "goal_l", by
    // contrast, is accepted.
    const char* words[] = {"no_such_mode", "",        "goal", "goal_",   "goal_x_1",
                           "play_on ",     "PLAY_ON", "foul", "kick_off"};
    for (const char* w : words) {
        // A rejected word returns false and leaves everything unchanged, including the time of the
        // earlier goal.
        EXPECT_FALSE(m.update(w, GameTime(60, 0))) << '"' << w << '"';
        EXPECT_EQ(m.type(), GameMode::AfterGoal_) << w;
        EXPECT_EQ(m.side(), LEFT) << w;
        EXPECT_EQ(m.scoreLeft(), 3) << w;
        EXPECT_EQ(m.scoreRight(), 0) << w;
        EXPECT_EQ(m.time(), GameTime(50, 1)) << w;
    }
}

TEST(GameMode, GoalieCatchKeptOverSameStepFreeKick) {
    const GameTime t(400, 0);
    {
        GameMode m;
        ASSERT_TRUE(m.update("goalie_catch_ball_l", t));
        // Same side at the same time (400, 0): update still returns true, but the catch stays,
        // along with its time.
        EXPECT_TRUE(m.update("free_kick_l", t));
        EXPECT_EQ(m.type(), GameMode::GoalieCatch_);
        EXPECT_EQ(m.side(), LEFT);
        EXPECT_EQ(m.time(), t);
    }
    {
        GameMode m;
        ASSERT_TRUE(m.update("goalie_catch_ball_l", t));
        // At a later cycle the free kick replaces the catch.
        EXPECT_TRUE(m.update("free_kick_l", GameTime(401, 0)));
        EXPECT_EQ(m.type(), GameMode::FreeKick_);
        EXPECT_EQ(m.side(), LEFT);
        EXPECT_EQ(m.time(), GameTime(401, 0));
    }
    {
        GameMode m;
        ASSERT_TRUE(m.update("goalie_catch_ball_l", t));
        // A later stopped step within the same cycle also lets the free kick through.
        EXPECT_TRUE(m.update("free_kick_l", GameTime(400, 1)));
        EXPECT_EQ(m.type(), GameMode::FreeKick_);
    }
    {
        GameMode m;
        ASSERT_TRUE(m.update("goalie_catch_ball_l", t));
        // A free kick for the other side always replaces the catch.
        EXPECT_TRUE(m.update("free_kick_r", t));
        EXPECT_EQ(m.type(), GameMode::FreeKick_);
        EXPECT_EQ(m.side(), RIGHT);
    }
    {
        // "foul_r" names a left free kick: the same side as the catch.
        GameMode m;
        ASSERT_TRUE(m.update("goalie_catch_ball_l", t));
        EXPECT_TRUE(m.update("foul_r", t));
        EXPECT_EQ(m.type(), GameMode::GoalieCatch_);
    }
    {
        GameMode m;
        ASSERT_TRUE(m.update("goalie_catch_ball_r", t));
        EXPECT_TRUE(m.update("play_on", t));
        // Only a same-side free kick is held back. play_on replaces the catch at the same time.
        EXPECT_EQ(m.type(), GameMode::PlayOn);
    }
}

// stopped is true for before_kick_off, for goals and for fault words. game_end is true for the
// time-over words. For fault words the set play belongs to the opposing side, so offside_l counts
// as a right set play.
TEST(GameMode, Predicates) {
    struct Case {
        const char* word;
        bool stopped;
        bool game_end;
        bool penalty;
        bool set_play_left;
        bool set_play_right;
    } cases[] = {
        {"before_kick_off", true, false, false, false, false},
        {"time_over", false, true, false, false, false},
        {"time_up", false, true, false, false, false},
        {"penalty_draw", false, true, false, false, false},
        {"play_on", false, false, false, false, false},
        {"drop_ball", false, false, false, false, false},
        {"half_time", false, false, false, false, false},
        {"time_extended", false, false, false, false, false},
        {"kick_off_l", false, false, false, true, false},
        {"kick_in_l", false, false, false, true, false},
        {"kick_in_r", false, false, false, false, true},
        {"free_kick_r", false, false, false, false, true},
        {"foul_l", false, false, false, false, true},
        {"corner_kick_l", false, false, false, true, false},
        {"goal_kick_r", false, false, false, false, true},
        {"indirect_free_kick_l", false, false, false, true, false},
        {"goalie_catch_ball_r", false, false, false, false, true},
        {"goal_l_1", true, false, false, false, false},
        {"goal_r_1", true, false, false, false, false},
        // Faults: the set play belongs to the other side.
        {"offside_l", true, false, false, false, true},
        {"offside_r", true, false, false, true, false},
        {"back_pass_l", true, false, false, false, true},
        {"free_kick_fault_r", true, false, false, true, false},
        {"catch_fault_l", true, false, false, false, true},
        {"penalty_setup_l", false, false, true, false, false},
        {"penalty_ready_r", false, false, true, false, false},
        {"penalty_taken_l", false, false, true, false, false},
        {"penalty_miss_r", false, false, true, false, false},
        {"penalty_score_l", false, false, true, false, false},
        {"penalty_onfield_r", false, false, true, false, false},
        {"penalty_foul_l", false, false, true, false, false},
        {"penalty_winner_l", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        GameMode m;
        ASSERT_TRUE(m.update(c.word, GameTime(1, 0))) << c.word;
        EXPECT_EQ(m.isServerCycleStoppedMode(), c.stopped) << c.word;
        EXPECT_EQ(m.isGameEndMode(), c.game_end) << c.word;
        EXPECT_EQ(m.isPenaltyKickMode(), c.penalty) << c.word;
        EXPECT_EQ(m.isOurSetPlay(LEFT), c.set_play_left) << c.word;
        EXPECT_EQ(m.isOurSetPlay(RIGHT), c.set_play_right) << c.word;
    }
}

// The printed word need not match the referee word: time_over prints game_over and time_extended
// prints time_extend. These exact texts, spacing included, are pinned.
TEST(GameMode, PrintTexts) {
    struct Case {
        const char* word;
        const char* text;
    } cases[] = {
        {"before_kick_off", "[7, 1] before_kick_off Neutral\n"},
        {"time_over", "[7, 1] game_over Neutral\n"},
        {"play_on", "[7, 1] play_on Neutral\n"},
        {"kick_off_l", "[7, 1] kick_off Left\n"},
        {"kick_in_r", "[7, 1] kick_in Right\n"},
        {"free_kick_l", "[7, 1] free_kick Left\n"},
        {"corner_kick_r", "[7, 1] corner_kick Right\n"},
        {"goal_kick_l", "[7, 1] goal_kick Left\n"},
        {"goal_r_4", "[7, 1]goal_? Right\n"},
        {"offside_l", "[7, 1] offside Left\n"},
        {"half_time", "[7, 1] half_time Neutral\n"},
        {"back_pass_r", "[7, 1] back_pass Right\n"},
        {"free_kick_fault_l", "[7, 1] free_kick_fault Left\n"},
        {"catch_fault_r", "[7, 1] catch_fault Right\n"},
        {"indirect_free_kick_l", "[7, 1] indirect_free_kick Left\n"},
        {"penalty_setup_r", "[7, 1] penalty_setup_ Right\n"},
        {"penalty_ready_l", "[7, 1] penalty_ready Left\n"},
        {"penalty_taken_r", "[7, 1]penalty_taken Right\n"},
        {"penalty_miss_l", "[7, 1]penalty_miss Left\n"},
        {"penalty_score_r", "[7, 1]penalty_score Right\n"},
        {"penalty_onfield_r", "[7, 1]penalty_onfield_l Right\n"},
        {"penalty_foul_r", "[7, 1]penalty_foul_l Right\n"},
        {"goalie_catch_ball_l", "[7, 1] goalie_catch Left\n"},
        {"time_extended", "[7, 1] time_extend Neutral\n"},
    };
    for (const Case& c : cases) {
        GameMode m;
        // Every word is printed at time (7, 1), so only the word and side parts differ.
        ASSERT_TRUE(m.update(c.word, GameTime(7, 1))) << c.word;
        EXPECT_EQ(printed(m), c.text) << c.word;
    }
}
