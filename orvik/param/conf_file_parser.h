#ifndef ORVIK_PARAM_CONF_FILE_PARSER_H
#define ORVIK_PARAM_CONF_FILE_PARSER_H

#include <string>

#include "orvik/param/param_parser.h"

namespace orvik {

// Reads "name value" lines of a configuration file into an option map. Name and value are
// separated by white space or by the first of the delimiter characters in the line.
class ConfFileParser : public ParamParser {
  private:
    std::string M_file_path;
    std::string M_delimiters;
    std::string M_group;

  public:
    ConfFileParser(const std::string& file_path, const std::string& delimiters,
                   const std::string& group);

    // False only when the file cannot be opened or read to its end, a directory for one (its
    // line gives the system's reason; the lines read before a failed read are applied). A value
    // an option refuses gets its line and the "Parse error at line" line; the option keeps its
    // previous value and the reading goes on.
    bool parse(ParamMap& param_map) override;
};

}  // namespace orvik

#endif
