// The team graphic's readers. The first byte picks the form (its value modulo 3): 0 an XPM file
// (the rest is written to a temporary file of this process and read with readXpmFile), 1 an
// XPM array (the rest split at each line end, one string per line, ended by a null pointer),
// 2 server tile messages (one per line, all taken into one graphic).
//
// Checked after each input: the graphic stays within 256 x 64 pixels with 8 x 8 tiles, and
// every tile that the server could take back (at least one colour, strings of readable
// length) prints as a message that parses to the same tile.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/temp_file.h"
#include "orvik/coach/team_graphic.h"

namespace {

using orvik::TeamGraphic;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "xpm_fuzz: %s\n", what);
        std::abort();
    }
}

bool readable(const TeamGraphic::XpmTile& tile) {
    if (tile.colors().empty()) {
        return false;
    }
    for (const TeamGraphic::ColorPtr& color : tile.colors()) {
        if (color->empty() || color->size() > TeamGraphic::MAX_QUOTED_LENGTH) {
            return false;
        }
    }
    return true;
}

void checkGraphic(const TeamGraphic& graphic) {
    check(graphic.width() >= 0 && graphic.width() <= TeamGraphic::MAX_WIDTH, "width");
    check(graphic.height() >= 0 && graphic.height() <= TeamGraphic::MAX_HEIGHT, "height");
    check(graphic.cpp() == 1, "characters per pixel");
    for (const TeamGraphic::Map::value_type& entry : graphic.tiles()) {
        const int x = entry.first.first;
        const int y = entry.first.second;
        check(x >= 0 && TeamGraphic::TILE_SIZE * (x + 1) <= graphic.width(), "tile column");
        check(y >= 0 && TeamGraphic::TILE_SIZE * (y + 1) <= graphic.height(), "tile row");
        const TeamGraphic::XpmTile& tile = *entry.second;
        check(tile.rows().size() == static_cast<std::size_t>(TeamGraphic::TILE_SIZE), "rows");
        for (const std::string& row : tile.rows()) {
            check(row.size() == static_cast<std::size_t>(TeamGraphic::TILE_SIZE), "row length");
            check(row.find('"') == std::string::npos, "quote in a row");
        }
        for (const TeamGraphic::ColorPtr& color : tile.colors()) {
            check(color->find('"') == std::string::npos, "quote in a colour line");
            check(graphic.findColor(*color) != nullptr, "tile colour not pooled");
        }
        if (!readable(tile)) {
            continue;
        }
        std::ostringstream line;
        line << '(' << x << ' ' << y << ' ';
        tile.print(line);
        line << ")\n";
        TeamGraphic copy;
        check(copy.parse(("(team_graphic_r " + line.str()).c_str()), "printed tile not parsed");
        std::ostringstream again;
        copy.print(again);
        check(again.str() == line.str(), "printed tile parsed differently");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    orvik_fuzz::makeTempFile("orvik-xpm-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    TeamGraphic graphic;
    switch (data[0] % 3) {
        case 0: {
            if (!orvik_fuzz::writeTempFile(data + 1, size - 1)) {
                return 0;
            }
            graphic.readXpmFile(orvik_fuzz::tempFilePath());
            break;
        }
        case 1: {
            const std::vector<std::string> lines = orvik_fuzz::split(data + 1, size - 1, '\n');
            std::vector<const char*> xpm;
            for (const std::string& line : lines) {
                xpm.push_back(line.c_str());
            }
            xpm.push_back(nullptr);
            graphic.createXpmTiles(xpm.data());
            break;
        }
        default:
            for (const std::string& msg : orvik_fuzz::split(data + 1, size - 1, '\n')) {
                graphic.parse(msg.c_str());
            }
            break;
    }
    checkGraphic(graphic);
    return 0;
}
