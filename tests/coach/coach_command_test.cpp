/*
 * Tests the coach commands: the text each one writes through toStr, the errors it writes to
 * standard error when it refuses or corrects its input, and its type number and name. Player type
 * ids are checked against the count that PlayerParam holds. The fixture loads the real server's 18
 * types before each test, and ServerModelTest puts the start-up parameters back afterwards. Most
 * cases run from one table in which each command is built and written inside a single capture of
 * standard error.
 */
#include "orvik/coach/coach_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "orvik/common/player_param.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/server_model_fixture.h"

using namespace orvik;

namespace {

// Writes one command into a string so its text can be compared whole.
std::string text(const CoachCommand& com) {
    std::ostringstream os;
    com.toStr(os);
    return os.str();
}

// Every test starts from the real server's 18 player types; the fixture puts the start-up
// parameters back.
class CoachCommandTest : public orvik_test::ServerModelTest {
  protected:
    // With 18 types loaded, type ids 0 to 17 are legal in the cases below; 18 and -1 are not.
    void SetUp() override {
        ServerModelTest::SetUp();
        ASSERT_TRUE(PlayerParam::instance().parse(
            orvik_test::readFixture("protocol-13/player_param.txt").c_str(), 13.0));
        ASSERT_EQ(18, PlayerParam::i().playerTypes());
    }
};

// Passed to the say command as it is; quotes, parentheses and a negative number all reach the text
// unchanged.
const std::string kSayText = "(player_types (1 0)(2 -1)) \"quoted\"";

// One row of the table. make builds a fresh command inside the capture, so errors written by a
// constructor are counted as well. expected is empty for a refusal, and type is the number that
// type() returns.
struct Case {
    const char* label;
    std::function<CoachCommand*()> make;
    std::string expected;  // the text; empty for a refusal
    std::string error;     // what standard error receives
    int type;
    const char* name;
};

}  // namespace

// Each row checks text, errors, type and name. Player numbers are not checked by
// change_player_type but are by change_player_types. A repeated unum keeps its later type, and a
// rejected pair drops only itself. An empty pair list writes nothing and reports empty data.
TEST_F(CoachCommandTest, TextsRefusalsKindsAndNames) {
    typedef CoachChangePlayerTypesCommand::PairCont Pairs;
    const std::vector<Case> cases = {
        {"init no coach name", [] { return new CoachInitCommand("Blue", 13.0, ""); },
         "(init Blue (version 13))", "", 0, "init"},
        {"init coach name", [] { return new CoachInitCommand("Blue", 13.0, "Coach_base"); },
         "(init Blue Coach_base (version 13))", "", 0, "init"},
        {"init 9.5", [] { return new CoachInitCommand("Blue", 9.5, ""); },
         "(init Blue (version 9.5))", "", 0, "init"},
        // The version as the option holds it: six significant digits would give 14.
        {"init 13.99999", [] { return new CoachInitCommand("Blue", 13.99999, ""); },
         "(init Blue (version 13.99999))", "", 0, "init"},
        {"bye", [] { return new CoachByeCommand; }, "(bye)", "", 1, "bye"},
        {"check_ball", [] { return new CoachCheckBallCommand; }, "(check_ball)", "", 2,
         "check_ball"},
        {"look", [] { return new CoachLookCommand; }, "(look)", "", 3, "look"},
        {"team_names", [] { return new CoachTeamNamesCommand; }, "(team_names)", "", 4,
         "team_names"},
        {"eye on", [] { return new CoachEyeCommand(true); }, "(eye on)", "", 5, "eye"},
        {"eye off", [] { return new CoachEyeCommand(false); }, "(eye off)", "", 5, "eye"},
        {"type 9 3", [] { return new CoachChangePlayerTypeCommand(9, 3); },
         "(change_player_type 9 3)", "", 6, "change_player_type"},
        {"type 17 is the last", [] { return new CoachChangePlayerTypeCommand(2, 17); },
         "(change_player_type 2 17)", "", 6, "change_player_type"},
        {"type unum unchecked", [] { return new CoachChangePlayerTypeCommand(12, 1); },
         "(change_player_type 12 1)", "", 6, "change_player_type"},
        {"type unum 0 unchecked", [] { return new CoachChangePlayerTypeCommand(0, 0); },
         "(change_player_type 0 0)", "", 6, "change_player_type"},
        {"type -1 refused", [] { return new CoachChangePlayerTypeCommand(5, -1); }, "",
         "CoachChangePlayerTypeCommand: illegal type Id-1\n", 6, "change_player_type"},
        {"type 18 refused", [] { return new CoachChangePlayerTypeCommand(5, 18); }, "",
         "CoachChangePlayerTypeCommand: illegal type Id18\n", 6, "change_player_type"},
        {"types two",
         [] {
             // Two legal pairs, written in the order shown.
             return new CoachChangePlayerTypesCommand(Pairs{{2, 1}, {3, 4}});
         },
         "(change_player_types (2 1)(3 4))", "", 7, "change_player_types"},
        {"types one by add", [] { return new CoachChangePlayerTypesCommand(11, 0); },
         "(change_player_types (11 0))", "", 7, "change_player_types"},
        {"types repeated unum",
         [] {
             // The third pair overwrites unum 2. The text holds unum 2 with type 3, followed by
             // unum 5, and the overwrite is reported once.
             return new CoachChangePlayerTypesCommand(Pairs{{2, 1}, {5, 2}, {2, 3}});
         },
         "(change_player_types (2 3)(5 2))",
         "CoachChangePlayerTypesCommand::add() unum 2 is already registered. overwritten.\n", 7,
         "change_player_types"},
        {"types unum 0", [] { return new CoachChangePlayerTypesCommand(0, 1); }, "",
         "CoachChangePlayerTypesCommand::add() Illegal player number 0\n"
         "CoachChangePlayerTypesCommand::toStr()  Empty data!\n",
         7, "change_player_types"},
        {"types unum 12", [] { return new CoachChangePlayerTypesCommand(12, 1); }, "",
         "CoachChangePlayerTypesCommand::add() Illegal player number 12\n"
         "CoachChangePlayerTypesCommand::toStr()  Empty data!\n",
         7, "change_player_types"},
        {"types bad type",
         [] {
             // Type 18 is past the last legal id 17, so only that pair is dropped and (6 2) is
             // still written.
             return new CoachChangePlayerTypesCommand(Pairs{{4, 18}, {6, 2}});
         },
         "(change_player_types (6 2))",
         "CoachChangePlayerTypesCommand::add() Illegal player type id 18\n", 7,
         "change_player_types"},
        {"types negative type", [] { return new CoachChangePlayerTypesCommand(4, -1); }, "",
         "CoachChangePlayerTypesCommand::add() Illegal player type id -1\n"
         "CoachChangePlayerTypesCommand::toStr()  Empty data!\n",
         7, "change_player_types"},
        {"types empty list", [] { return new CoachChangePlayerTypesCommand(Pairs{}); }, "",
         "CoachChangePlayerTypesCommand::toStr()  Empty data!\n", 7, "change_player_types"},
        {"say unchanged", [] { return new CoachSayCommand(kSayText); },
         "(say (player_types (1 0)(2 -1)) \"quoted\")", "", 8, "say"},
        {"team graphic",
         [] {
             // Each graphic line is written in double quotes after the two numbers.
             return new CoachTeamGraphicCommand(1, 2, {"abc", "def"});
         },
         "(team_graphic (1 2 \"abc\" \"def\"))", "", 9, "team_graphic"},
        {"team graphic no lines", [] { return new CoachTeamGraphicCommand(31, 7, {}); },
         "(team_graphic (31 7))", "", 9, "team_graphic"},
        {"compression", [] { return new CoachCompressionCommand(6); }, "(compression 6)", "", 10,
         "compression"},
        {"compression unchecked", [] { return new CoachCompressionCommand(-1); },
         "(compression -1)", "", 10, "compression"},
        {"done", [] { return new CoachDoneCommand; }, "(done)", "", 11, "done"},
    };
    // SCOPED_TRACE names the failing row. The capture spans both construction and toStr, so both
    // sources of errors count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        std::unique_ptr<CoachCommand> com(c.make());
        EXPECT_EQ(c.expected, text(*com));
        EXPECT_EQ(c.error, captured.err());
        EXPECT_EQ(c.type, com->type());
        EXPECT_EQ(c.name, com->name());
    }
}

// The say command holds a reference to the caller's string: it writes the text as it is when
// written, not when built. The string must therefore outlive the command.
TEST_F(CoachCommandTest, SayKeepsAReferenceToTheCallersText) {
    std::string message = "first";
    const CoachSayCommand com(message);
    message = "second (changed)";
    EXPECT_EQ("(say second (changed))", text(com));
}

TEST_F(CoachCommandTest, PairsOutOfRangeWhenWrittenAreLeftOutSilently) {
    const CoachChangePlayerTypesCommand com(
        CoachChangePlayerTypesCommand::PairCont{{2, 1}, {3, 10}, {4, 2}});
    // All three pairs were legal when added, because 18 types were known at that time.
    ASSERT_EQ(3u, com.types().size());

    // The server now announces fewer types than when the pairs were added.
    PlayerParam::instance().parse("(player_param (player_types 7))", 13.0);
    ASSERT_EQ(7, PlayerParam::i().playerTypes());
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // With 7 types, type 10 is out of range and its pair is left out with no error.
    EXPECT_EQ("(change_player_types (2 1)(4 2))", text(com));
    EXPECT_EQ("", captured.err());

    // With a single type only id 0 is legal. No stored pair uses 0, so the text is written empty
    // and, unlike an empty list at construction, without an error.
    PlayerParam::instance().parse("(player_param (player_types 1))", 13.0);
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    EXPECT_EQ("(change_player_types )", text(com));
    EXPECT_EQ("", captured2.err());
}

// The graphic keeps at most eight lines of at most eight characters and reports each cut. In the
// last case the ninth line is dropped before lines are cut, so its length is never reported; only
// the two long kept lines are.
TEST_F(CoachCommandTest, TeamGraphicKeepsEightLinesOfEightCharacters) {
    const struct {
        const char* label;
        std::vector<std::string> lines;
        std::vector<std::string> kept;
        std::string error;
    } cases[] = {
        {"ten lines",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"1", "2", "3", "4", "5", "6", "7", "8"},
         "team_graphic: xpm over flow\n"},
        {"long line",
         {"12345678901", "abc"},
         {"12345678", "abc"},
         "team_graphic: xpm line over flow\n"},
        {"exactly eight", {"12345678"}, {"12345678"}, ""},
        {"both, the ninth long line dropped first",
         {"aaaaaaaaaa", "b", "c", "d", "e", "f", "g", "hhhhhhhhhh", "iiiiiiiiii"},
         {"aaaaaaaa", "b", "c", "d", "e", "f", "g", "hhhhhhhh"},
         "team_graphic: xpm over flow\n"
         "team_graphic: xpm line over flow\n"
         "team_graphic: xpm line over flow\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // The trimming happens in the constructor, so the errors are already captured before
        // xpmLines() is read.
        const CoachTeamGraphicCommand com(0, 0, c.lines);
        EXPECT_EQ(c.error, captured.err());
        EXPECT_EQ(c.kept, com.xpmLines());
    }
}
