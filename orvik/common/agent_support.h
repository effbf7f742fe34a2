#ifndef ORVIK_COMMON_AGENT_SUPPORT_H
#define ORVIK_COMMON_AGENT_SUPPORT_H

// Checks that both agents apply alike to their options and to the server's replies.

#include <string>

namespace orvik {

// True for a protocol version a client may announce: a finite value with 1.0 <= version < 14.0
// (NaN and the infinities fail).
bool isSupportedClientVersion(const double version);

// Reads the level of a compression reply "(ok compression N)": N is a whole decimal number
// from 0 to 9, written without sign, and the reply ends right after the ')' (white space
// allowed). True with *level set; false, *level untouched, for any other text.
bool readCompressionReply(const char* msg, int* level);

// True for a team name that can stand in a command's text and in a file name unchanged: not
// empty, and without blanks, parentheses, double quotes, '/' or control characters.
bool isSafeTeamName(const std::string& name);

// Milliseconds of a count of seconds, computed in 64 bits so that no int option overflows.
inline long long secondsToMSec(const long long seconds) { return seconds * 1000LL; }

}  // namespace orvik

#endif
