/*
 * Splits a server parameter message into name and value pairs once, when constructed, and applies
 * them to an option map on each parse. init reads the message name, then each "(name value)" pair,
 * and keeps the value with one level of quotes removed by cleanString; a failure anywhere drops
 * every pair. parse looks each name up as a long option name and hands the value to that option's
 * analyze, reporting unknown names and refused values and going on with the next pair.
 */
#include "orvik/param/rcss_param_parser.h"

#include <cctype>
#include <cstring>
#include <iostream>

#include "orvik/common/printable_text.h"
#include "orvik/param/param_map.h"

namespace orvik {

namespace {

// The longest message name read, as the server's own names never exceed it.
const std::string::size_type MAX_MESSAGE_NAME_LENGTH = 31;

// The cast to unsigned char keeps std::isspace defined for bytes above 127.
std::string::size_type skipSpace(const std::string& s, std::string::size_type pos) {
    while (pos < s.length() && std::isspace(static_cast<unsigned char>(s[pos]))) {
        ++pos;
    }
    return pos;
}

void unquote(std::string& str, const char quote) {
    // Drops the first and last character, so a text of two characters or fewer, a lone quote
    // included, becomes empty; then each backslash followed by the quote becomes the quote alone:
    // 'it\'s' gives it's.
    str = str.length() <= 2 ? std::string() : str.substr(1, str.length() - 2);

    const std::string escaped = std::string("\\") + quote;
    std::string::size_type pos = 0;
    while ((pos = str.find(escaped)) != std::string::npos) {
        str.replace(pos, 2, 1, quote);
    }
}

}  // namespace

RCSSParamParser::RCSSParamParser(const char* msg) {
    // A message that fails part way keeps none of the pairs read before the failure, so parse then
    // gives false and sets nothing.
    if (!init(msg)) {
        M_params.clear();
    }
}

bool RCSSParamParser::init(const char* msg) {
    const std::string text(msg ? msg : "");

    // " ( %31s %n": the message name, at most 31 characters ending at white space.
    std::string::size_type pos = skipSpace(text, 0);
    std::string::size_type name_start = std::string::npos;
    if (pos < text.length() && text[pos] == '(') {
        name_start = skipSpace(text, pos + 1);
    }
    if (name_start == std::string::npos || name_start >= text.length()) {
        // The text is a part of a message, shown as it is, its blanks included.
        std::cerr << "***ERROR*** RCSSParamParser. "
                  << "Failed to parse parameter type name. " << printable(text) << std::endl;
        return false;
    }
    pos = name_start;
    // Like %31s, a longer name is cut at 31 characters; its rest is passed over, since the pair
    // search below starts at the next parenthesis.
    while (pos < text.length() && pos - name_start < MAX_MESSAGE_NAME_LENGTH &&
           !std::isspace(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    M_message_name = text.substr(name_start, pos - name_start);
    pos = skipSpace(text, pos);

    std::string::size_type p = text.find('(', pos);
    while (p != std::string::npos) {
        // The blank ending the name must lie inside this pair's own parentheses.
        const std::string::size_type pair_end = text.find_first_of("()", p + 1);
        const std::string::size_type b = text.find(' ', p + 1);
        if (b == std::string::npos || (pair_end != std::string::npos && pair_end < b)) {
            std::cerr << "***ERROR*** RCSSParamParser. "
                      << "Failed to parse parameter name. " << printable(text) << std::endl;
            return false;
        }

        const std::string name = text.substr(p + 1, b - p - 1);

        // Example: in "(goal_width 14.02)" the value is the text between the blank and ')',
        // "14.02"; in "(team_l_name "a b")" e stops at the quote, so a quoted value may hold
        // blanks and parentheses.
        const std::string::size_type e = text.find_first_of(")\"", b);
        if (e == std::string::npos) {
            std::cerr << "***ERROR*** RCSSParamParser. "
                      << "Failed to parse parameter value for [" << printable(name) << "] in "
                      << printable(text) << std::endl;
            return false;
        }

        std::string raw_value;
        std::string::size_type next = e;
        if (text[e] == '"') {
            const std::string::size_type c = text.find('"', e + 1);
            if (c == std::string::npos) {
                std::cerr << "***ERROR*** RCSSParamParser. "
                          << "Failed to parse string parameter value for [" << printable(name)
                          << "] in " << printable(text) << std::endl;
                return false;
            }
            raw_value = text.substr(e, c - e + 1);
            // Searching on from after the closing quote keeps a parenthesis inside the quotes from
            // starting a new pair.
            next = c + 1;
        } else {
            raw_value = text.substr(b + 1, e - b - 1);
        }

        M_params.push_back(std::make_pair(name, cleanString(raw_value)));
        p = text.find('(', next);
    }

    return true;
}

std::string RCSSParamParser::cleanString(std::string str) {
    if (str.empty()) {
        return str;
    }

    if (str[0] == '\'' && str[str.length() - 1] == '\'') {
        unquote(str, '\'');
    } else if (str[0] == '"' && str[str.length() - 1] == '"') {
        unquote(str, '"');
    }
    return str;
}

bool RCSSParamParser::parse(ParamMap& param_map) {
    if (M_params.empty()) {
        return false;
    }

    for (const std::pair<std::string, std::string>& param : M_params) {
        ParamPtr entity = param_map.findLongName(param.first);
        // analyze writes its own refusal line as well; either way the pair is skipped and the
        // remaining pairs are still applied.
        if (!entity || !entity->analyze(param.second)) {
            std::cerr << "***ERROR*** RCSSParamParser. "
                      << "unknown parameter name or invalid value. name=[" << printable(param.first)
                      << "] value=[" << printable(param.second) << "]" << std::endl;
        }
    }
    return true;
}

}  // namespace orvik
