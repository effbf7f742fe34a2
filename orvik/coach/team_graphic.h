#ifndef ORVIK_COACH_TEAM_GRAPHIC_H
#define ORVIK_COACH_TEAM_GRAPHIC_H

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace orvik {

//! A team logo in the XPM image format with one character per pixel, cut into tiles of 8 x 8
//! pixels keyed by their tile column and row. An image is at most 256 x 64 pixels (so tile
//! indexes run from (0, 0) to (31, 7)) with at most 256 colours. The colour definition lines
//! live once in a pool and are shared by the tiles that use them.
//!
//! No operation throws on bad input: each returns false, most after one message line on
//! standard error. A failed file or array read leaves the graphic as it was.
class TeamGraphic {
  public:
    static const int TILE_SIZE = 8;                     //!< pixels per tile side
    static const int MAX_WIDTH = 256;                   //!< pixels; 32 tile columns
    static const int MAX_HEIGHT = 64;                   //!< pixels; 8 tile rows
    static const int MAX_COLORS = 256;                  //!< colour lines of an image or a tile
    static const std::size_t MAX_QUOTED_LENGTH = 8191;  //!< characters of one quoted string

    //! The tile indexes of the largest image: x below MAX_TILE_COLUMNS, y below MAX_TILE_ROWS.
    static const int MAX_TILE_COLUMNS = MAX_WIDTH / TILE_SIZE;  //!< 32
    static const int MAX_TILE_ROWS = MAX_HEIGHT / TILE_SIZE;    //!< 8

    //! A colour definition line: its first character is the pixel key the rows use.
    typedef boost::shared_ptr<const std::string> ColorPtr;
    //! (x, y): tile column x covers pixel columns 8x to 8x+7, tile row y pixel rows 8y to 8y+7.
    typedef std::pair<int, int> Index;

    //! One tile as XPM data: a values line, the colour lines it uses, its pixel rows.
    class XpmTile {
      private:
        int M_width;   //!< pixels
        int M_height;  //!< pixels
        int M_cpp;     //!< characters per pixel
        std::vector<ColorPtr> M_colors;
        std::vector<std::string> M_rows;  //!< top to bottom

      public:
        XpmTile(const int width, const int height, const int cpp);

        int width() const { return M_width; }
        int height() const { return M_height; }
        int cpp() const { return M_cpp; }
        const std::vector<ColorPtr>& colors() const { return M_colors; }
        const std::vector<std::string>& rows() const { return M_rows; }

        void addColor(const ColorPtr& color) { M_colors.push_back(color); }
        void addRow(const std::string& row) { M_rows.push_back(row); }

        //! The tile as quoted XPM strings separated by blanks, with no line end: the values
        //! line ("8 8 2 1"), each colour line, each row. This is the tile's part of the
        //! "(team_graphic (" command that uploads it.
        std::ostream& print(std::ostream& os) const;
    };

    typedef boost::shared_ptr<const XpmTile> Ptr;
    typedef std::map<Index, Ptr> Map;  //!< ordered by x, then y

  private:
    int M_width;   //!< pixels; after server tiles, the right edge of the rightmost tile
    int M_height;  //!< pixels, likewise
    int M_cpp;     //!< always 1
    std::vector<ColorPtr> M_colors;  //!< the pool, in image order or first-seen order
    Map M_tiles;

  public:
    //! Empty: 0 x 0, one character per pixel, no colours, no tiles.
    TeamGraphic();

    //! Back to the empty state.
    void clear();

    int width() const { return M_width; }
    int height() const { return M_height; }
    int cpp() const { return M_cpp; }
    const std::vector<ColorPtr>& colors() const { return M_colors; }
    //! The tiles. A copied tile pointer stays valid after the graphic changes.
    const Map& tiles() const { return M_tiles; }

    //! Reads an XPM file: the text between each pair of double quotes is one string (the
    //! values line, the colour lines, the pixel rows); everything outside quotes is ignored.
    //! True when the file was read and cut into tiles; then it replaces the whole content.
    bool readXpmFile(const std::string& path);

    //! Takes an XPM image as an array of NUL-terminated strings in XPM order: the values line
    //! "width height colours 1", the colour lines, the pixel rows. The array must hold every
    //! string the values line announces, or a null pointer where it ends; nothing beyond the
    //! first null pointer is read. True when the image was cut into tiles; then it replaces
    //! the whole content.
    bool createXpmTiles(const char* const* xpm);

    //! Takes one tile of a server message "(team_graphic_l ( X Y "8 8 N 1" colours... rows...".
    //! True when the message held one well-formed tile; a tile whose key is already stored
    //! leaves the stored one in place and still gives true. Colour lines met before a fault
    //! stay in the pool.
    bool parse(const char* msg);

    //! Every tile in key order, one line each: "(x y " the tile's text ")".
    std::ostream& print(std::ostream& os) const;

    //! The pooled colour line equal to color; empty when there is none.
    ColorPtr findColor(const std::string& color) const;
};

//! Skips to the next double quote and reads up to the following one into text. False when the
//! stream ends before the closing quote or the string would exceed
//! TeamGraphic::MAX_QUOTED_LENGTH characters; text then holds what was gathered.
bool read_quoted_string(std::istream& is, std::string& text);

}  // namespace orvik

#endif
