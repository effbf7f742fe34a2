/*
 * Tests that each trainer command renders its expected protocol text, reports its kind number and
 * name, and writes nothing to the error stream when its arguments are accepted. The main test runs
 * a table of factory lambdas, and each command is rendered through toStr into a string by text().
 * Further tests check that the play-mode names in the change_mode text agree with the modes
 * GameMode reads back from the same words. They also check that refused uniform numbers and player
 * type ids produce empty text and error lines. The type-range test first loads a player parameter
 * fixture, so the range comes from the server's announced type count.
 */
#include "orvik/trainer/trainer_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "orvik/game_mode.h"
#include "orvik/game_time.h"
#include "orvik/geom/angle_deg.h"
#include "orvik/geom/vector_2d.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

using namespace orvik;

namespace {

// Renders through toStr into a fresh stream, so tests compare the exact text, including the empty
// string a command writes when it refuses its arguments.
std::string text(const TrainerCommand& com) {
    std::ostringstream os;
    com.toStr(os);
    return os.str();
}

// One table row: a trace label, a factory that returns a newly allocated command, the expected
// text, the kind number from type(), and the name from name().
struct Case {
    const char* label;
    std::function<TrainerCommand*()> make;
    std::string expected;
    int type;
    const char* name;
};

// The type check reads the server's type count.
class TrainerCommandTest : public orvik_test::ServerModelTest {};

// Compared byte for byte with captured stderr, so the spelling and the trailing newline must match
// the command's own message exactly.
const std::string kBadUnum = "TranierMovePlayerCommand: illegal uniform number\n";

}  // namespace

// Several constructors share one kind; every ball and player move is kind 8, "move". In these rows
// 123.456789 prints as 123.457, while the init version 13.9999999999 keeps all its digits. An
// angle of 450 is written as 90, and the ball forms with a velocity write a 0 between position and
// velocity.
TEST_F(TrainerCommandTest, TextsKindsAndNames) {
    const std::vector<Case> cases = {
        {"init 13", [] { return new TrainerInitCommand(13.0); }, "(init (version 13))", 0, "init"},
        {"init 12.5", [] { return new TrainerInitCommand(12.5); }, "(init (version 12.5))", 0,
         "init"},
        {"init 13.9999999999", [] { return new TrainerInitCommand(13.9999999999); },
         "(init (version 13.9999999999))", 0, "init"},
        {"check_ball", [] { return new TrainerCheckBallCommand; }, "(check_ball)", 1, "check_ball"},
        {"look", [] { return new TrainerLookCommand; }, "(look)", 2, "look"},
        {"team_names", [] { return new TrainerTeamNamesCommand; }, "(team_names)", 3, "team_names"},
        {"ear on", [] { return new TrainerEarCommand(true); }, "(ear on)", 4, "ear"},
        {"ear off", [] { return new TrainerEarCommand(false); }, "(ear off)", 4, "ear"},
        {"eye on", [] { return new TrainerEyeCommand(true); }, "(eye on)", 5, "eye"},
        {"eye off", [] { return new TrainerEyeCommand(false); }, "(eye off)", 5, "eye"},
        {"start", [] { return new TrainerKickOffCommand; }, "(start)", 6, "start"},
        {"mode play_on", [] { return new TrainerChangeModeCommand(PM_PlayOn); },
         "(change_mode play_on)", 7, "change_mode"},
        {"mode null", [] { return new TrainerChangeModeCommand(PM_Null); }, "(change_mode )", 7,
         "change_mode"},
        {"mode max", [] { return new TrainerChangeModeCommand(PM_MAX); }, "(change_mode )", 7,
         "change_mode"},
        {"ball xy", [] { return new TrainerMoveBallCommand(0.0, 0.0); }, "(move (ball) 0 0)", 8,
         "move"},
        {"ball pos", [] { return new TrainerMoveBallCommand(Vector2D(10, -5.25)); },
         "(move (ball) 10 -5.25)", 8, "move"},
        {"ball at rest", [] { return new TrainerMoveBallCommand(Vector2D(0, 0), Vector2D(0, 0)); },
         "(move (ball) 0 0 0 0 0)", 8, "move"},
        {"ball moving",
         [] { return new TrainerMoveBallCommand(Vector2D(0, 0), Vector2D(1.5, -2)); },
         "(move (ball) 0 0 0 1.5 -2)", 8, "move"},
        {"ball four doubles", [] { return new TrainerMoveBallCommand(1, 2, 123.456789, 0.5); },
         "(move (ball) 1 2 0 123.457 0.5)", 8, "move"},
        {"player pos", [] { return new TrainerMovePlayerCommand("Blue", 1, Vector2D(-12.5, 16)); },
         "(move (player Blue 1) -12.5 16)", 8, "move"},
        {"player xy", [] { return new TrainerMovePlayerCommand("Blue", 11, 3.0, 4.0); },
         "(move (player Blue 11) 3 4)", 8, "move"},
        {"player body",
         [] {
             return new TrainerMovePlayerCommand("Blue", 1, Vector2D(-12.5, 16), AngleDeg(-128));
         },
         "(move (player Blue 1) -12.5 16 -128)", 8, "move"},
        {"player xy body",
         [] { return new TrainerMovePlayerCommand("Blue", 2, 1.0, 2.0, AngleDeg(450)); },
         "(move (player Blue 2) 1 2 90)", 8, "move"},
        {"player body vel",
         [] {
             return new TrainerMovePlayerCommand("Blue", 3, Vector2D(1, 2), AngleDeg(180),
                                                 Vector2D(0.5, -0.5));
         },
         "(move (player Blue 3) 1 2 180 0.5 -0.5)", 8, "move"},
        {"player body vx vy",
         [] {
             return new TrainerMovePlayerCommand("Blue", 4, Vector2D(1, 2), AngleDeg(-90), 1.0,
                                                 0.0);
         },
         "(move (player Blue 4) 1 2 -90 1 0)", 8, "move"},
        {"player xy body vx vy",
         [] { return new TrainerMovePlayerCommand("Blue", 5, 1, 2, AngleDeg(0), 0.25, 0.75); },
         "(move (player Blue 5) 1 2 0 0.25 0.75)", 8, "move"},
        {"recover", [] { return new TrainerRecoverCommand; }, "(recover)", 9, "recover"},
        {"type -1", [] { return new TrainerChangePlayerTypeCommand("TeamB", 2, -1); },
         "(change_player_type TeamB 2 -1)", 10, "change_player_type"},
        {"type 5 any unum", [] { return new TrainerChangePlayerTypeCommand("TeamB", 99, 5); },
         "(change_player_type TeamB 99 5)", 10, "change_player_type"},
        {"say", [] { return new TrainerSayCommand("move player"); }, "(say move player)", 11,
         "say"},
        {"say quotes", [] { return new TrainerSayCommand("\"a (b)\""); }, "(say \"a (b)\")", 11,
         "say"},
        {"compression", [] { return new TrainerCompressionCommand(6); }, "(compression 6)", 12,
         "compression"},
        {"done", [] { return new TrainerDoneCommand; }, "(done)", 13, "done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The factory returns a raw pointer, so ownership is taken here and each command is freed
        // at the end of its iteration.
        std::unique_ptr<TrainerCommand> com(c.make());
        // The capture starts before rendering, so any diagnostic written by toStr, type() or
        // name() shows up in the empty-stderr check below.
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        EXPECT_EQ(c.expected, text(*com));
        EXPECT_EQ("", captured.err());
        EXPECT_EQ(c.type, com->type());
        EXPECT_EQ(c.name, com->name());
    }
}

// The name "(change_mode " gives a play mode.
std::string modeName(int mode) {
    // The int is cast to PlayMode, so values at and past PM_MAX can be rendered too.
    const std::string full = text(TrainerChangeModeCommand(static_cast<PlayMode>(mode)));
    const std::string head = "(change_mode ";
    EXPECT_EQ(0u, full.compare(0, head.size(), head)) << full;
    EXPECT_EQ(')', full.back()) << full;
    // Drops the head and the closing parenthesis: "(change_mode play_on)" gives "play_on", and
    // "(change_mode )" gives the empty string.
    return full.substr(head.size(), full.size() - head.size() - 1);
}

// Where the referee's words name a play mode, they name the same mode as the trainer's table.
TEST_F(TrainerCommandTest, PlayModeNamesAreTheRefereesWords) {
    int checked = 0;
    std::set<std::string> names;
    // PM_Null and PM_MAX are left out because both render an empty name.
    for (int m = PM_Null + 1; m < PM_MAX; ++m) {
        SCOPED_TRACE(m);
        const std::string name = modeName(m);
        EXPECT_FALSE(name.empty());
        // set::insert returns false for a name already seen, so two modes sharing one name fail
        // here.
        EXPECT_TRUE(names.insert(name).second) << name << " names two modes";
        // The referee's "drop_ball" is followed by play on, so it reads as play-on.
        GameMode mode;
        // A fresh GameMode for each mode keeps earlier updates from carrying over. Names that
        // update() rejects are not counted, and drop_ball is skipped even when accepted.
        if (m != PM_Drop_Ball && mode.update(name, GameTime(1, 0))) {
            EXPECT_EQ(m, mode.getServerPlayMode()) << name;
            ++checked;
        }
    }
    // The count of names that round-trip through GameMode, so adding or dropping a mapping on
    // either side changes it.
    EXPECT_EQ(35, checked);
}

// Pins the text of modes that the round-trip test cannot confirm, plus the empty names at and past
// PM_MAX.
TEST_F(TrainerCommandTest, PlayModeNamesTheRefereeDoesNotSay) {
    const struct {
        int mode;
        const char* name;
    } cases[] = {
        {PM_Null, ""},
        {PM_Drop_Ball, "drop_ball"},
        {PM_PK_Left, "penalty_kick_l"},
        {PM_PK_Right, "penalty_kick_r"},
        {PM_FirstHalfOver, "first_half_over"},
        {PM_Pause, "pause"},
        {PM_Human, "human_judge"},
        {PM_Foul_Charge_Left, "foul_charge_l"},
        {PM_Foul_Push_Right, "foul_push_r"},
        {PM_Foul_MultipleAttacker_Left, "foul_multiple_attack_l"},
        {PM_Foul_BallOut_Right, "foul_ballout_r"},
        {PM_MAX, ""},
        // Numbers past the modes have no name either.
        {PM_MAX + 1, ""},
        {PM_MAX + 4, ""},
        {63, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(c.name, modeName(c.mode));
    }
}

// Rejected numbers must give empty text and the error line, not a malformed move.
TEST_F(TrainerCommandTest, PlayerMoveRefusesUniformNumbersOutsideOneToEleven) {
    for (int unum : {0, 12, -1}) {
        SCOPED_TRACE(unum);
        const TrainerMovePlayerCommand com("Blue", unum, Vector2D(1, 2), AngleDeg(30));
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // The refused command renders nothing and writes exactly one error line per rendering.
        EXPECT_EQ("", text(com));
        EXPECT_EQ(kBadUnum, captured.err());

        // One line per rendering, and check() reports it the same way.
        orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
        EXPECT_EQ("", text(com));
        EXPECT_FALSE(com.check());
        EXPECT_EQ(kBadUnum + kBadUnum, captured2.err());
    }
    // Uniform numbers 1 and 11 are the accepted bounds and pass check() with no output.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    EXPECT_TRUE(TrainerMovePlayerCommand("Blue", 1, Vector2D(0, 0)).check());
    EXPECT_TRUE(TrainerMovePlayerCommand("Blue", 11, Vector2D(0, 0)).check());
    EXPECT_EQ("", captured.err());
}

TEST_F(TrainerCommandTest, PlayerMoveWritesNoVelocityWithoutABodyAngle) {
    // A body of -360 stands for "no body"; any real angle is normalised into -180..180.
    const TrainerMovePlayerCommand com("Blue", 1, Vector2D(1, 2), AngleDeg(-180));
    // No velocity is passed, so nothing follows the angle, and -180 stays -180 rather than turning
    // into 180.
    EXPECT_EQ("(move (player Blue 1) 1 2 -180)", text(com));
}

TEST_F(TrainerCommandTest, ChangePlayerTypeRefusesIdsOutsideTheServerRange) {
    // The real server announces 18 types.
    ASSERT_TRUE(PlayerParam::instance().parse(
        orvik_test::readFixture("protocol-13/player_param.txt").c_str(), 13.0));
    ASSERT_EQ(18, PlayerParam::i().playerTypes());

    // The accepted ids are -1 and 0 through playerTypes()-1, here 0 to 17. The error text puts the
    // id directly after "Id" with no space.
    const struct {
        int type;
        std::string expected;
        std::string error;
    } cases[] = {
        {-2, "", "TranierChangePlayerTypeCommand: illegal type Id-2\n"},
        {18, "", "TranierChangePlayerTypeCommand: illegal type Id18\n"},
        {17, "(change_player_type TeamA 3 17)", ""},
        {0, "(change_player_type TeamA 3 0)", ""},
        {-1, "(change_player_type TeamA 3 -1)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // Each command is a temporary rendered inside the capture, so its error line is caught by
        // this iteration only.
        EXPECT_EQ(c.expected, text(TrainerChangePlayerTypeCommand("TeamA", 3, c.type)));
        EXPECT_EQ(c.error, captured.err());
    }
}
