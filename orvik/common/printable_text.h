#ifndef ORVIK_COMMON_PRINTABLE_TEXT_H
#define ORVIK_COMMON_PRINTABLE_TEXT_H

// Outside text (the server's messages, files, the command line) as a line of output shows it:
// every byte outside printable ASCII escaped, so that none of them reaches a terminal. Needs
// nothing else of the library, so that every layer of it may print outside text.

#include <cstddef>
#include <string>

namespace orvik {

// The text with every byte outside printable ASCII written as \xNN, for error lines.
std::string printable(const std::string& text);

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
