#include "orvik/param/conf_file_parser.h"

#include <cctype>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>

#include "orvik/common/printable_text.h"
#include "orvik/common/system_error.h"
#include "orvik/param/param_map.h"

namespace orvik {

namespace {

const std::string::size_type MAX_GROUP_NAME_LENGTH = 255;

std::string::size_type skipSpace(const std::string& s, std::string::size_type pos) {
    while (pos < s.length() && std::isspace(static_cast<unsigned char>(s[pos]))) {
        ++pos;
    }
    return pos;
}

// Reads the "group :: " prefix; gives false when the line has none.
bool readGroupPrefix(const std::string& line, std::string* group, std::string* rest) {
    std::string::size_type pos = skipSpace(line, 0);
    const std::string::size_type start = pos;
    while (pos < line.length() && line[pos] != ' ' && line[pos] != ':') {
        ++pos;
    }
    if (pos == start || pos - start > MAX_GROUP_NAME_LENGTH) {
        return false;
    }
    *group = line.substr(start, pos - start);

    pos = skipSpace(line, pos);
    if (line.compare(pos, 2, "::") != 0) {
        return false;
    }
    pos = skipSpace(line, pos + 2);
    *rest = line.substr(pos);
    return true;
}

// How readLine ended.
enum class LineRead {
    Line,      // a line, to its '\n' or to the end of the file
    NoLine,    // the end of the file or a failed read (badbit) before the line ended
    LongLine,  // the line passed ConfFileParser::MAX_LINE_LENGTH
    LongFile,  // the file passed ConfFileParser::MAX_FILE_LENGTH
};

// std::getline within the bounds; *file_length counts the bytes of the file read so far. It
// reads one character at a time through istream::get, which turns the exception of a failed
// read into badbit, and clears errno before each, so that a read that fails leaves its own
// reason.
LineRead readLine(std::istream& in, std::string* line, std::size_t* file_length) {
    line->clear();
    bool any = false;
    char c = 0;
    for (;;) {
        errno = 0;
        if (!in.get(c)) {
            return any && !in.bad() ? LineRead::Line : LineRead::NoLine;
        }
        any = true;
        if (++*file_length > ConfFileParser::MAX_FILE_LENGTH) {
            return LineRead::LongFile;
        }
        if (c == '\n') {
            return LineRead::Line;
        }
        if (line->length() == ConfFileParser::MAX_LINE_LENGTH) {
            return LineRead::LongLine;
        }
        line->push_back(c);
    }
}

}  // namespace

ConfFileParser::ConfFileParser(const std::string& file_path, const std::string& delimiters,
                               const std::string& group)
    : M_file_path(file_path), M_delimiters(delimiters), M_group(group) {}

bool ConfFileParser::parse(ParamMap& param_map) {
    errno = 0;
    std::ifstream fin(M_file_path.c_str());
    if (!fin.is_open()) {
        const int err = errno;
        std::cerr << "***ERROR*** ConfFileParser. "
                  << "Failed to open config file [" << printable(M_file_path)
                  << "]: " << systemReason(err) << std::endl;
        return false;
    }

    std::string line;
    int line_count = 0;
    std::size_t file_length = 0;
    LineRead read = LineRead::NoLine;
    while ((read = readLine(fin, &line, &file_length)) == LineRead::Line) {
        ++line_count;

        const std::string::size_type first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';' ||
            line.compare(first, 2, "//") == 0) {
            continue;
        }

        std::string body = line;
        if (!M_group.empty()) {
            std::string group;
            if (!readGroupPrefix(line, &group, &body) || group != M_group) {
                continue;
            }
        }

        const std::string::size_type delim = body.find_first_of(M_delimiters);
        if (delim != std::string::npos) {
            body[delim] = ' ';
        }

        std::istringstream words(body);
        std::string name;
        std::string value;
        words >> name >> value;
        if (name.empty()) {
            continue;
        }

        ParamPtr param = param_map.findLongName(name);
        if (!param) {
            continue;
        }

        if (!param->analyze(value)) {
            noteRefusedValue();
            std::cerr << "***ERROR*** ConfFileParser. "
                      << "Parse error at line " << line_count << " name=[" << printable(name)
                      << "] value=[" << printable(value) << "]" << std::endl;
        }
    }

    // A file that opens but cannot be read (a directory) or passes a bound stops as one that
    // cannot be opened.
    if (read != LineRead::NoLine || !fin.eof()) {
        const int err = errno;
        std::cerr << "***ERROR*** ConfFileParser. "
                  << "Parser did not reach the end of file. [" << printable(M_file_path) << "]: ";
        if (read == LineRead::LongLine) {
            std::cerr << "line " << line_count + 1 << " is longer than " << MAX_LINE_LENGTH
                      << " bytes";
        } else if (read == LineRead::LongFile) {
            std::cerr << "the file is longer than " << MAX_FILE_LENGTH << " bytes";
        } else {
            std::cerr << systemReason(err);
        }
        std::cerr << std::endl;
        return false;
    }

    fin.close();
    return true;
}

}  // namespace orvik
