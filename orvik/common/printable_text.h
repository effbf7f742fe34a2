#ifndef ORVIK_COMMON_PRINTABLE_TEXT_H
#define ORVIK_COMMON_PRINTABLE_TEXT_H

// Outside text (the server's messages, files, the command line) as a line of output shows it:
// every byte outside printable ASCII escaped, so that none of them reaches a terminal. Needs
// nothing else of the library, so that every layer of it may print outside text.

#include <cstddef>
#include <string>

namespace orvik {

// True for a byte that printable writes as \xNN: every byte below a blank (0x20) and every one
// from 0x7f on.
inline bool isEscapedByte(const char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x20 || u >= 0x7f;
}

// The text with every byte outside printable ASCII written as \xNN, for error lines.
std::string printable(const std::string& text);

// Writes the size bytes at text as printable does into out, which has room for 4 * size bytes;
// gives the bytes written. For a caller that keeps its own buffer (the debug log).
std::size_t writePrintable(const char* text, std::size_t size, char* out);

// True when the text holds nothing but the white space that may end a server reply (blanks,
// tabs, line feeds, carriage returns), or nothing at all. The same white space that
// printableReply and quotedReply leave out.
bool onlyWhiteSpace(const char* text);

// A server message (or a part of one) as a line shows it: without the white space that ends it
// (the server ends some replies with a line feed), then made printable (printable). Every line
// that prints outside input prints it through this or quotedReply; only the print path pays.
std::string printableReply(const std::string& text);

// The longest part of a server reply that quotedReply keeps, in bytes.
const std::size_t MAX_QUOTED_REPLY = 128;

// A reply quoted whole in a line only when short: as printableReply, but cut after
// MAX_QUOTED_REPLY bytes (before escaping), with "..." after the cut.
std::string quotedReply(const std::string& text);

}  // namespace orvik

#endif
