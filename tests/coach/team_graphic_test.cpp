/*
 * Tests TeamGraphic, which loads an XPM image from a file, from a null-ended string array or from
 * server tile messages, cuts it into 8 x 8 tiles keyed by (column, row) and keeps one pool of
 * colour lines that the tiles point into. Helpers build the XPM text, the array and the messages,
 * and catch standard error around each call so that the exact messages can be compared. The file
 * fixture writes its inputs into a temporary folder. The failure tables check that a refused input
 * returns false, names the fault and leaves an earlier image as it was.
 */
#include "orvik/coach/team_graphic.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/captured_output.h"
#include "support/guards.h"

using orvik::TeamGraphic;

namespace {

// A 16 x 8 image: tile (0, 0) is all white, tile (1, 0) a black frame with a black square.
const char* const WHITE = ". c #FFFFFF";
const char* const BLACK = "# c #000000";
// The rows sit at indexes 3 to 10 of tinyImage(), so tinyImage()[4] is ROWS[1] and tinyImage()[5]
// is ROWS[2]; the failure tests below edit rows through those indexes.
const std::vector<std::string> ROWS = {
    "........########", "........#......#", "........#.####.#", "........#.#..#.#",
    "........#.#..#.#", "........#.####.#", "........#......#", "........########",
};

// The values line reads width 16, height 8, 2 colours and 1 character per pixel; the two colour
// lines follow it, then the eight rows.
std::vector<std::string> tinyImage() {
    std::vector<std::string> xpm = {"16 8 2 1", WHITE, BLACK};
    xpm.insert(xpm.end(), ROWS.begin(), ROWS.end());
    return xpm;
}

// print writes one line per tile in key order: the tile's column and row, then its own XPM strings
// quoted. The all-white tile (0, 0) announces and lists only the white line, while tile (1, 0)
// lists both.
const char* const TINY_PRINT =
    "(0 0 \"8 8 1 1\" \". c #FFFFFF\" \"........\" \"........\" \"........\" \"........\" "
    "\"........\" \"........\" \"........\" \"........\")\n"
    "(1 0 \"8 8 2 1\" \". c #FFFFFF\" \"# c #000000\" \"########\" \"#......#\" \"#.####.#\" "
    "\"#.#..#.#\" \"#.#..#.#\" \"#.####.#\" \"#......#\" \"########\")\n";

// The strings as an XPM file would hold them, with a comment and the array declaration around
// them; tail is appended as it stands (a file cut short ends there).
std::string xpmFile(const std::vector<std::string>& strings, const std::string& tail = "};\n") {
    // The leading comment and declaration hold no quote, so a reader that skips text outside
    // quotes passes over them, as ReadQuotedStringTest shows.
    std::string text = "/* XPM */\nstatic const char* logo[] = {\n/* columns rows colors cpp */\n";
    for (const std::string& s : strings) {
        // Each string is wrapped in quotes as it stands, so a string that holds a quote would
        // break the file's framing.
        text += "\"" + s + "\",\n";
    }
    return text + tail;
}

// The strings as the array createXpmTiles takes, ended by a null pointer.
class XpmArray {
  private:
    // Owns the text that M_pointers points into, so these strings must stay untouched while the
    // pointers are in use.
    std::vector<std::string> M_strings;
    // Filled once in the constructor; each pointer refers to an element of M_strings and is valid
    // only while this object lives.
    std::vector<const char*> M_pointers;

  public:
    explicit XpmArray(const std::vector<std::string>& strings) : M_strings(strings) {
        for (const std::string& s : M_strings) {
            M_pointers.push_back(s.c_str());
        }
        // The null pointer ends the array; with no strings at all the array is just this pointer,
        // which the "no values line" case uses.
        M_pointers.push_back(nullptr);
    }
    const char* const* data() const { return M_pointers.data(); }
};

std::string printed(const TeamGraphic& graphic) {
    std::ostringstream os;
    graphic.print(os);
    return os.str();
}

// Source line numbers in the file reader's messages vary with the code; tests compare the rest.
std::string withoutLineNumbers(const std::string& text) {
    // Turns "team_graphic 123: " into "team_graphic N: ", so the expected messages can name the
    // reader step without its line number.
    return std::regex_replace(text, std::regex("team_graphic [0-9]+: "), "team_graphic N: ");
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The next search starts after the inserted text (at + to.size()), so a replacement that
    // itself holds `from` is not matched again and the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool readFile(TeamGraphic& graphic, const std::string& path, std::string* err) {
    // Standard error is captured only while this object lives, so the message has to be read
    // before the function returns.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const bool ok = graphic.readXpmFile(path);
    *err = withoutLineNumbers(captured.err());
    return ok;
}

bool create(TeamGraphic& graphic, const std::vector<std::string>& strings, std::string* err) {
    // The array must outlive the createXpmTiles call, since the graphic is handed raw pointers
    // into it.
    const XpmArray xpm(strings);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const bool ok = graphic.createXpmTiles(xpm.data());
    *err = captured.err();
    return ok;
}

bool parse(TeamGraphic& graphic, const std::string& msg, std::string* err) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    const bool ok = graphic.parse(msg.c_str());
    *err = captured.err();
    return ok;
}

// A server tile message: "(team_graphic_l (x y " then the quoted strings.
std::string tileMessage(const std::string& head, const std::vector<std::string>& strings) {
    // For head "l (0 0" and strings {"a"} this yields (team_graphic_l (0 0 "a")); the head carries
    // the side letter, the opening parenthesis and the index.
    std::string msg = "(team_graphic_" + head;
    for (const std::string& s : strings) {
        msg += " \"" + s + "\"";
    }
    return msg + "))";
}

// An 8 x 8 tile with one colour: values at index 0, the colour line at 1 and eight rows of `key`
// at 2 to 9. The key should be the colour line's first character for every pixel to name a colour.
std::vector<std::string> tileStrings(const std::string& color, char key) {
    std::vector<std::string> strings = {"8 8 1 1", color};
    strings.insert(strings.end(), 8, std::string(8, key));
    return strings;
}

class TeamGraphicFileTest : public testing::Test {
  protected:
    // Each test writes its inputs here.
    const orvik_test::TemporaryFolder M_dir{"orvik_team_graphic_"};

    // An empty path means the folder could not be made; asserting in SetUp stops the test before
    // any file is written.
    void SetUp() override { ASSERT_NE("", M_dir.path()); }

    std::string write(const std::string& name, const std::string& content) {
        const std::string path = M_dir.file(name);
        // Binary mode keeps the content byte for byte, and the unnamed stream is closed at the end
        // of the statement, so the file is complete before it is read.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

}  // namespace

// Even an empty graphic reports 1 character per pixel.
TEST(TeamGraphicTest, StartsEmptyAndPrintsNothing) {
    TeamGraphic graphic;
    EXPECT_EQ(0, graphic.width());
    EXPECT_EQ(0, graphic.height());
    EXPECT_EQ(1, graphic.cpp());
    EXPECT_TRUE(graphic.colors().empty());
    EXPECT_TRUE(graphic.tiles().empty());
    EXPECT_EQ("", printed(graphic));
}

TEST_F(TeamGraphicFileTest, TinyFileIsCutIntoTilesThatListOnlyTheirColours) {
    TeamGraphic graphic;
    std::string err;
    ASSERT_TRUE(readFile(graphic, write("tiny.xpm", xpmFile(tinyImage())), &err));
    EXPECT_EQ("", err);
    EXPECT_EQ(16, graphic.width());
    EXPECT_EQ(8, graphic.height());
    // Colour lines are pooled in the order the file lists them.
    ASSERT_EQ(2u, graphic.colors().size());
    EXPECT_EQ(WHITE, *graphic.colors()[0]);
    EXPECT_EQ(BLACK, *graphic.colors()[1]);
    EXPECT_EQ(TINY_PRINT, printed(graphic));

    // The tiles share the pooled strings.
    const TeamGraphic::Ptr right = graphic.tiles().at(TeamGraphic::Index(1, 0));
    // These compare the pooled pointers, not the text: the tile refers to the same string objects
    // the graphic holds.
    EXPECT_EQ(graphic.colors()[0], right->colors()[0]);
    EXPECT_EQ(graphic.colors()[1], right->colors()[1]);
}

TEST_F(TeamGraphicFileTest, TileTextIsTheUploadCommandBody) {
    TeamGraphic graphic;
    std::string err;
    ASSERT_TRUE(readFile(graphic, write("tiny.xpm", xpmFile(tinyImage())), &err));
    std::ostringstream command;
    // A tile's print output is the body of the upload command: the command adds only the index and
    // the enclosing parentheses.
    command << "(team_graphic (" << 1 << " " << 0 << " ";
    graphic.tiles().at(TeamGraphic::Index(1, 0))->print(command);
    command << "))";
    EXPECT_EQ(
        "(team_graphic (1 0 \"8 8 2 1\" \". c #FFFFFF\" \"# c #000000\" \"########\" "
        "\"#......#\" \"#.####.#\" \"#.#..#.#\" \"#.#..#.#\" \"#.####.#\" \"#......#\" "
        "\"########\"))",
        command.str());
}

TEST_F(TeamGraphicFileTest, MissingFileIsReported) {
    TeamGraphic graphic;
    std::string err;
    const std::string path = M_dir.file("absent.xpm");
    EXPECT_FALSE(readFile(graphic, path, &err));
    // This message carries no reader-step prefix, unlike the format faults below.
    EXPECT_EQ("Could not open the xpm file [" + path + "]\n", err);
}

TEST_F(TeamGraphicFileTest, BadFilesAreRefusedAndLeaveTheGraphicAsItWas) {
    // Each format fault prints the step's message with the offending text, then a line naming the
    // file.
    const std::string header = "team_graphic N: (read_xpm_header) Illegal xpm header [";
    const std::string color = "team_graphic N: (read_xpm_colors) Illegal xpm color [";
    const std::string line = "team_graphic N: (read_xpm_body) Illegal xpm line [";
    const std::string file = "]\nIllegal xpm file [PATH]\n";
    std::vector<std::string> cut_colors = {"16 8 2 1", WHITE};
    std::vector<std::string> three_rows = {"16 8 2 1", WHITE, BLACK, ROWS[0], ROWS[1], ROWS[2]};
    std::vector<std::string> short_row = tinyImage();
    // short_row[5] is ROWS[2]; dropping one pixel leaves "........#.####.", which the expected
    // message quotes.
    short_row[5].pop_back();
    std::vector<std::string> empty_color = tinyImage();
    // Index 2 is the black colour line.
    empty_color[2] = "";
    // Exactly the limit; the case appends one more 'c', and the message shows only the first
    // MAX_QUOTED_LENGTH characters, so reading stops at the limit.
    const std::string long_color(TeamGraphic::MAX_QUOTED_LENGTH, 'c');
    std::vector<std::string> zero_width = {"0 8 1 1", WHITE};
    // A zero width makes every row empty. The file steps accept this, and only the header check in
    // tile creation refuses it, which is why its message has no file line.
    zero_width.insert(zero_width.end(), 8, "");
    std::vector<std::string> many_colors = {"16 8 257 1"};
    for (int i = 0; i < 257; ++i) {
        // The numbers 100000 to 100256 keep all 257 colour lines distinct.
        many_colors.push_back("x c #" + std::to_string(100000 + i));
    }
    many_colors.insert(many_colors.end(), ROWS.begin(), ROWS.end());

    struct Case {
        const char* name;
        std::string content;
        std::string err;  // PATH stands for the file's path
    };
    const Case cases[] = {
        {"width not a multiple of 8", xpmFile({"12 8 2 1", WHITE, BLACK}),
         header + "12 8 2 1" + file},
        {"height not a multiple of 8", xpmFile({"16 12 2 1", WHITE, BLACK}),
         header + "16 12 2 1" + file},
        {"wider than 256", xpmFile({"264 8 2 1", WHITE, BLACK}), header + "264 8 2 1" + file},
        {"higher than 64", xpmFile({"16 72 2 1", WHITE, BLACK}), header + "16 72 2 1" + file},
        {"more than 256 colours", xpmFile(many_colors), header + "16 8 257 1" + file},
        {"absurd colour count", xpmFile({"16 8 2147483647 1"}),
         header + "16 8 2147483647 1" + file},
        {"number beyond int", xpmFile({"99999999999 8 2 1"}), header + "99999999999 8 2 1" + file},
        {"negative width", xpmFile({"-8 8 2 1", WHITE}), header + "-8 8 2 1" + file},
        {"no colours", xpmFile({"16 8 0 1"}), header + "16 8 0 1" + file},
        {"two characters per pixel", xpmFile({"16 8 2 2"}), header + "16 8 2 2" + file},
        {"values missing", xpmFile({"16 8 2"}), header + "16 8 2" + file},
        {"no quoted string", "/* XPM */\nstatic char* logo[] = {};\n", "Illegal xpm file [PATH]\n"},
        {"empty file", "", "Illegal xpm file [PATH]\n"},
        {"cut short in the values line", "/* XPM */\n\"16 8", header + "16 8" + file},
        {"cut short in a colour line", xpmFile(cut_colors, "\"# c #00"), color + "# c #00" + file},
        {"cut short before a colour line", xpmFile(cut_colors, ""), color + file},
        {"cut short in a row", xpmFile(three_rows, "\"........#"), line + "........#" + file},
        {"cut short before a row", xpmFile(three_rows, ""), line + file},
        {"empty colour line", xpmFile(empty_color), color + file},
        {"colour line too long", xpmFile({"16 8 2 1", WHITE, long_color + "c"}),
         color + long_color + file},
        {"row one short", xpmFile(short_row), line + "........#.####." + file},
        {"zero width passes the file steps", xpmFile(zero_width),
         "Illegal xpm header line [0 8 1 1]\n"},
    };
    // Each case first loads the tiny image, so a refused read can be checked against a graphic
    // that already holds tiles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamGraphic graphic;
        std::string err;
        // The same names are written again in each case, overwriting the previous file.
        ASSERT_TRUE(readFile(graphic, write("tiny.xpm", xpmFile(tinyImage())), &err));
        const std::string path = write("bad.xpm", c.content);
        EXPECT_FALSE(readFile(graphic, path, &err));
        // The expected text holds PATH because the temporary path is only known at run time.
        EXPECT_EQ(replaceAll(c.err, "PATH", path), err);
        EXPECT_EQ(TINY_PRINT, printed(graphic));
        EXPECT_EQ(16, graphic.width());
        EXPECT_EQ(2u, graphic.colors().size());
    }
}

// The maximum of 256 x 64 pixels gives 32 columns by 8 rows of tiles, 256 in all.
TEST(TeamGraphicTest, LargestImageGivesAllTiles) {
    std::vector<std::string> xpm = {"256 64 2 1", WHITE, BLACK};
    for (int row = 0; row < 64; ++row) {
        std::string line;
        for (int col = 0; col < 256; ++col) {
            // Whole 8 x 8 tiles alternate: for pixel row 9, column 3 the tile is (0, 1), 0 + 1 is
            // odd, so the pixel is '#'.
            line += ((row / 8 + col / 8) % 2 == 0) ? '.' : '#';
        }
        xpm.push_back(line);
    }
    TeamGraphic graphic;
    std::string err;
    ASSERT_TRUE(create(graphic, xpm, &err));
    EXPECT_EQ("", err);
    EXPECT_EQ(256, graphic.width());
    EXPECT_EQ(64, graphic.height());
    ASSERT_EQ(256u, graphic.tiles().size());
    // The map is ordered by column and then row, so its last key is (31, 7), that is (256 / 8 - 1,
    // 64 / 8 - 1).
    EXPECT_EQ(TeamGraphic::Index(0, 0), graphic.tiles().begin()->first);
    EXPECT_EQ(TeamGraphic::Index(31, 7), graphic.tiles().rbegin()->first);
    // A checkerboard of whole tiles: each tile uses one colour.
    for (const TeamGraphic::Map::value_type& entry : graphic.tiles()) {
        ASSERT_EQ(1u, entry.second->colors().size());
        // The same parity rule as the rows were drawn with, applied to the tile key.
        const bool white = (entry.first.first + entry.first.second) % 2 == 0;
        EXPECT_EQ(white ? WHITE : BLACK, *entry.second->colors()[0]);
        EXPECT_EQ(8u, entry.second->rows().size());
    }
}

TEST(TeamGraphicTest, BadArraysAreRefusedAndLeaveTheGraphicAsItWas) {
    // The spelling must match the graphic's message character for character.
    const std::string unsupported_tail =
        "\n  Width must be 8 x N and less then equal 256"
        "\n  Height must be 8 x N and less then equel 64"
        "\n  The number of color must be less than equal 256"
        "\n  And, characters per pixel must be 1.\n";
    const std::string format = "Illegal xpm data format.\n";
    std::vector<std::string> seven_rows = tinyImage();
    // Removes the eighth row, leaving seven.
    seven_rows.pop_back();
    std::vector<std::string> short_row = tinyImage();
    // Index 4 is ROWS[1]; one pixel short.
    short_row[4].pop_back();
    std::vector<std::string> quote_row = tinyImage();
    // A quote inside a string is refused, even though each string here is already a separate array
    // element.
    quote_row[4][3] = '"';
    std::vector<std::string> quote_color = tinyImage();
    quote_color[1] = ". c \"white\"";

    struct Case {
        const char* name;
        std::vector<std::string> xpm;
        std::string err;
    };
    const Case cases[] = {
        {"wider than 256",
         {"264 8 2 1"},
         "Unsupported xpm data. \n  width=264 height=8 nr_colors=2 cpp=1" + unsupported_tail},
        {"height not a multiple of 8",
         {"16 12 2 1"},
         "Unsupported xpm data. \n  width=16 height=12 nr_colors=2 cpp=1" + unsupported_tail},
        {"more than 256 colours",
         {"16 8 257 1"},
         "Unsupported xpm data. \n  width=16 height=8 nr_colors=257 cpp=1" + unsupported_tail},
        {"two characters per pixel",
         {"16 8 2 2"},
         "Unsupported xpm data. \n  width=16 height=8 nr_colors=2 cpp=2" + unsupported_tail},
        {"no values line", {}, "Illegal xpm header line []\n"},
        {"values not numbers", {"a b c d"}, "Illegal xpm header line [a b c d]\n"},
        {"zero width", {"0 8 1 1"}, "Illegal xpm header line [0 8 1 1]\n"},
        {"negative colours", {"16 8 -1 1"}, "Illegal xpm header line [16 8 -1 1]\n"},
        {"fewer colours than announced",
         {"16 8 3 1", WHITE, BLACK},
         "Illegal xpm data. The number of color is not valid.\n"},
        {"fewer rows than announced", seven_rows, format},
        {"row one short", short_row, format},
        {"quote in a row", quote_row, format},
        {"quote in a colour line", quote_color, format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamGraphic graphic;
        std::string err;
        ASSERT_TRUE(create(graphic, tinyImage(), &err));
        // A refused array must not disturb the tiles loaded just before.
        EXPECT_FALSE(create(graphic, c.xpm, &err));
        EXPECT_EQ(c.err, err);
        EXPECT_EQ(TINY_PRINT, printed(graphic));
    }

    TeamGraphic graphic;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // A null array is refused without any message.
    EXPECT_FALSE(graphic.createXpmTiles(nullptr));
    EXPECT_EQ("", captured.err());
}

TEST(TeamGraphicTest, EmptyColourLineNamesNoPixel) {
    // The empty line still counts as one of the three announced colours and is pooled, but no
    // pixel uses it, so no tile lists it and the print matches TINY_PRINT.
    std::vector<std::string> xpm = {"16 8 3 1", "", WHITE, BLACK};
    xpm.insert(xpm.end(), ROWS.begin(), ROWS.end());
    TeamGraphic graphic;
    std::string err;
    ASSERT_TRUE(create(graphic, xpm, &err));
    EXPECT_EQ(3u, graphic.colors().size());
    EXPECT_EQ(TINY_PRINT, printed(graphic));
}

TEST(TeamGraphicTest, ServerTilesGrowTheGraphicAndShareColours) {
    TeamGraphic graphic;
    std::string err;
    // A tile at (31, 7) grows the graphic to (31 + 1) * 8 by (7 + 1) * 8, that is 256 x 64.
    ASSERT_TRUE(parse(graphic, tileMessage("l (31 7", tileStrings(WHITE, '.')), &err));
    EXPECT_EQ("", err);
    EXPECT_EQ(256, graphic.width());
    EXPECT_EQ(64, graphic.height());

    // The "r" side letter and extra spaces inside the index are accepted as well.
    ASSERT_TRUE(parse(graphic, tileMessage("r ( 2  3 ", tileStrings(WHITE, '.')), &err));
    // Both tiles use the same white line, which is pooled once.
    ASSERT_EQ(1u, graphic.colors().size());
    const TeamGraphic::Ptr a = graphic.tiles().at(TeamGraphic::Index(31, 7));
    const TeamGraphic::Ptr b = graphic.tiles().at(TeamGraphic::Index(2, 3));
    EXPECT_EQ(graphic.colors()[0], a->colors()[0]);
    EXPECT_EQ(graphic.colors()[0], b->colors()[0]);

    // A second tile for a stored key leaves the first in place; its new colour is pooled.
    EXPECT_TRUE(parse(graphic, tileMessage("l (2 3", tileStrings(BLACK, '#')), &err));
    EXPECT_EQ(b, graphic.tiles().at(TeamGraphic::Index(2, 3)));
    EXPECT_EQ(2u, graphic.colors().size());
    EXPECT_EQ(2u, graphic.tiles().size());
    // Tiles print in key order, so (2, 3) comes before (31, 7).
    EXPECT_EQ(
        "(2 3 \"8 8 1 1\" \". c #FFFFFF\" \"........\" \"........\" \"........\" \"........\" "
        "\"........\" \"........\" \"........\" \"........\")\n"
        "(31 7 \"8 8 1 1\" \". c #FFFFFF\" \"........\" \"........\" \"........\" \"........\" "
        "\"........\" \"........\" \"........\" \"........\")\n",
        printed(graphic));
}

TEST(TeamGraphicTest, BadServerTilesAreRefused) {
    std::vector<std::string> seven_rows = tileStrings(WHITE, '.');
    seven_rows.pop_back();
    std::vector<std::string> long_row = tileStrings(WHITE, '.');
    // Index 5 is a row; it gets one extra pixel.
    long_row[5] += '.';
    std::vector<std::string> short_row = tileStrings(WHITE, '.');
    short_row[5].pop_back();
    std::vector<std::string> empty_color = tileStrings("", '.');
    // One character over the limit that LongestColourLineIsTakenIn accepts.
    const std::string over_long(TeamGraphic::MAX_QUOTED_LENGTH + 1, 'c');
    // The start of a tile's strings, edited below into a 16-row values line.
    const std::string rest = "\"8 8 1 1\" \". c #FFFFFF\" \"........\"";

    struct Case {
        const char* name;
        std::string msg;
        std::string err;
    };
    const Case cases[] = {
        {"column 32", tileMessage("l (32 0", tileStrings(WHITE, '.')),
         "Unsupported xpm tile index [32,0]\n"},
        {"row 8", tileMessage("l (0 8", tileStrings(WHITE, '.')),
         "Unsupported xpm tile index [0,8]\n"},
        {"index beyond int", tileMessage("l (99999999999 0", tileStrings(WHITE, '.')),
         "Unsupported xpm tile index [2147483647,0]\n"},
        {"negative index", tileMessage("l (-1 0", tileStrings(WHITE, '.')), ""},
        {"other side letter", tileMessage("x (0 0", tileStrings(WHITE, '.')), ""},
        {"other message", "(team_graphic (0 0 \"8 8 1 1\"))", ""},
        {"no index", "(team_graphic_l (", ""},
        {"empty", "", ""},
        {"tile of 16 rows", "(team_graphic_l (0 0 " + replaceAll(rest, "8 8 1", "8 16 1") + "))",
         "Illegal xpm header [" + replaceAll(rest, "8 8 1", "8 16 1") + "))]\n"},
        {"more than 256 colours", "(team_graphic_l (0 0 \"8 8 257 1\"))",
         "Illegal xpm header [\"8 8 257 1\"))]\n"},
        {"no colours", "(team_graphic_l (0 0 \"8 8 0 1\"))",
         "Illegal xpm header [\"8 8 0 1\"))]\n"},
        {"values line not closed", "(team_graphic_l (0 0 \"8 8 1 1",
         "Illegal xpm header [\"8 8 1 1]\n"},
        {"missing row", tileMessage("l (0 0", seven_rows), ""},
        {"row too long", tileMessage("l (0 0", long_row), ""},
        {"row too short", tileMessage("l (0 0", short_row), ""},
        {"empty colour line", tileMessage("l (0 0", empty_color), ""},
        {"colour line too long", tileMessage("l (0 0", tileStrings(over_long, '.')), ""},
        {"string not closed", "(team_graphic_l (0 0 \"8 8 1 1\" \". c red", ""},
    };
    // Every case starts from an empty graphic, and a refused tile must leave it empty with width
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TeamGraphic graphic;
        std::string err;
        EXPECT_FALSE(parse(graphic, c.msg, &err));
        EXPECT_EQ(c.err, err);
        EXPECT_TRUE(graphic.tiles().empty());
        EXPECT_EQ(0, graphic.width());
    }

    TeamGraphic graphic;
    // A null message is refused.
    EXPECT_FALSE(graphic.parse(nullptr));
}

TEST(TeamGraphicTest, TheLargestNumberOfColoursIsAccepted) {
    std::vector<std::string> colors = {WHITE, BLACK};
    // The two named colours plus indexes 2 to 255 give exactly MAX_COLORS lines, which the assert
    // below pins at 256.
    for (int i = 2; i < TeamGraphic::MAX_COLORS; ++i) {
        colors.push_back("x c #" + std::to_string(100000 + i));
    }
    ASSERT_EQ(256u, colors.size());

    std::vector<std::string> image = {"16 8 256 1"};
    image.insert(image.end(), colors.begin(), colors.end());
    image.insert(image.end(), ROWS.begin(), ROWS.end());
    TeamGraphic graphic;
    std::string err;
    EXPECT_TRUE(create(graphic, image, &err));
    EXPECT_EQ("", err);
    EXPECT_EQ(256u, graphic.colors().size());
    EXPECT_EQ(2u, graphic.tiles().size());

    // The same 256 colours are also accepted in a single server tile whose pixels all use the
    // first one.
    std::vector<std::string> tile = {"8 8 256 1"};
    tile.insert(tile.end(), colors.begin(), colors.end());
    tile.insert(tile.end(), 8, std::string(8, '.'));
    TeamGraphic server;
    EXPECT_TRUE(parse(server, tileMessage("l (0 0", tile), &err));
    EXPECT_EQ("", err);
    ASSERT_EQ(1u, server.tiles().size());
    EXPECT_EQ(256u, server.tiles().begin()->second->colors().size());
}

TEST(TeamGraphicTest, ColoursBeforeAFaultStayPooled) {
    // Built as values "8 8 2 1", white, black and only seven rows, so the tile fails after both
    // colour lines were read.
    std::vector<std::string> strings = tileStrings(WHITE, '.');
    strings[0] = "8 8 2 1";
    strings.insert(strings.begin() + 2, BLACK);
    strings.pop_back();
    TeamGraphic graphic;
    std::string err;
    EXPECT_FALSE(parse(graphic, tileMessage("l (0 0", strings), &err));
    EXPECT_TRUE(graphic.tiles().empty());
    ASSERT_EQ(2u, graphic.colors().size());
    // findColor returns a pointer to the pooled line, or an empty one when the text is not pooled.
    EXPECT_EQ(BLACK, *graphic.findColor(BLACK));
    EXPECT_FALSE(graphic.findColor("x c #123456"));
}

TEST(TeamGraphicTest, LongestColourLineIsTakenIn) {
    const std::string longest(TeamGraphic::MAX_QUOTED_LENGTH, 'c');
    TeamGraphic graphic;
    std::string err;
    // Key 'c' matches the colour line's first character, so every pixel names it.
    ASSERT_TRUE(parse(graphic, tileMessage("l (0 0", tileStrings(longest, 'c')), &err));
    EXPECT_EQ(longest, *graphic.colors().at(0));
}

TEST(TeamGraphicTest, PrintedTilesParseBackAsServerTiles) {
    TeamGraphic image;
    std::string err;
    ASSERT_TRUE(create(image, tinyImage(), &err));
    TeamGraphic copy;
    std::istringstream lines(printed(image));
    std::string line;
    while (std::getline(lines, line)) {
        // A printed line "(c r ...)" becomes the server form "(team_graphic_l (c r ...))", so
        // print and parse agree on the tile format.
        ASSERT_TRUE(parse(copy, "(team_graphic_l " + line + ")", &err)) << line;
    }
    EXPECT_EQ(TINY_PRINT, printed(copy));
    EXPECT_EQ(16, copy.width());
    EXPECT_EQ(8, copy.height());
    EXPECT_EQ(2u, copy.colors().size());
}

TEST(TeamGraphicTest, ClearEmptiesTheGraphic) {
    TeamGraphic graphic;
    std::string err;
    ASSERT_TRUE(create(graphic, tinyImage(), &err));
    // Kept across clear to show that a held tile stays readable after the graphic lets go of it.
    const TeamGraphic::Ptr tile = graphic.tiles().begin()->second;
    graphic.clear();
    EXPECT_EQ(0, graphic.width());
    EXPECT_EQ(0, graphic.height());
    EXPECT_TRUE(graphic.colors().empty());
    EXPECT_TRUE(graphic.tiles().empty());
    EXPECT_EQ(8u, tile->rows().size());
}

TEST(ReadQuotedStringTest, SkipsTextOutsideQuotes) {
    // Text before each opening quote, line breaks included, is skipped; the last string is never
    // closed.
    std::istringstream is("/* c */ static { \"ab c\", junk\n\"\" \"x");
    std::string text;
    ASSERT_TRUE(orvik::read_quoted_string(is, text));
    EXPECT_EQ("ab c", text);
    // An empty pair of quotes is a successful read of empty text.
    ASSERT_TRUE(orvik::read_quoted_string(is, text));
    EXPECT_EQ("", text);
    // An unclosed string returns false but leaves what was read in text.
    EXPECT_FALSE(orvik::read_quoted_string(is, text));
    EXPECT_EQ("x", text);
    // At the end of the stream the result is false and text is empty.
    EXPECT_FALSE(orvik::read_quoted_string(is, text));
    EXPECT_EQ("", text);
}

TEST(ReadQuotedStringTest, LengthIsBounded) {
    const std::string longest(TeamGraphic::MAX_QUOTED_LENGTH, 'a');
    std::istringstream is("\"" + longest + "\" \"" + longest + "a\"");
    std::string text;
    ASSERT_TRUE(orvik::read_quoted_string(is, text));
    EXPECT_EQ(longest, text);
    // One character over the limit fails, and text keeps only the first MAX_QUOTED_LENGTH
    // characters.
    EXPECT_FALSE(orvik::read_quoted_string(is, text));
    EXPECT_EQ(longest, text);
}
