#ifndef ORVIK_PARAM_RCSS_PARAM_PARSER_H
#define ORVIK_PARAM_RCSS_PARAM_PARSER_H

#include <string>
#include <utility>
#include <vector>

#include "orvik/param/param_parser.h"

namespace orvik {

// Applies a server parameter message "(server_param (name value)...)" to an option map.
class RCSSParamParser : public ParamParser {
  private:
    std::string M_message_name;
    std::vector<std::pair<std::string, std::string> > M_params;

  public:
    // Splits the message at once; a message that fails to split yields no pairs.
    explicit RCSSParamParser(const char* msg);

    // Removes one level of single or double quotes.
    static std::string cleanString(std::string str);

    // False without a message when there are no pairs; true otherwise.
    bool parse(ParamMap& param_map) override;

  private:
    bool init(const char* msg);
};

}  // namespace orvik

#endif
