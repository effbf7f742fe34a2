#ifndef ORVIK_PARAM_CMD_LINE_PARSER_H
#define ORVIK_PARAM_CMD_LINE_PARSER_H

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

#include "orvik/param/param_parser.h"

namespace orvik {

// Applies the program arguments to option maps. Each parse consumes the arguments that the
// given map knows, so later maps see only what earlier ones left. A valued option takes the
// next argument, whatever it is (an empty one included); a switch takes it only when it is
// empty or a bool word (BOOL_WORDS). "--name=value" is read as "--name" "value". "--name=" (or
// "-n=") gives a switch the empty text, and is a refused value of every valued option: nothing
// after the '=' is no value, though a separate "" is one. It stays one argument.
class CmdLineParser : public ParamParser {
  private:
    std::list<std::string> M_args;
    std::vector<std::string> M_positional_args;
    std::vector<std::string> M_parsed_option_names;

  public:
    CmdLineParser(const int argc, const char* const* argv);
    explicit CmdLineParser(const std::list<std::string>& args);

    // True when no argument at all is left afterwards.
    bool parse(ParamMap& param_map) override;

    // How many times an option of this long name was consumed so far; a switch given a false
    // word ("--help off") is not counted.
    int count(const std::string& long_name) const;

    // True when an option-like argument is left (refreshed by parse).
    bool failed() const;

    // Writes every argument left, each made printable (printable_text.h), an empty one as "",
    // and followed by a blank, then flushes.
    std::ostream& print(std::ostream& os) const;
};

}  // namespace orvik

#endif
