#include "orvik/common/agent_support.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>

#include "orvik/param/cmd_line_parser.h"
#include "orvik/param/conf_file_parser.h"
#include "orvik/param/param_map.h"

namespace orvik {

bool startsWith(const char* msg, const char* prefix) {
    return std::strncmp(msg, prefix, std::strlen(prefix)) == 0;
}

bool readAgentOptions(CmdLineParser& cmd_parser, const char* config_option,
                      const char* config_description, ParamMap& agent_map) {
    bool help = false;
    std::string config_file;

    ParamMap system_param_map("System options");
    // clang-format off
    system_param_map.add()
        ("help", "", BoolSwitch(&help), "print help message.")
        (config_option, "", &config_file, config_description);
    // clang-format on

    cmd_parser.parse(system_param_map);

    if (help) {
        system_param_map.printHelp(std::cout, true);
        agent_map.printHelp(std::cout, true);
        return false;
    }

    // A file that was named but cannot be opened or read to its end stops the program (its line
    // gives the reason).
    // A value the file gives that its option refuses has its lines and leaves the option as it
    // was: a stored file that ran keeps running.
    bool file_read = true;
    if (!config_file.empty()) {
        ConfFileParser conf_parser(config_file, ":=", "");
        file_read = conf_parser.parse(agent_map);
    }

    // Parsed in any case, so that the options given are not reported as unsupported.
    cmd_parser.parse(agent_map);
    // On the command line a refusal stops the program: its line has named the option, the value
    // and what it takes.
    return file_read && !cmd_parser.refusedValue();
}

bool checkAgentOptions(const double version, const std::string& team_name, const char* program) {
    if (!isSupportedClientVersion(version)) {
        std::ostringstream supported;
        supported << std::fixed << std::setprecision(1) << " (the " << program
                  << " supports versions from " << MIN_CLIENT_VERSION << " to below "
                  << CLIENT_VERSION_LIMIT << ")";
        std::cerr << "Unsupported client version: " << clientVersionText(version) << supported.str()
                  << std::endl;
        return false;
    }
    if (!isSafeTeamName(team_name)) {
        std::cerr << program << ": ***ERROR*** refused team name [" << printable(team_name)
                  << "]: a team name must not be empty and must not hold blanks, parentheses,"
                     " double quotes, '/' or control characters."
                  << std::endl;
        return false;
    }
    return true;
}

bool readSampleOptions(CmdLineParser& cmd_parser, const char* program) {
    // An empty map takes nothing; parsing it refreshes the list of arguments left over.
    ParamMap my_params;
    const bool all_taken = cmd_parser.parse(my_params);

    if (cmd_parser.count("help") > 0) {
        my_params.printHelp(std::cout, true);
        return false;
    }
    // Every argument left is named, a word as much as an option: the programs take no words. A
    // refused value has had its line, and the program stops: its option is no unsupported one.
    if (!all_taken && !cmd_parser.refusedValue()) {
        std::cerr << program << ": ***WARNING*** detected unsupported options: ";
        cmd_parser.print(std::cerr);
        std::cerr << std::endl;
    }
    return true;
}

TimeStep advanceAgentTime(GameTime* current, const long cycle, const bool clock_stopped,
                          const bool by_see_global) {
    const long previous = current->cycle();
    if (clock_stopped) {
        if (cycle == previous) {
            if (!by_see_global || current->stopped() == std::numeric_limits<long>::max()) {
                return TimeStep::Unchanged;
            }
            current->assign(cycle, current->stopped() + 1);
            return TimeStep::StoppedStep;
        }
        current->assign(cycle, 0);
        // Compared without adding to the largest cycle a message can name.
        const bool next = isNextStep(previous, cycle);
        return next ? TimeStep::Resumed : TimeStep::ResumedOutOfOrder;
    }
    current->assign(cycle, 0);
    return cycle == previous ? TimeStep::SameCycle : TimeStep::NewCycle;
}

std::string clientVersionText(const double version) {
    // Room for the longest shortest form of a double ("-2.2250738585072014e-308").
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof(text), version);
    return std::string(text, written.ptr);
}

bool isSupportedClientVersion(const double version) {
    return std::isfinite(version) && MIN_CLIENT_VERSION <= version &&
           version < CLIENT_VERSION_LIMIT;
}

std::string noSessionMessage(const std::string& host, const int port, const std::string& reason) {
    // The host comes from the command line or a file: escaped as any outside text.
    return "no session with the server at host " + printable(host) + " port " +
           std::to_string(port) + ": " + reason;
}

namespace {

// The words a failed-start line uses for a kind of port.
const char* portName(const InitReply kind) {
    switch (kind) {
        case InitReply::OnlineCoach:
            return "the online coach's port";
        case InitReply::Trainer:
            return "the trainer's port";
        case InitReply::Player:
            return "a player's port";
        case InitReply::NotAccepted:
            break;
    }
    return "another port";
}

}  // namespace

std::string refusedInitReason(const std::string& reply) {
    return "the server refused the init: " + quotedReply(reply);
}

InitReply readInitReply(const char* msg, SideID* side) {
    static const char kPrefix[] = "(init ";
    if (!msg || !startsWith(msg, kPrefix)) {
        return InitReply::NotAccepted;
    }
    const char* p = msg + sizeof(kPrefix) - 1;
    if (startsWith(p, "ok)")) {
        return onlyWhiteSpace(p + 3) ? InitReply::Trainer : InitReply::NotAccepted;
    }
    if ((*p != 'l' && *p != 'r') || p[1] != ' ') {
        return InitReply::NotAccepted;
    }
    const SideID read_side = (*p == 'l') ? LEFT : RIGHT;
    p += 2;
    InitReply kind = InitReply::NotAccepted;
    if (startsWith(p, "ok)")) {
        kind = InitReply::OnlineCoach;
        p += 3;
    } else {
        // "%2[0-9] %[a-z0-9_])": a player's uniform number and the play mode.
        int digits = 0;
        while (digits < 2 && '0' <= p[digits] && p[digits] <= '9') {
            ++digits;
        }
        if (digits == 0 || p[digits] != ' ') {
            return InitReply::NotAccepted;
        }
        p += digits + 1;
        const char* const word = p;
        while (('a' <= *p && *p <= 'z') || ('0' <= *p && *p <= '9') || *p == '_') {
            ++p;
        }
        if (p == word || *p != ')') {
            return InitReply::NotAccepted;
        }
        kind = InitReply::Player;
        ++p;
    }
    if (!onlyWhiteSpace(p)) {
        return InitReply::NotAccepted;
    }
    if (side) {
        *side = read_side;
    }
    return kind;
}

std::string wrongPortReason(const InitReply answered, const InitReply own, const int own_port) {
    return std::string("the port answered as ") + portName(answered) + "; " + portName(own) +
           " is " + std::to_string(own_port);
}

bool isSafeTeamName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (const char ch : name) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || c == '(' || c == ')' || c == '"' || c == '/') {
            return false;
        }
    }
    return true;
}

bool readCompressionReply(const char* msg, const int requested, int* level) {
    static const char kPrefix[] = "(ok compression ";
    if (!msg || !level || !startsWith(msg, kPrefix)) {
        return false;
    }
    const char* p = msg + sizeof(kPrefix) - 1;
    if (*p < '0' || '9' < *p || p[1] != ')') {
        return false;
    }
    const int value = *p - '0';
    if (!onlyWhiteSpace(p + 2) || !isRequestedCompression(requested) || value != requested) {
        return false;
    }
    *level = value;
    return true;
}

}  // namespace orvik
