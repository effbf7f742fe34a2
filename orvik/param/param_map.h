#ifndef ORVIK_PARAM_PARAM_MAP_H
#define ORVIK_PARAM_PARAM_MAP_H

#include <boost/lexical_cast.hpp>
#include <boost/shared_ptr.hpp>
#include <cassert>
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

    // Converts the text into the bound variable; true on success.
    virtual bool analyze(const std::string& value_str) = 0;

    // The usage form: "--long [ -short ]" plus " <Value>" for valued options.
    virtual std::ostream& printFormat(std::ostream& os) const;

    virtual std::ostream& printValue(std::ostream& os) const = 0;
};

typedef boost::shared_ptr<ParamEntity> ParamPtr;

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
        try {
            *M_value_ptr = boost::lexical_cast<T>(value_str);
            return true;
        } catch (const boost::bad_lexical_cast& e) {
            std::cerr << e.what() << "  [" << printable(value_str) << "]" << std::endl;
            return false;
        }
    }

    std::ostream& printValue(std::ostream& os) const override {
        return printValueImpl(os, *M_value_ptr);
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

    bool isSwitch() const override { return true; }
    bool analyze(const std::string& value_str) override;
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
