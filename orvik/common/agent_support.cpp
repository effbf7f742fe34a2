#include "orvik/common/agent_support.h"

#include <cmath>
#include <cstring>

namespace orvik {

bool isSupportedClientVersion(const double version) {
    return std::isfinite(version) && 1.0 <= version && version < 14.0;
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

bool readCompressionReply(const char* msg, int* level) {
    static const char kPrefix[] = "(ok compression ";
    if (!msg || !level || std::strncmp(msg, kPrefix, sizeof(kPrefix) - 1) != 0) {
        return false;
    }
    const char* p = msg + sizeof(kPrefix) - 1;
    if (*p < '0' || '9' < *p || p[1] != ')') {
        return false;
    }
    const int value = *p - '0';
    for (p += 2; *p != '\0'; ++p) {
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
            return false;
        }
    }
    *level = value;
    return true;
}

}  // namespace orvik
