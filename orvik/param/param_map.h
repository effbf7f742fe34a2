#ifndef ORVIK_PARAM_PARAM_MAP_H
#define ORVIK_PARAM_PARAM_MAP_H

#include <boost/lexical_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <cassert>
#include <climits>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "orvik/common/printable_text.h"

namespace orvik {

class NegateBool;

// One option: binds a long name, an optional short name and a description to a variable
// owned by the caller. The entity never owns the variable.
class ParamEntity {
  private:
    std::string M_long_name;
    std::string M_short_name;
    std::string M_description;

  public:
    ParamEntity(const std::string& long_name, const std::string& short_name,
                const char* description);
    virtual ~ParamEntity();

    const std::string& longName() const { return M_long_name; }
    const std::string& shortName() const { return M_short_name; }
    const std::string& description() const { return M_description; }

    virtual bool isSwitch() const { return false; }

    // Converts the text into the bound variable; true on success. A text that does not read as
    // the option's type, or names a value outside its range, leaves the variable unchanged and
    // writes the refusal line (reportRefusedValue).
    virtual bool analyze(const std::string& value_str) = 0;

    // The usage form: "--long [ -short ]" plus " <Value>" for valued options.
    virtual std::ostream& printFormat(std::ostream& os) const;

    virtual std::ostream& printValue(std::ostream& os) const = 0;

    // The values the option takes, as the refusal line names them after "not " ("an integer
    // from 1 to 65535"). A type that does not say gives "a value this option takes". Declared
    // last, so that the operations before it keep their places.
    virtual std::string expectedValue() const;
};

typedef boost::shared_ptr<ParamEntity> ParamPtr;

// The words a bool option and a switch take: compared whole and case-sensitive ("Yes" is none).
struct BoolWord {
    const char* word;
    bool value;
};
extern const BoolWord BOOL_WORDS[8];

// True for a word of BOOL_WORDS that stands for true (false); any other text is neither.
bool isTrueWord(const std::string& text);
bool isFalseWord(const std::string& text);

// The one line for a value an option refused, whatever the option and the source:
// "***ERROR*** refused value [TEXT] of option NAME: not " and the option's expectedValue, on
// standard error; the text is escaped as printable gives it.
void reportRefusedValue(const ParamEntity& param, const std::string& value_str);

// The values an int option takes: from min to max, both included; every int by default.
class IntRange {
  private:
    int M_min;
    int M_max;

  public:
    IntRange() : M_min(INT_MIN), M_max(INT_MAX) {}
    IntRange(const int min, const int max) : M_min(min), M_max(max) { assert(min <= max); }
    static IntRange atLeast(const int min) { return IntRange(min, INT_MAX); }

    bool contains(const int value) const { return M_min <= value && value <= M_max; }
    // "an integer", "an integer of 1 or more", "an integer from 1 to 65535".
    std::string describe() const;
};

// The words of the values a valued option of type T takes (int and double; the others have
// their own).
template <typename T>
std::string describeValueType();
template <>
inline std::string describeValueType<int>() {
    return IntRange().describe();
}
template <>
inline std::string describeValueType<double>() {
    return "a number";
}
template <>
inline std::string describeValueType<std::string>() {
    return "a text";
}

// A valued option of type T (int, double, std::string; bool is specialised below).
template <typename T>
class ParamGeneric : public ParamEntity {
  private:
    T* M_value_ptr;

  public:
    ParamGeneric(const std::string& long_name, const std::string& short_name, T* value_ptr,
                 const char* description)
        : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr) {
        assert(value_ptr);
    }

    bool analyze(const std::string& value_str) override {
        T value{};
        if (!readValue(value_str, &value)) {
            reportRefusedValue(*this, value_str);
            return false;
        }
        *M_value_ptr = value;
        return true;
    }

    std::string expectedValue() const override { return describeValueType<T>(); }

    std::ostream& printValue(std::ostream& os) const override {
        return printValueImpl(os, *M_value_ptr);
    }

  protected:
    // Reads the whole text as a T (the formatted extraction of the type, leading white space
    // not skipped, every character consumed); false, *value unspecified, when it does not.
    virtual bool readValue(const std::string& value_str, T* value) const {
        return boost::conversion::try_lexical_convert(value_str, *value);
    }

  private:
    template <typename U>
    std::ostream& printValueImpl(std::ostream& os, const U& value) const {
        return os << value;
    }

    std::ostream& printValueImpl(std::ostream& os, const std::string& value) const {
        return os << '"' << value << '"';
    }
};

// Strings are stored whole: no trimming, no removal of quotes.
template <>
bool ParamGeneric<std::string>::analyze(const std::string& value_str);

// An int option whose values lie in a range: any other value is refused as a text that is no
// int is.
class ParamRangedInt : public ParamGeneric<int> {
  private:
    IntRange M_range;

  public:
    ParamRangedInt(const std::string& long_name, const std::string& short_name, int* value_ptr,
                   const char* description, const IntRange& range)
        : ParamGeneric<int>(long_name, short_name, value_ptr, description), M_range(range) {}

    std::string expectedValue() const override { return M_range.describe(); }

  protected:
    bool readValue(const std::string& value_str, int* value) const override {
        return ParamGeneric<int>::readValue(value_str, value) && M_range.contains(*value);
    }
};

// A bool option taking a value word; with M_negate the variable receives the inverse.
template <>
class ParamGeneric<bool> : public ParamEntity {
  private:
    bool M_negate;
    bool* M_value_ptr;

  public:
    ParamGeneric(const std::string& long_name, const std::string& short_name, bool* value_ptr,
                 const char* description);
    ParamGeneric(const std::string& long_name, const std::string& short_name,
                 const NegateBool& value, const char* description);

    bool analyze(const std::string& value_str) override;
    std::string expectedValue() const override;
    std::ostream& printValue(std::ostream& os) const override;
};

class NegateSwitch;

// An option taking no value (a flag).
class ParamSwitch : public ParamEntity {
  private:
    bool M_negate;
    bool* M_value_ptr;

  public:
    ParamSwitch(const std::string& long_name, const std::string& short_name, bool* value_ptr,
                const char* description);
    ParamSwitch(const std::string& long_name, const std::string& short_name,
                const NegateSwitch& value, const char* description);

    // True for a text a switch takes: empty (set) or a word of BOOL_WORDS. The one rule of
    // analyze and of the command line, which gives a switch the next argument only when true.
    static bool takesValue(const std::string& value_str);

    bool isSwitch() const override { return true; }
    bool analyze(const std::string& value_str) override;
    std::string expectedValue() const override;
    std::ostream& printFormat(std::ostream& os) const override;
    std::ostream& printValue(std::ostream& os) const override;
};

// Registration wrappers: they only choose the kind of entity a registration makes.
class BoolSwitch {
  private:
    BoolSwitch();

  public:
    bool* ptr_;

    explicit BoolSwitch(bool* ptr) : ptr_(ptr) { assert(ptr); }
};

class NegateSwitch {
  private:
    NegateSwitch();

  public:
    bool* ptr_;

    explicit NegateSwitch(bool* ptr) : ptr_(ptr) {}
    explicit NegateSwitch(const BoolSwitch& bswitch) : ptr_(bswitch.ptr_) {}
};

class NegateBool {
  private:
    NegateBool();

  public:
    bool* ptr_;

    explicit NegateBool(bool* ptr) : ptr_(ptr) {}
};

// A named group of options in registration order, indexed by long and by short name.
class ParamMap {
  public:
    // Chained registration: each call registers one option and gives the registrar back.
    class Registrar {
      private:
        ParamMap& M_param_map;

      public:
        explicit Registrar(ParamMap& param_map) : M_param_map(param_map) {}

        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              bool* value, const char* description);
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              int* value, const char* description);
        // An int option whose values lie in the range (ParamRangedInt).
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              int* value, const char* description, const IntRange& range);
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              double* value, const char* description);
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              std::string* value, const char* description);
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              const BoolSwitch& value, const char* description);
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              const NegateSwitch& value, const char* description);
        Registrar& operator()(const std::string& long_name, const std::string& short_name,
                              const NegateBool& value, const char* description);
    };

  private:
    Registrar M_registrar;
    std::string M_group_name;
    std::vector<ParamPtr> M_parameters;
    std::map<std::string, ParamPtr> M_long_name_map;
    std::map<std::string, ParamPtr> M_short_name_map;

    // The registrar refers to this very map: copies would write into the original.
    ParamMap(const ParamMap&) = delete;
    ParamMap& operator=(const ParamMap&) = delete;

  public:
    ParamMap();
    explicit ParamMap(const std::string& group_name);
    ~ParamMap();

    const std::string& groupName() const { return M_group_name; }
    const std::vector<ParamPtr>& parameters() const { return M_parameters; }
    const std::map<std::string, ParamPtr>& longNameMap() const { return M_long_name_map; }
    const std::map<std::string, ParamPtr>& shortNameMap() const { return M_short_name_map; }

    Registrar& add() { return M_registrar; }

    // Checks and inserts one entity; a refused entity is reported and dropped.
    Registrar& add(ParamPtr param);

    void remove(const std::string& long_name);

    ParamPtr findLongName(const std::string& long_name) const;
    ParamPtr findShortName(const std::string& short_name) const;

    std::ostream& printHelp(std::ostream& os, const bool with_value) const;
    std::ostream& printValues(std::ostream& os) const;
};

// Answers whether an entity's long name equals the held name.
class LongNamePredicate {
  private:
    std::string M_long_name;

  public:
    explicit LongNamePredicate(const std::string& long_name) : M_long_name(long_name) {}

    bool operator()(const ParamPtr& arg) const { return arg && arg->longName() == M_long_name; }
};

}  // namespace orvik

#endif
