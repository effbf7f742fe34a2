#ifndef ORVIK_COMMON_SCAN_READER_H
#define ORVIK_COMMON_SCAN_READER_H

#include <climits>

namespace orvik {

// Reads NUL-terminated outside text the way a scanf pattern does, without scanf, and never
// moves past the terminating NUL: a blank in a pattern skips any run of white space (none
// included), any other pattern character must match one for one; numbers are read as strtol
// reads them in base 10, clamped to their type's range. White space is the "C" locale's set,
// the one the programs run in. The readers of views, heard messages and logo tiles build their
// grammars on it; the text must stay live while the reader is used.
class ScanReader {
  protected:
    const char* M_pos;

  public:
    explicit ScanReader(const char* pos) : M_pos(pos) {}

    static bool isSpace(const char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    static bool isDigit(const char c) { return c >= '0' && c <= '9'; }

    const char* pos() const { return M_pos; }
    char peek() const { return *M_pos; }
    bool atEnd() const { return *M_pos == '\0'; }

    void advance() {
        if (*M_pos != '\0') {
            ++M_pos;
        }
    }

    void skipSpace() {
        while (isSpace(*M_pos)) {
            ++M_pos;
        }
    }

    // Moves to the next c, or to the end.
    void skipTo(const char c) {
        while (*M_pos != '\0' && *M_pos != c) {
            ++M_pos;
        }
    }

    // True when the whole pattern matched; the position is then past it. After a mismatch the
    // position is where the mismatch was found.
    bool match(const char* pattern) {
        for (; *pattern != '\0'; ++pattern) {
            if (*pattern == ' ') {
                skipSpace();
            } else if (*M_pos == *pattern) {
                ++M_pos;
            } else {
                return false;
            }
        }
        return true;
    }

    // %c: any one character.
    bool readChar(char* c) {
        if (*M_pos == '\0') {
            return false;
        }
        *c = *M_pos++;
        return true;
    }

    // %ld: leading white space, an optional sign, at least one digit.
    bool readLong(long* value) {
        const char* q = M_pos;
        while (isSpace(*q)) {
            ++q;
        }
        const bool negative = *q == '-';
        if (*q == '-' || *q == '+') {
            ++q;
        }
        if (!isDigit(*q)) {
            return false;
        }
        // Saturates once the magnitude could no longer take a digit; it is then far out of range.
        const unsigned long long saturated = ~0ULL;
        const unsigned long long last_before_digit = (saturated - 9) / 10;
        unsigned long long magnitude = 0;
        for (; isDigit(*q); ++q) {
            magnitude = magnitude > last_before_digit
                            ? saturated
                            : magnitude * 10 + static_cast<unsigned>(*q - '0');
        }
        const unsigned long long long_max = static_cast<unsigned long long>(LONG_MAX);
        if (negative) {
            *value = magnitude > long_max ? LONG_MIN : -static_cast<long>(magnitude);
        } else {
            *value = magnitude > long_max ? LONG_MAX : static_cast<long>(magnitude);
        }
        M_pos = q;
        return true;
    }

    // %d: as readLong, clamped to the int range.
    bool readInt(int* value) {
        long v = 0;
        if (!readLong(&v)) {
            return false;
        }
        *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
        return true;
    }
};

}  // namespace orvik

#endif
