#include "orvik/param/cmd_line_parser.h"

#include <algorithm>
#include <iostream>
#include <iterator>

#include "orvik/common/printable_text.h"
#include "orvik/param/param_map.h"

namespace orvik {

namespace {

// "--x", or "-x" with at least one character after the dash.
bool looksLikeOption(const std::string& arg) {
    return arg.compare(0, 2, "--") == 0 || (arg.length() > 1 && arg[0] == '-');
}

}  // namespace

CmdLineParser::CmdLineParser(const int argc, const char* const* argv) {
    for (int i = 1; argv && i < argc; ++i) {
        if (!argv[i]) {
            continue;
        }
        const std::string arg(argv[i]);
        if (arg == "=") {
            continue;
        }

        const std::string::size_type eq = arg.find('=');
        if (eq == std::string::npos || eq == 0 || arg[0] != '-') {
            M_args.push_back(arg);
            continue;
        }

        // A quoted text before the '=' belongs to one argument.
        const std::string::size_type quote = arg.find_first_of("\"'");
        if (quote < eq) {
            M_args.push_back(arg);
            continue;
        }

        // "--name=" stays whole, so that parse tells it from "--name" "": a valued option refuses
        // it. Without a name ("--=", "-=") it splits as any other.
        const std::string::size_type dashes = arg.compare(0, 2, "--") == 0 ? 2 : 1;
        if (eq + 1 == arg.length() && eq > dashes) {
            M_args.push_back(arg);
            continue;
        }

        M_args.push_back(arg.substr(0, eq));
        M_args.push_back(arg.substr(eq + 1));
    }
}

CmdLineParser::CmdLineParser(const std::list<std::string>& args) : M_args(args) {}

bool CmdLineParser::parse(ParamMap& param_map) {
    std::list<std::string>::iterator it = M_args.begin();
    while (it != M_args.end()) {
        const std::string& arg = *it;
        std::string name;
        ParamPtr param;

        const bool long_name = arg.compare(0, 2, "--") == 0;
        if (long_name) {
            name = arg.substr(2);
            if (name.empty()) {
                std::cerr << "***ERROR*** CmdLineParser. Empty parameter name" << std::endl;
                ++it;
                continue;
            }
        } else if (arg.length() >= 2 && arg[0] == '-') {
            name = arg.substr(1);
        } else {
            ++it;
            continue;
        }

        // "--name=": the name with the empty text joined to it (no option name holds '=').
        const bool empty_joined = name.length() > 1 && name.back() == '=';
        if (empty_joined) {
            name.pop_back();
        }
        param = long_name ? param_map.findLongName(name) : param_map.findShortName(name);

        if (!param) {
            // Another map may know it.
            ++it;
            continue;
        }

        std::list<std::string>::iterator value_it = std::next(it);
        if (param->isSwitch()) {
            // A switch takes the next argument when it is a value a switch takes
            // (ParamSwitch::takesValue), as in a configuration file. Any other argument is not its
            // value: the switch is set and the argument stays. "--name=" gives the switch the
            // empty text and leaves the next argument.
            std::string value;
            const bool takes_next =
                !empty_joined && value_it != M_args.end() && ParamSwitch::takesValue(*value_it);
            if (takes_next) {
                value = *value_it;
                M_args.erase(value_it);
            }
            param->analyze(value);
            // A switch given a false word counts as not given ("--help off" asks for no help).
            if (!isFalseWord(value)) {
                M_parsed_option_names.push_back(param->longName());
            }
            it = M_args.erase(it);
            continue;
        }

        if (!empty_joined && value_it == M_args.end()) {
            // An option without its value is refused as a value it does not take would be.
            noteRefusedValue();
            std::cerr << "***ERROR*** CmdLineParser. No value for [--" << name << "]" << std::endl;
            ++it;
            continue;
        }

        // Nothing after the '=' is no value of a valued option, whatever its type: a text option
        // would otherwise take the empty text silently. A separate empty argument is a value.
        const std::string value = empty_joined ? std::string() : *value_it;
        bool taken = false;
        if (empty_joined) {
            reportRefusedValue(*param, value);
        } else {
            taken = param->analyze(value);
        }
        if (taken) {
            M_parsed_option_names.push_back(param->longName());
            M_args.erase(it);
            it = M_args.erase(value_it);
        } else {
            noteRefusedValue();
            std::cerr << "***ERROR*** CmdLineParser. Invalid value. name=[" << printable(name)
                      << "] value=[" << printable(value) << "]" << std::endl;
            ++it;
        }
    }

    M_positional_args.clear();
    for (const std::string& arg : M_args) {
        if (!looksLikeOption(arg)) {
            M_positional_args.push_back(arg);
        }
    }

    return M_args.empty();
}

int CmdLineParser::count(const std::string& long_name) const {
    return static_cast<int>(
        std::count(M_parsed_option_names.begin(), M_parsed_option_names.end(), long_name));
}

bool CmdLineParser::failed() const { return M_args.size() > M_positional_args.size(); }

std::ostream& CmdLineParser::print(std::ostream& os) const {
    for (const std::string& arg : M_args) {
        // An empty argument (a script's "$UNSET") would show as nothing.
        os << (arg.empty() ? std::string("\"\"") : printable(arg)) << ' ';
    }
    return os << std::flush;
}

}  // namespace orvik
