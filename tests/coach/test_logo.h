#ifndef ORVIK_TESTS_COACH_TEST_LOGO_H
#define ORVIK_TESTS_COACH_TEST_LOGO_H

// A small team logo for the coach's upload tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvik/coach/team_graphic.h"

namespace orvik_test {

// A 16 x 16 logo of two colours: tiles (0, 0), (1, 0), (0, 1) and (1, 1); the last is all '#',
// (0, 0) is "....####" in each row.
inline void makeLogo(orvik::TeamGraphic& logo) {
    std::vector<std::string> lines = {"16 16 2 1", ". c #FFFFFF", "# c #000000"};
    for (int r = 0; r < 8; ++r) lines.push_back("....####.#.#.#.#");
    for (int r = 0; r < 8; ++r) lines.push_back("..##..##########");
    std::vector<const char*> xpm;
    for (const std::string& l : lines) xpm.push_back(l.c_str());
    xpm.push_back(nullptr);
    ASSERT_TRUE(logo.createXpmTiles(xpm.data()));
    ASSERT_EQ(4u, logo.tiles().size());
}

}  // namespace orvik_test

#endif
