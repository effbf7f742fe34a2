#ifndef ORVIK_COMMON_AGENT_SUPPORT_H
#define ORVIK_COMMON_AGENT_SUPPORT_H

// Checks that both agents apply alike to their options and to the server's replies.

#include <climits>
#include <string>

#include "orvik/common/printable_text.h"  // the agents print outside text through it
#include "orvik/game_time.h"
#include "orvik/types.h"

namespace orvik {

class CmdLineParser;
class ParamMap;

// True when msg begins with the whole prefix.
bool startsWith(const char* msg, const char* prefix);

// True when a number read as long from a message fits an int: messages are read with %ld and
// checked, so that a number beyond int is refused instead of wrapping into range.
inline bool fitsInt(const long value) { return INT_MIN <= value && value <= INT_MAX; }

// The option handling both agents share: a "System options" map with "help" and the
// configuration-file option (config_option, described by config_description), parsed from the
// command line; with help, the help of both maps on standard output and false. Otherwise the
// named file fills agent_map, then the command line does (so it wins), and the result is true,
// unless the named file cannot be opened or read to its end (a line longer than
// ConfFileParser::MAX_LINE_LENGTH or a file longer than ConfFileParser::MAX_FILE_LENGTH is not
// read past its bound, and stops the program as well) or an option refused a value on the
// command line (its line says which, see reportRefusedValue). A value the file gives that its
// option refuses has its lines, the option keeps its previous value, and the result stays true.
bool readAgentOptions(CmdLineParser& cmd_parser, const char* config_option,
                      const char* config_description, ParamMap& agent_map);

// The start-up checks both agents apply to their options: the client version (refused with
// "Unsupported client version: " and the version, then the versions the program supports:
// " (the coach supports versions from 1.0 to below 14.0)") and the team name (refused with
// "<program>: ***ERROR*** refused team name [...]" and the rule). False after a refusal.
bool checkAgentOptions(const double version, const std::string& team_name, const char* program);

// The sample agents' own (empty, unnamed) option map: with "help" on the command line its help
// on standard output and false; otherwise true, after a warning
// "<program>: ***WARNING*** detected unsupported options: " with every argument left over,
// words included, each escaped (none when an option refused a value: that line has been
// printed, and the program stops).
bool readSampleOptions(CmdLineParser& cmd_parser, const char* program);

// How a message's cycle moved an agent's current time (see advanceAgentTime).
enum class TimeStep {
    Unchanged,          // clock stopped, same cycle, not a view
    StoppedStep,        // clock stopped, same cycle, a view: one more stopped step
    Resumed,            // clock stopped, the next cycle
    ResumedOutOfOrder,  // clock stopped, any other cycle (the previous time looks wrong)
    NewCycle,           // clock running, another cycle
    SameCycle,          // clock running, the same cycle (a stopped count is dropped)
};

// The agents' time rule: while the server clock stands still only full-field views of the same
// cycle count stopped steps; any other cycle sets (cycle, 0). Never overflows.
TimeStep advanceAgentTime(GameTime* current, const long cycle, const bool clock_stopped,
                          const bool by_see_global);

// The protocol versions a client may announce: from the first to below the limit.
constexpr double MIN_CLIENT_VERSION = 1.0;
constexpr double CLIENT_VERSION_LIMIT = 14.0;

// True for a protocol version a client may announce: a finite value with
// MIN_CLIENT_VERSION <= version < CLIENT_VERSION_LIMIT (NaN and the infinities fail).
bool isSupportedClientVersion(const double version);

// A protocol version as the init and the refusal write it: the shortest text that reads back
// as the same double (13.0 as "13", 13.99999 as "13.99999", never rounded to fewer digits).
std::string clientVersionText(const double version);

// True for a compression level the agents ask the server for: 1 to 9 (0 asks for none).
inline bool isRequestedCompression(const int level) { return 1 <= level && level <= 9; }

// Reads the level of a compression reply "(ok compression N)": N is a whole decimal number
// from 0 to 9, written without sign, and the reply ends right after the ')' (white space
// allowed), and N is the level the agent asked for (requested, see isRequestedCompression): an
// agent that asked for none takes no reply. True with *level set; false, *level untouched, for
// any other text.
bool readCompressionReply(const char* msg, const int requested, int* level);

// True for a team name that can stand in a command's text and in a file name unchanged: not
// empty, and without blanks, parentheses, double quotes, '/' or control characters.
bool isSafeTeamName(const std::string& name);

// The line both agents print (after their own prefix) when the session with the server could not
// begin: "no session with the server at host H port P: " and the reason.
std::string noSessionMessage(const std::string& host, const int port, const std::string& reason);

// The reason of a failed start whose init the server refused: "the server refused the init: "
// and the server's reply as quotedReply gives it.
std::string refusedInitReason(const std::string& reply);

// What a reply to an init says (see readInitReply). Each kind of client has a port of its own
// at the server, and the port answers with its own kind of accept.
enum class InitReply {
    NotAccepted,  // a refusal or any other text
    OnlineCoach,  // "(init l ok)" or "(init r ok)": the online coach's port took the client
    Trainer,      // "(init ok)": the trainer's port took the client
    Player,       // "(init l 1 before_kick_off)": a player's port took the client as a player
};

// Reads the reply to an init. The whole reply must be one of the accepts above, with nothing
// but white space after its ')': a side of 'l' or 'r'; for a player, a uniform number of one or
// two digits and a play-mode word of lower-case letters, digits and '_'. The side of an online
// coach's or player's accept goes to *side (when given); anything else leaves it untouched.
InitReply readInitReply(const char* msg, SideID* side);

// The reason of a failed start whose init a port for another kind of client accepted:
// "the port answered as the trainer's port; the online coach's port is 6002" (answered names
// the port that took it, own the kind of the agent, own_port its port).
std::string wrongPortReason(const InitReply answered, const InitReply own, const int own_port);

// Milliseconds of a count of seconds, computed in 64 bits so that no int option overflows.
inline long long secondsToMSec(const long long seconds) { return seconds * 1000LL; }

}  // namespace orvik

#endif
