#ifndef ORVIK_PARAM_PARAM_PARSER_H
#define ORVIK_PARAM_PARAM_PARSER_H

namespace orvik {

class ParamMap;

// A source of option values: applies its values to an option map.
class ParamParser {
  public:
    virtual ~ParamParser() {}

    virtual bool parse(ParamMap& param_map) = 0;
};

}  // namespace orvik

#endif
