#ifndef ORVIK_PARAM_CONF_FILE_PARSER_H
#define ORVIK_PARAM_CONF_FILE_PARSER_H

#include <cstddef>
#include <string>

#include "orvik/param/param_parser.h"

namespace orvik {

// Reads "name value" lines of a configuration file into an option map. Name and value are
// separated by white space or by the first of the delimiter characters in the line.
class ConfFileParser : public ParamParser {
  public:
    // The bounds of a file's reading, far above any real file (a few dozen short lines; a path
    // value can be 4095 bytes). A line's length is its bytes before its '\n' (the CR of a CRLF line
    // end counts); a line or a file of exactly its bound is within.
    static constexpr std::size_t MAX_LINE_LENGTH = 65536;
    static constexpr std::size_t MAX_FILE_LENGTH = 1048576;

  private:
    std::string M_file_path;
    std::string M_delimiters;
    std::string M_group;

  public:
    ConfFileParser(const std::string& file_path, const std::string& delimiters,
                   const std::string& group);

    // False only when the file cannot be opened or read to its end: a directory (its line gives
    // the system's reason), a line longer than MAX_LINE_LENGTH or a file longer than
    // MAX_FILE_LENGTH (its line says which bound; the reading stops there, so that a device
    // without an end is not read for ever). The lines read before are applied; the line being
    // read is not. A value an option refuses gets its line and the "Parse error at line" line;
    // the option keeps its previous value and the reading goes on.
    bool parse(ParamMap& param_map) override;
};

}  // namespace orvik

#endif
