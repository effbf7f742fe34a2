/*
 * Builds a team logo of 8 x 8 pixel tiles from an XPM file, an in-memory XPM string array, or
 * single tiles in server team_graphic messages, and prints the tiles back as upload text. A file
 * is first gathered into quoted strings by readXpmStrings, then handed as a null-terminated
 * pointer array to createXpmTiles. createXpmTiles checks every string before clear(), so a refused
 * image leaves the graphic unchanged. Tiles cut from an image receive only the pooled colour lines
 * whose key appears in their pixels. parse() keeps the colours a message lists, pooling each
 * distinct line once through findColor().
 */
#include "orvik/coach/team_graphic.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iostream>

#include "orvik/common/printable_text.h"
#include "orvik/common/scan_reader.h"

namespace orvik {

// Out-of-class definitions of the in-class constants, needed whenever a use binds one to a
// reference.
const int TeamGraphic::TILE_SIZE;
const int TeamGraphic::MAX_WIDTH;
const int TeamGraphic::MAX_HEIGHT;
const int TeamGraphic::MAX_COLORS;
const std::size_t TeamGraphic::MAX_QUOTED_LENGTH;

namespace {

// The tile message's grammar on the shared pattern reader, with its quoted strings.
class Reader : public ScanReader {
  public:
    explicit Reader(const char* pos) : ScanReader(pos) {}

    // " \"%8191[^\"]\" %n ": one to MAX_QUOTED_LENGTH characters between double quotes.
    bool readQuoted(std::string* text) {
        if (!match(" \"")) {
            return false;
        }
        std::size_t n = 0;
        // Scans at most MAX_QUOTED_LENGTH characters. A string not closed by then, one that runs
        // into the end of the text, and an empty pair of quotes all fail.
        while (n < TeamGraphic::MAX_QUOTED_LENGTH && M_pos[n] != '\0' && M_pos[n] != '"') {
            ++n;
        }
        if (n == 0 || M_pos[n] != '"') {
            return false;
        }
        text->assign(M_pos, n);
        // Steps past the closing quote before skipping blanks to the next item.
        M_pos += n + 1;
        skipSpace();
        return true;
    }
};

// The XPM values line: width, height, number of colours, characters per pixel.
struct XpmValues {
    int width;
    int height;
    int colors;
    int cpp;
};

// "%d %d %d %d": true when all four numbers were read.
bool readValues(Reader* r, XpmValues* v) {
    return r->readInt(&v->width) && r->readInt(&v->height) && r->readInt(&v->colors) &&
           r->readInt(&v->cpp);
}

bool readValues(const char* text, XpmValues* v) {
    Reader r(text);
    return readValues(&r, v);
}

// Sizes that tile the largest graphic, no more colours than it may hold, one character per
// pixel. Zero sizes and colour counts pass here; each reader refuses them on its own terms.
bool withinLimits(const XpmValues& v) {
    return v.width >= 0 && v.width % TeamGraphic::TILE_SIZE == 0 &&
           v.width <= TeamGraphic::MAX_WIDTH && v.height >= 0 &&
           v.height % TeamGraphic::TILE_SIZE == 0 && v.height <= TeamGraphic::MAX_HEIGHT &&
           v.colors >= 0 && v.colors <= TeamGraphic::MAX_COLORS && v.cpp == 1;
}

void printUnsupported(const XpmValues& v) {
    std::cerr << "Unsupported xpm data. \n"
              << "  width=" << v.width << " height=" << v.height << " nr_colors=" << v.colors
              << " cpp=" << v.cpp << "\n  Width must be " << TeamGraphic::TILE_SIZE
              << " x N and less then equal " << TeamGraphic::MAX_WIDTH << "\n  Height must be "
              << TeamGraphic::TILE_SIZE << " x N and less then equel " << TeamGraphic::MAX_HEIGHT
              << "\n  The number of color must be less than equal " << TeamGraphic::MAX_COLORS
              << "\n  And, characters per pixel must be 1." << std::endl;
}

// The strings of an XPM file in order: values line, colours, rows. False after the message of
// the step that failed. A string cut short by the end of the file is named in the message.
bool readXpmStrings(std::istream& is, std::vector<std::string>* lines) {
    std::string line;
    XpmValues v = {0, 0, 0, 0};
    // A stream with no quote, or one that ends right after an opening quote, gives false with an
    // empty string and no message.
    const bool closed = read_quoted_string(is, line);
    if (!closed && line.empty()) {
        return false;  // no quoted string at all
    }
    // The header must close, hold four numbers within the limits and name at least one colour;
    // zero sizes pass here and createXpmTiles refuses them.
    if (!closed || !readValues(line.c_str(), &v) || !withinLimits(v) || v.colors == 0) {
        std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_header) Illegal xpm header ["
                  << printable(line) << "]" << std::endl;
        return false;
    }
    lines->push_back(line);

    for (int i = 0; i < v.colors; ++i) {
        if (!read_quoted_string(is, line) || line.empty()) {
            std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_colors) Illegal xpm color ["
                      << printable(line) << "]" << std::endl;
            return false;
        }
        lines->push_back(line);
    }

    // Each row must be exactly width characters; strings after the last row are never read.
    for (int i = 0; i < v.height; ++i) {
        if (!read_quoted_string(is, line) || line.size() != static_cast<std::size_t>(v.width)) {
            std::cerr << "team_graphic " << __LINE__ << ": (read_xpm_body) Illegal xpm line ["
                      << printable(line) << "]" << std::endl;
            return false;
        }
        lines->push_back(line);
    }
    return true;
}

// A pixel row of exactly width characters; a double quote would end the row's string early
// in the command that uploads it.
bool isPixelRow(const char* row, int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    // strnlen reads at most width + 1 characters, so an unterminated or overlong row is judged
    // without scanning further; only a length of exactly width passes.
    return row && ::strnlen(row, w + 1) == w && !std::memchr(row, '"', w);
}

}  // namespace

bool read_quoted_string(std::istream& is, std::string& text) {
    text.clear();
    char c = 0;
    // Discards everything up to the opening quote.
    while (is.get(c) && c != '"') {
    }
    if (!is) {
        return false;
    }
    while (is.get(c)) {
        if (c == '"') {
            return true;
        }
        // Fails on what would be character 8192; a string of exactly 8191 characters still closes
        // normally.
        if (text.size() >= TeamGraphic::MAX_QUOTED_LENGTH) {
            return false;
        }
        text.push_back(c);
    }
    return false;
}

TeamGraphic::XpmTile::XpmTile(const int width, const int height, const int cpp)
    : M_width(width), M_height(height), M_cpp(cpp) {
    // Room for the TILE_SIZE rows every tile receives.
    M_rows.reserve(TILE_SIZE);
}

std::ostream& TeamGraphic::XpmTile::print(std::ostream& os) const {
    os << '"' << M_width << ' ' << M_height << ' ' << M_colors.size() << ' ' << M_cpp << '"';
    for (const ColorPtr& color : M_colors) {
        os << " \"" << *color << '"';
    }
    for (const std::string& row : M_rows) {
        os << " \"" << row << '"';
    }
    return os;
}

TeamGraphic::TeamGraphic() : M_width(0), M_height(0), M_cpp(1) {}

void TeamGraphic::clear() {
    M_width = 0;
    M_height = 0;
    M_cpp = 1;
    M_colors.clear();
    M_tiles.clear();
}

bool TeamGraphic::readXpmFile(const std::string& path) {
    std::ifstream is(path.c_str());
    if (!is) {
        std::cerr << "Could not open the xpm file [" << path << "]" << std::endl;
        return false;
    }
    std::vector<std::string> lines;
    if (!readXpmStrings(is, &lines)) {
        std::cerr << "Illegal xpm file [" << path << "]" << std::endl;
        return false;
    }
    // The pointers point into lines, which stays alive and unchanged until createXpmTiles returns;
    // the trailing null pointer marks the end as that function requires.
    std::vector<const char*> xpm;
    xpm.reserve(lines.size() + 1);
    for (const std::string& line : lines) {
        xpm.push_back(line.c_str());
    }
    xpm.push_back(nullptr);
    return createXpmTiles(xpm.data());
}

bool TeamGraphic::createXpmTiles(const char* const* xpm) {
    if (!xpm) {
        return false;
    }
    XpmValues v = {0, 0, 0, 0};
    // A missing or unreadable values line, or any non-positive number, fails with the header
    // message. Sizes off the tile grid, too many colours, or cpp other than 1 fail with the longer
    // limits message.
    if (!xpm[0] || !readValues(xpm[0], &v) || v.width <= 0 || v.height <= 0 || v.colors <= 0 ||
        v.cpp <= 0) {
        std::cerr << "Illegal xpm header line [" << printable(xpm[0] ? xpm[0] : "") << "]"
                  << std::endl;
        return false;
    }
    if (!withinLimits(v)) {
        printUnsupported(v);
        return false;
    }

    const char* const* colors = xpm + 1;
    // Colour lines must exist and contain no double quote, which would cut the line short when
    // print() quotes it. The loop returns at the first null pointer, so nothing beyond it is read.
    for (int i = 0; i < v.colors; ++i) {
        if (!colors[i]) {
            std::cerr << "Illegal xpm data. The number of color is not valid." << std::endl;
            return false;
        }
        if (std::strchr(colors[i], '"')) {
            std::cerr << "Illegal xpm data format." << std::endl;
            return false;
        }
    }
    const char* const* rows = colors + v.colors;
    for (int i = 0; i < v.height; ++i) {
        if (!isPixelRow(rows[i], v.width)) {
            std::cerr << "Illegal xpm data format." << std::endl;
            return false;
        }
    }

    clear();
    M_width = v.width;
    M_height = v.height;
    for (int i = 0; i < v.colors; ++i) {
        M_colors.push_back(ColorPtr(new std::string(colors[i])));
    }

    // For tile (x, y), row r is the 8 characters from pixel column 8x of image row 8y + r. A 16 x
    // 8 image gives tiles (0, 0) and (1, 0), the second taking columns 8 to 15.
    for (int y = 0; y < M_height / TILE_SIZE; ++y) {
        for (int x = 0; x < M_width / TILE_SIZE; ++x) {
            boost::shared_ptr<XpmTile> tile(new XpmTile(TILE_SIZE, TILE_SIZE, 1));
            // Marks which pixel keys occur in this tile, indexed by byte value so that any char
            // fits.
            bool used[UCHAR_MAX + 1] = {};
            for (int r = 0; r < TILE_SIZE; ++r) {
                const std::string row(rows[y * TILE_SIZE + r] + x * TILE_SIZE, TILE_SIZE);
                for (const char c : row) {
                    used[static_cast<unsigned char>(c)] = true;
                }
                tile->addRow(row);
            }
            // An empty colour line has no key, so it names no pixel.
            for (const ColorPtr& color : M_colors) {
                if (!color->empty() && used[static_cast<unsigned char>((*color)[0])]) {
                    tile->addColor(color);
                }
            }
            M_tiles.insert(Map::value_type(Index(x, y), tile));
        }
    }
    return true;
}

bool TeamGraphic::parse(const char* msg) {
    if (!msg) {
        return false;
    }
    Reader r(msg);
    char side = '\0';
    int x = -1;
    int y = -1;
    // The prefix fixes the side to l or r; anything else, or missing numbers, fails without a
    // message.
    if (!r.match("(team_graphic_") || !r.readChar(&side) || !r.match(" ( ") || !r.readInt(&x) ||
        !r.readInt(&y) || (side != 'l' && side != 'r')) {
        return false;
    }
    r.skipSpace();
    // Negative indexes fail quietly; indexes past 31 or 7 fail with a message.
    if (x < 0 || y < 0) {
        return false;
    }
    if (x >= MAX_TILE_COLUMNS || y >= MAX_TILE_ROWS) {
        std::cerr << "Unsupported xpm tile index [" << x << "," << y << "]" << std::endl;
        return false;
    }

    // Keeps the start of the tile text for the error message.
    const char* const rest = r.pos();
    XpmValues v = {0, 0, 0, 0};
    // The quoted values line must be exactly 8 8 N 1, with N from 1 to 256.
    if (!r.match(" \"") || !readValues(&r, &v) || !r.match(" \" ") || v.width != TILE_SIZE ||
        v.height != TILE_SIZE || v.colors <= 0 || v.colors > MAX_COLORS || v.cpp != 1) {
        // The rest of the server's message.
        std::cerr << "Illegal xpm header [" << printableReply(rest) << "]" << std::endl;
        return false;
    }

    boost::shared_ptr<XpmTile> tile(new XpmTile(TILE_SIZE, TILE_SIZE, 1));
    std::string text;
    for (int i = 0; i < v.colors; ++i) {
        if (!r.readQuoted(&text)) {
            return false;
        }
        // A line equal to a pooled one reuses that pointer, so equal colour lines from many tiles
        // are stored once.
        ColorPtr color = findColor(text);
        if (!color) {
            color.reset(new std::string(text));
            M_colors.push_back(color);
        }
        tile->addColor(color);
    }
    for (int i = 0; i < TILE_SIZE; ++i) {
        if (!r.readQuoted(&text) || text.size() != static_cast<std::size_t>(TILE_SIZE)) {
            return false;
        }
        tile->addRow(text);
    }

    M_tiles.insert(Map::value_type(Index(x, y), tile));
    // The size grows to cover the tile: tile (3, 1) makes the graphic at least 32 x 16 pixels.
    M_width = std::max(M_width, TILE_SIZE * (x + 1));
    M_height = std::max(M_height, TILE_SIZE * (y + 1));
    return true;
}

std::ostream& TeamGraphic::print(std::ostream& os) const {
    for (const Map::value_type& entry : M_tiles) {
        os << '(' << entry.first.first << ' ' << entry.first.second << ' ';
        entry.second->print(os);
        os << ")\n";
    }
    return os;
}

// A linear scan comparing whole lines, so two colour lines with the same key but different colours
// stay distinct.
TeamGraphic::ColorPtr TeamGraphic::findColor(const std::string& color) const {
    for (const ColorPtr& pooled : M_colors) {
        if (*pooled == color) {
            return pooled;
        }
    }
    return ColorPtr();
}

}  // namespace orvik
