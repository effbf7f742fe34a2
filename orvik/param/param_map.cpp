/*
 * Defines the option entities and the map that holds them. Each entity points at a caller's
 * variable, and its analyze writes that variable from the argument text a parser hands it. A bool
 * option or switch that refuses a value reports it and leaves the variable as it was. The
 * Registrar's call operators build the entity that fits the target's type and pass it to
 * ParamMap::add. add checks the names, indexes the entity by long and short name, and keeps
 * registration order in M_parameters for printHelp and printValues. BOOL_WORDS is the one table of
 * true and false words that options, switches and parsers share.
 */
#include "orvik/param/param_map.h"

#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <cstring>
#include <sstream>

namespace orvik {

namespace {

// The source file name without its directories, for error lines.
const char* sourceName() {
    // __FILE__ may carry directories, so strrchr finds the last '/' and a name without one is
    // returned whole; "a/b/param_map.cpp" gives "param_map.cpp".
    const char* slash = std::strrchr(__FILE__, '/');
    return slash ? slash + 1 : __FILE__;
}

// Whether the text is a bool word of that value.
bool isBoolWord(const std::string& text, const bool value) {
    // A linear search over the table with exact comparison, so "True" or " on" is no bool word.
    for (const BoolWord& w : BOOL_WORDS) {
        if (w.value == value && text == w.word) {
            return true;
        }
    }
    return false;
}

// "true, on, 1, yes, false, off, 0, no": every bool word, in table order.
std::string boolWordList() {
    std::string list;
    for (const BoolWord& w : BOOL_WORDS) {
        if (!list.empty()) {
            list += ", ";
        }
        list += w.word;
    }
    return list;
}

}  // namespace

// Every bool-word check and every listing of the words reads this table, so its order is the order
// shown in help and error lines.
const BoolWord BOOL_WORDS[8] = {
    {"true", true},   {"on", true},   {"1", true},  {"yes", true},
    {"false", false}, {"off", false}, {"0", false}, {"no", false},
};

bool isTrueWord(const std::string& text) { return isBoolWord(text, true); }

bool isFalseWord(const std::string& text) { return isBoolWord(text, false); }

// The wanted kind comes from the entity's virtual expectedValue. For example, a switch refusing
// "maybe" prints: refused value [maybe] of option <name>: not empty or one of true, on, 1, yes,
// false, off, 0, no.
void reportRefusedValue(const ParamEntity& param, const std::string& value_str) {
    std::cerr << "***ERROR*** refused value [" << printable(value_str) << "] of option "
              << param.longName() << ": not " << param.expectedValue() << std::endl;
}

// INT_MIN and INT_MAX mean an open bound. A range with only M_min at INT_MIN still gets the
// from-to form, for example "an integer from -2147483648 to 10".
std::string IntRange::describe() const {
    if (M_min == INT_MIN && M_max == INT_MAX) {
        return "an integer";
    }
    if (M_max == INT_MAX) {
        return "an integer of " + std::to_string(M_min) + " or more";
    }
    return "an integer from " + std::to_string(M_min) + " to " + std::to_string(M_max);
}

// A null description is stored as the empty text, which printHelp treats as no description.
ParamEntity::ParamEntity(const std::string& long_name, const std::string& short_name,
                         const char* description)
    : M_long_name(long_name),
      M_short_name(short_name),
      M_description(description ? description : "") {}

ParamEntity::~ParamEntity() {}

std::string ParamEntity::expectedValue() const { return "a value this option takes"; }

// The long name, then the short name in brackets when there is one, then the value placeholder.
// ParamSwitch overrides this without the placeholder.
std::ostream& ParamEntity::printFormat(std::ostream& os) const {
    os << "--" << M_long_name;
    if (!M_short_name.empty()) {
        os << " [ -" << M_short_name << " ]";
    }
    os << " <Value>";
    return os;
}

// A text option takes any text, the empty one included, and never refuses. CmdLineParser refuses
// "--name=" before this is reached.
template <>
bool ParamGeneric<std::string>::analyze(const std::string& value_str) {
    *M_value_ptr = value_str;
    return true;
}

ParamGeneric<bool>::ParamGeneric(const std::string& long_name, const std::string& short_name,
                                 bool* value_ptr, const char* description)
    : ParamEntity(long_name, short_name, description), M_negate(false), M_value_ptr(value_ptr) {
    assert(value_ptr);
}

// In the NegateBool form analyze stores the opposite of the word, and printValue flips it back, so
// help shows the value as it was given.
ParamGeneric<bool>::ParamGeneric(const std::string& long_name, const std::string& short_name,
                                 const NegateBool& value, const char* description)
    : ParamEntity(long_name, short_name, description), M_negate(true), M_value_ptr(value.ptr_) {
    assert(value.ptr_);
}

// Only an exact bool word is accepted. Anything else, the empty text included, is reported and
// leaves the target unchanged. For example, "off" on a NegateBool option stores true.
bool ParamGeneric<bool>::analyze(const std::string& value_str) {
    bool value = false;
    if (isTrueWord(value_str)) {
        value = true;
    } else if (isFalseWord(value_str)) {
        value = false;
    } else {
        reportRefusedValue(*this, value_str);
        return false;
    }

    *M_value_ptr = M_negate ? !value : value;
    return true;
}

std::string ParamGeneric<bool>::expectedValue() const { return "one of " + boolWordList(); }

std::ostream& ParamGeneric<bool>::printValue(std::ostream& os) const {
    return os << std::boolalpha << (M_negate ? !*M_value_ptr : *M_value_ptr);
}

ParamSwitch::ParamSwitch(const std::string& long_name, const std::string& short_name,
                         bool* value_ptr, const char* description)
    : ParamEntity(long_name, short_name, description), M_negate(false), M_value_ptr(value_ptr) {
    assert(value_ptr);
}

ParamSwitch::ParamSwitch(const std::string& long_name, const std::string& short_name,
                         const NegateSwitch& value, const char* description)
    : ParamEntity(long_name, short_name, description), M_negate(true), M_value_ptr(value.ptr_) {
    assert(value.ptr_);
}

// Static, so CmdLineParser can ask whether a switch would take the next argument before consuming
// it. The empty text counts, since a bare switch is analyzed with it.
bool ParamSwitch::takesValue(const std::string& value_str) {
    return value_str.empty() || isTrueWord(value_str) || isFalseWord(value_str);
}

bool ParamSwitch::analyze(const std::string& value_str) {
    if (!takesValue(value_str)) {
        reportRefusedValue(*this, value_str);
        return false;
    }

    // Anything but a false word sets the switch: the empty text (a bare --name) and every true
    // word give true.
    const bool value = !isFalseWord(value_str);
    *M_value_ptr = M_negate ? !value : value;
    return true;
}

std::string ParamSwitch::expectedValue() const { return "empty or one of " + boolWordList(); }

std::ostream& ParamSwitch::printFormat(std::ostream& os) const {
    os << "--" << longName();
    if (!shortName().empty()) {
        os << " [ -" << shortName() << " ]";
    }
    return os;
}

// Undoes the negation the same way analyze applies it, so the output is the value as given, in
// on/off form.
std::ostream& ParamSwitch::printValue(std::ostream& os) const {
    const bool on = M_negate ? !*M_value_ptr : *M_value_ptr;
    return os << (on ? "on" : "off");
}

namespace {

// The shared body of the Registrar overloads. A null target is reported and nothing is added, so
// no entity is built around a null pointer. Any other entity goes to add, which reports its own
// refusals. The registrar is always returned so that calls can chain.
template <typename Entity, typename Target>
ParamMap::Registrar& registerEntity(ParamMap::Registrar& registrar, ParamMap& param_map,
                                    const std::string& long_name, const std::string& short_name,
                                    bool null_target, const Target& target,
                                    const char* description) {
    if (null_target) {
        std::cerr << "***ERROR*** detected null pointer for the option " << long_name << std::endl;
        return registrar;
    }
    ParamPtr param(new Entity(long_name, short_name, target, description));
    param_map.add(param);
    return registrar;
}

}  // namespace

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name, bool* value,
                                                     const char* description) {
    return registerEntity<ParamGeneric<bool> >(*this, M_param_map, long_name, short_name, !value,
                                               value, description);
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name, int* value,
                                                     const char* description) {
    return registerEntity<ParamGeneric<int> >(*this, M_param_map, long_name, short_name, !value,
                                              value, description);
}

// Built directly, because ParamRangedInt takes the range after the description and registerEntity
// passes only four constructor arguments.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name, int* value,
                                                     const char* description,
                                                     const IntRange& range) {
    if (!value) {
        std::cerr << "***ERROR*** detected null pointer for the option " << long_name << std::endl;
        return *this;
    }
    M_param_map.add(ParamPtr(new ParamRangedInt(long_name, short_name, value, description, range)));
    return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name, double* value,
                                                     const char* description) {
    return registerEntity<ParamGeneric<double> >(*this, M_param_map, long_name, short_name, !value,
                                                 value, description);
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     std::string* value, const char* description) {
    return registerEntity<ParamGeneric<std::string> >(*this, M_param_map, long_name, short_name,
                                                      !value, value, description);
}

// BoolSwitch passes only its pointer, which selects the plain ParamSwitch constructor.
// NegateSwitch below is passed whole to select the negating one.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     const BoolSwitch& value,
                                                     const char* description) {
    return registerEntity<ParamSwitch>(*this, M_param_map, long_name, short_name, !value.ptr_,
                                       value.ptr_, description);
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     const NegateSwitch& value,
                                                     const char* description) {
    return registerEntity<ParamSwitch>(*this, M_param_map, long_name, short_name, !value.ptr_,
                                       value, description);
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     const NegateBool& value,
                                                     const char* description) {
    return registerEntity<ParamGeneric<bool> >(*this, M_param_map, long_name, short_name,
                                               !value.ptr_, value, description);
}

ParamMap::ParamMap() : M_registrar(*this) {}

ParamMap::ParamMap(const std::string& group_name) : M_registrar(*this), M_group_name(group_name) {}

ParamMap::~ParamMap() {}

// Each refusal is reported and adds nothing: a null entity, an empty long name, a name holding '='
// (CmdLineParser splits arguments there), "-" as a name, or a long or short name already present.
ParamMap::Registrar& ParamMap::add(ParamPtr param) {
    if (!param) {
        std::cerr << sourceName() << ':' << __LINE__ << " ***ERROR*** ParamMap::add(). "
                  << "detected null ParamPtr." << std::endl;
        return M_registrar;
    }

    const std::string& long_name = param->longName();
    const std::string& short_name = param->shortName();

    if (long_name.empty()) {
        std::cerr << sourceName() << ':' << __LINE__ << " ***ERROR*** ParamMap::add(). "
                  << "Empty parameter name! parameter was not registered." << std::endl;
        return M_registrar;
    }

    if (long_name.find('=') != std::string::npos || short_name.find('=') != std::string::npos) {
        std::cerr << " ***ERROR*** "
                  << " the option name [" << long_name << "] or [" << short_name
                  << "] contains an illegal character '='." << std::endl;
        return M_registrar;
    }

    // A short name "-" would need the argument "--", which CmdLineParser reads as an empty long
    // name.
    if (long_name == "-" || short_name == "-") {
        std::cerr << " ***ERROR*** "
                  << " '-' cannot be used as the option name." << std::endl;
        return M_registrar;
    }

    // An empty short name is not looked up, so any number of entities may go without one.
    if (M_long_name_map.find(long_name) != M_long_name_map.end() ||
        (!short_name.empty() && M_short_name_map.find(short_name) != M_short_name_map.end())) {
        std::cerr << " ***ERROR*** "
                  << " the option name [" << long_name << "] or [" << short_name
                  << "] has already been registered." << std::endl;
        return M_registrar;
    }

    M_parameters.push_back(param);
    M_long_name_map[long_name] = param;
    if (!short_name.empty()) {
        M_short_name_map[short_name] = param;
    }
    return M_registrar;
}

// The short name is taken from the indexed entity, since the caller gives only the long name. An
// unknown name changes nothing.
void ParamMap::remove(const std::string& long_name) {
    M_parameters.erase(
        std::remove_if(M_parameters.begin(), M_parameters.end(), LongNamePredicate(long_name)),
        M_parameters.end());

    std::map<std::string, ParamPtr>::iterator it = M_long_name_map.find(long_name);
    if (it != M_long_name_map.end()) {
        if (it->second && !it->second->shortName().empty()) {
            M_short_name_map.erase(it->second->shortName());
        }
        M_long_name_map.erase(it);
    }
}

// An unknown name gives an empty ParamPtr; CmdLineParser treats that as an option another map may
// know.
ParamPtr ParamMap::findLongName(const std::string& long_name) const {
    std::map<std::string, ParamPtr>::const_iterator it = M_long_name_map.find(long_name);
    return it != M_long_name_map.end() ? it->second : ParamPtr();
}

ParamPtr ParamMap::findShortName(const std::string& short_name) const {
    std::map<std::string, ParamPtr>::const_iterator it = M_short_name_map.find(short_name);
    return it != M_short_name_map.end() ? it->second : ParamPtr();
}

// The first pass renders every column to find the widest (at least 22 characters). The second pass
// pads each column to that width plus one and wraps the description words at 80 characters,
// indenting continued lines to the same width.
std::ostream& ParamMap::printHelp(std::ostream& os, const bool with_value) const {
    const std::string::size_type min_width = 22;
    const std::string::size_type max_line = 80;

    os << '\n';
    if (!M_group_name.empty()) {
        os << ' ' << M_group_name << ":\n";
    }

    std::vector<std::string> columns;
    columns.reserve(M_parameters.size());
    std::string::size_type width = min_width;
    for (const ParamPtr& param : M_parameters) {
        std::ostringstream col;
        col.copyfmt(os);
        col << "  ";
        param->printFormat(col);
        if (with_value) {
            col << " (=";
            param->printValue(col);
            col << ")";
        }
        columns.push_back(col.str());
        width = std::max(width, columns.back().length());
    }
    width += 1;

    for (std::size_t i = 0; i < M_parameters.size(); ++i) {
        const std::string& column = columns[i];
        os << column;

        const std::string& description = M_parameters[i]->description();
        if (!description.empty()) {
            const std::string::size_type pad = width - column.length();
            os << std::string(pad, ' ');
            if (pad > 74) {
                os << '\n';
            }

            std::vector<std::string> words;
            boost::split(words, description, boost::is_space(), boost::token_compress_on);

            std::string::size_type counter = width;
            for (const std::string& word : words) {
                // A line breaks before a word that would pass 80 characters, but never before the
                // first word of a line, so an overlong word still prints. For example, with width
                // 23 and counter 75, a 6-letter word gives 81 > 80 and moves to a new line
                // indented 23.
                if (counter > width && counter + word.length() > max_line) {
                    os << '\n' << std::string(width, ' ');
                    counter = width;
                }
                os << word << ' ';
                counter += word.length() + 1;
            }
        }
        os << '\n';
    }

    return os << std::flush;
}

// Each option gets one line in registration order: the long name, a tab, then the value as
// printValue renders it.
std::ostream& ParamMap::printValues(std::ostream& os) const {
    for (const ParamPtr& param : M_parameters) {
        os << param->longName() << '\t';
        param->printValue(os);
        os << '\n';
    }
    return os << std::flush;
}

}  // namespace orvik
