/*
 * Escapes outside text for output lines and trims the white space that may end a server reply.
 * writePrintable does the byte work into a caller's buffer, and printable sizes a string for the
 * worst case, four output bytes per input byte, then shrinks it to what was written.
 * printableReply and quotedReply first cut the trailing blanks, tabs, line feeds and carriage
 * returns, then escape what is left.
 */
#include "orvik/common/printable_text.h"

namespace orvik {

namespace {

// The white space that may end a server reply.
bool isReplyEndSpace(const char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The length of text without the white space that ends it.
std::string::size_type trimmedLength(const std::string& text) {
    std::string::size_type end = text.size();
    // Stops at 0, so text made only of white space gives length 0. For example, "ok\r\n" gives 2.
    while (end > 0 && isReplyEndSpace(text[end - 1])) {
        --end;
    }
    return end;
}

}  // namespace

std::size_t writePrintable(const char* text, const std::size_t size, char* out) {
    static const char kHex[] = "0123456789abcdef";
    char* p = out;
    for (std::size_t i = 0; i < size; ++i) {
        const char ch = text[i];
        // An escaped byte takes four output bytes, which is why out needs 4 * size. For example, a
        // tab (0x09) is written as \x09.
        if (isEscapedByte(ch)) {
            const unsigned char c = static_cast<unsigned char>(ch);
            *p++ = '\\';
            *p++ = 'x';
            *p++ = kHex[c >> 4];
            *p++ = kHex[c & 0x0f];
        } else {
            *p++ = ch;
        }
    }
    return static_cast<std::size_t>(p - out);
}

std::string printable(const std::string& text) {
    // This is the worst case, where every byte is escaped. The resize keeps only what was written;
    // empty text gives an empty result.
    std::string out(4 * text.size(), '\0');
    out.resize(writePrintable(text.data(), text.size(), &out[0]));
    return out;
}

// An empty string gives true.
bool onlyWhiteSpace(const char* p) {
    for (; *p != '\0'; ++p) {
        if (!isReplyEndSpace(*p)) {
            return false;
        }
    }
    return true;
}

std::string printableReply(const std::string& text) {
    return printable(text.substr(0, trimmedLength(text)));
}

std::string quotedReply(const std::string& text) {
    const std::string::size_type end = trimmedLength(text);
    // The cut comes before escaping, so the result can reach 4 * 128 + 3 bytes.
    if (end <= MAX_QUOTED_REPLY) {
        return printable(text.substr(0, end));
    }
    return printable(text.substr(0, MAX_QUOTED_REPLY)) + "...";
}

}  // namespace orvik
