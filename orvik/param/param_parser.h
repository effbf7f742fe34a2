#ifndef ORVIK_PARAM_PARAM_PARSER_H
#define ORVIK_PARAM_PARAM_PARSER_H

namespace orvik {

class ParamMap;

// A source of option values: applies its values to an option map.
class ParamParser {
  private:
    bool M_refused_value = false;

  public:
    virtual ~ParamParser() {}

    virtual bool parse(ParamMap& param_map) = 0;

    // True once an option refused a value of this source (in any parse so far): a value that
    // does not read as the option's type or lies outside its range, or, on the command line, no
    // value at all. The agents stop after a refusal on the command line; a refusal in a
    // configuration file keeps the option's previous value and the program goes on.
    bool refusedValue() const { return M_refused_value; }

  protected:
    void noteRefusedValue() { M_refused_value = true; }
};

}  // namespace orvik

#endif
