/*
 * String helpers for the end-to-end tests: substring search and counting, and filtering a list of
 * texts by prefix.
 */
#include "support/program_session.h"

namespace orvik_test {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(part); pos != std::string::npos;
         pos = text.find(part, pos + 1)) {
        ++n;
    }
    return n;
}

std::vector<std::string> startingWith(const std::vector<std::string>& texts,
                                      const std::string& head) {
    std::vector<std::string> found;
    for (const std::string& t : texts) {
        // compare clamps to the text's length, so a text shorter than head never matches, while an
        // empty head matches every text.
        if (t.compare(0, head.size(), head) == 0) found.push_back(t);
    }
    return found;
}

std::size_t countOf(const std::vector<std::string>& texts, const std::string& head) {
    return startingWith(texts, head).size();
}

}  // namespace orvik_test
