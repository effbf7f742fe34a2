/*
 * Tests how GlobalVisualSensor parses full-field views: the see_global grammar, and the older see
 * grammar at version 6. It also tests how the sensor gives each player token a side from team
 * names learnt from earlier views, told through setTeamName, or taken from a team-names reply.
 * Each parse replaces the sensor's player list, keeps the previous ball when the view has none,
 * and reports refused views or tokens on standard error with a line that begins
 * "global_visual_sensor "; parseCapture returns that text so each case can check it. Several tests
 * then pass the sensor to GlobalWorldModel::updateAfterSeeGlobal to check that sides and the
 * 22-player cap carry into the world model, and others check that numbers are read exactly as
 * strtod and strtol read them.
 */
#include "orvik/coach/global_visual_sensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orvik/coach/global_world_model.h"
#include "orvik/game_mode.h"
#include "support/captured_output.h"
#include "support/fixtures.h"

using orvik::GameTime;
using orvik::GlobalPlayerObject;
using orvik::GlobalVisualSensor;

namespace {

// Cycle 7, both goals, and a ball at position (1, 2) with velocity (0.5, -0.5). The closing
// parenthesis is left off so view() can append player tokens before it.
const char* const HEAD = "(see_global 7 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 0.5 -0.5)";

std::string view(const std::string& players) { return std::string(HEAD) + players + ")"; }

// Parses and returns what went to standard error.
std::string parseCapture(GlobalVisualSensor& sensor, const std::string& msg, double version = 13.0,
                         const GameTime& t = GameTime(7, 0)) {
    // The default time (7,0) matches HEAD's cycle.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    sensor.parse(msg.c_str(), version, t);
    return captured.err();
}

}  // namespace

// Every line of the captured fixture holds 22 players, left team first. Each player numbered 1
// carries the goalie flag, which gives type 0; every other player has type -1.
TEST(GlobalVisualSensorTest, CapturedViewsParseAsSent) {
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/see_global_22_players.txt");
    ASSERT_FALSE(lines.empty());
    GlobalVisualSensor sensor;
    for (const std::string& line : lines) {
        EXPECT_EQ("", parseCapture(sensor, line, 13.0, GameTime(22, 0))) << line;
        // Asserted inside the loop so the index loop below never reads past the list.
        ASSERT_EQ(22u, sensor.players().size());
        for (std::size_t i = 0; i < 22; ++i) {
            const GlobalPlayerObject& p = sensor.players()[i];
            EXPECT_EQ(i < 11 ? orvik::LEFT : orvik::RIGHT, p.side());
            EXPECT_EQ(static_cast<int>(i % 11) + 1, p.unum());
            EXPECT_EQ(i % 11 == 0, p.goalie());
            EXPECT_EQ(i % 11 == 0 ? 0 : -1, p.type());
            EXPECT_TRUE(p.pos().valid());
        }
    }
    // The names come from the quoted tokens of the captured views.
    EXPECT_EQ("Orcas", sensor.teamNameLeft());
    EXPECT_EQ("Herons", sensor.teamNameRight());
    EXPECT_EQ(GameTime(22, 0), sensor.time());

    // line 4: cycle 22, ball and players as sent, Orcas 9 kicked
    parseCapture(sensor, lines[3]);
    EXPECT_DOUBLE_EQ(0.554004, sensor.ball().pos().x);
    EXPECT_DOUBLE_EQ(-1.18351, sensor.ball().pos().y);
    EXPECT_DOUBLE_EQ(0.520764, sensor.ball().vel().x);
    EXPECT_DOUBLE_EQ(-1.1125, sensor.ball().vel().y);
    const GlobalPlayerObject& o9 = sensor.players()[8];
    EXPECT_DOUBLE_EQ(0.0427896, o9.pos().x);
    EXPECT_DOUBLE_EQ(-0.669419, o9.pos().y);
    EXPECT_DOUBLE_EQ(0.0571946, o9.vel().x);
    EXPECT_DOUBLE_EQ(-0.115231, o9.vel().y);
    EXPECT_DOUBLE_EQ(-63.0, o9.body().degree());
    EXPECT_TRUE(o9.kicked());
    EXPECT_FALSE(o9.isPointing());
    EXPECT_FALSE(o9.isTackling());
    EXPECT_FALSE(sensor.players()[7].kicked());
    // Index 11 is the right team's player 1; a body of 178 is kept as it is and not normalised.
    EXPECT_DOUBLE_EQ(178.0, sensor.players()[11].body().degree());
}

// A view with no player tokens learns no team name.
TEST(GlobalVisualSensorTest, CapturedViewWithoutPlayers) {
    GlobalVisualSensor sensor;
    const std::string msg = orvik_test::readFixture("protocol-13/see_global_no_players.txt");
    EXPECT_EQ("", parseCapture(sensor, msg));
    EXPECT_TRUE(sensor.players().empty());
    EXPECT_TRUE(sensor.teamNameLeft().empty());
    EXPECT_TRUE(sensor.teamNameRight().empty());
}

// Each see_global line of both session logs is parsed by a fresh sensor. The expected player count
// is the number of quote marks divided by two, since each player token holds one quoted name.
TEST(GlobalVisualSensorTest, ViewsInTheSessionLogsParse) {
    for (const char* file :
         {"protocol-13/trainer_received.txt", "protocol-13/coach_received.txt"}) {
        int views = 0;
        for (const std::string& line : orvik_test::readFixtureLines(file)) {
            if (line.compare(0, 12, "(see_global ") != 0) {
                continue;
            }
            ++views;
            GlobalVisualSensor sensor;
            EXPECT_EQ("", parseCapture(sensor, line)) << line;
            EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), '"') / 2),
                      sensor.players().size());
        }
        // Guards against a fixture with no views, which would make the loop check nothing.
        EXPECT_GT(views, 0) << file;
    }
}

namespace {

// Players of a view in a small vocabulary: one letter per player, O for "Orcas", H for
// "Herons", G for "Gulls", numbered in order.
std::string lettered(const std::string& letters) {
    // Uniform numbers count through the whole string, not per team, and every number is zero; "OH"
    // gives Orcas 1 and Herons 2.
    std::string text;
    int unum = 0;
    for (const char c : letters) {
        const char* team = c == 'O' ? "Orcas" : c == 'H' ? "Herons" : "Gulls";
        text += " ((p \"" + std::string(team) + "\" " + std::to_string(++unum) + ") 0 0 0 0 0 0)";
    }
    return text;
}

// The sides of the players read, one letter each: L, R, or N for no side.
std::string sidesOf(const GlobalVisualSensor& sensor) {
    // Skipped tokens are not in players(), so this string can be shorter than the letters that
    // built the view.
    std::string sides;
    for (const GlobalPlayerObject& p : sensor.players()) {
        sides += p.side() == orvik::LEFT ? 'L' : p.side() == orvik::RIGHT ? 'R' : 'N';
    }
    return sides;
}

}  // namespace

// What a view tells of sides, from what the sensor knows before it: names learnt from an
// earlier view, then names told (the coach's own, or the server's list).
TEST(GlobalVisualSensorTest, SidesFromWhatIsKnown) {
    // Example, "nothing known, three teams": in OHGO, Orcas takes the left and Herons the right,
    // Gulls is refused with one error line quoting its token, and the last Orcas goes left, giving
    // LRL. The view teaches no name, and Gulls is reported as the team of no side.
    const struct {
        const char* label;
        const char* learnt;  // an earlier view, "" for none
        const char* told_left;
        const char* told_right;
        const char* view;
        const char* sides;
        const char* names;    // left and right after the view
        const char* unsided;  // the first team of no side, "-" for none
        const char* refused;  // the head of the error line, "" for none
    } cases[] = {
        {"nothing known, one team", "", "", "", "HH", "NN", "|", "Herons", ""},
        {"nothing known, two teams", "", "", "", "OOHH", "LLRR", "Orcas|Herons", "-", ""},
        {"nothing known, three teams", "", "", "", "OHGO", "LRL", "|", "Gulls", "((p \"Gulls\" 3)"},
        {"a lone team after two", "OH", "", "", "HH", "RR", "Orcas|Herons", "-", ""},
        {"the server corrects the sides", "HO", "Orcas", "Herons", "HO", "RL", "Orcas|Herons", "-",
         ""},
        {"the server names the left team alone", "", "Orcas", "", "HH", "RR", "Orcas|Herons", "-",
         ""},
        {"third team, both names known", "", "Orcas", "Herons", "GOGGH", "LR", "Orcas|Herons",
         "Gulls", "((p \"Gulls\" 1)"},
        {"third team before ours, our name known", "", "Orcas", "", "GHOO", "RLL", "Orcas|",
         "Herons", "((p \"Herons\" 2)"},
        {"third team before ours on the right", "", "", "Herons", "OGHH", "LRR", "|Herons", "Gulls",
         "((p \"Gulls\" 2)"},
        {"our side is ours without our players", "", "Orcas", "", "GG", "RR", "Orcas|Gulls", "-",
         ""},
        {"no side for a stranger", "", "Orcas", "Herons", "G", "", "Orcas|Herons", "Gulls",
         "((p \"Gulls\" 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh sensor for each case, so nothing learnt in one case carries into the next.
        GlobalVisualSensor sensor;
        // An empty learnt string means no earlier view is parsed.
        if (*c.learnt) {
            ASSERT_EQ("", parseCapture(sensor, view(lettered(c.learnt))));
        }
        // Names are told after the learnt view, so they can override what that view taught.
        if (*c.told_left) sensor.setTeamName(orvik::LEFT, c.told_left);
        if (*c.told_right) sensor.setTeamName(orvik::RIGHT, c.told_right);
        const std::string err = parseCapture(sensor, view(lettered(c.view)));
        EXPECT_EQ(c.sides, sidesOf(sensor));
        EXPECT_EQ(c.names, sensor.teamNameLeft() + "|" + sensor.teamNameRight());
        // The "-" marker stands for no team without a side, and then unsidedTeamName must be
        // empty.
        EXPECT_EQ(std::string(c.unsided) != "-", sensor.hasUnsidedTeam());
        EXPECT_EQ(std::string(c.unsided) == "-" ? "" : c.unsided, sensor.unsidedTeamName());
        if (*c.refused) {
            // The error line must start with the sensor's prefix and be the only line written.
            EXPECT_EQ(0u, err.find("global_visual_sensor ")) << err;
            EXPECT_NE(std::string::npos,
                      err.find(std::string("***ERROR*** invalide message(4) [") + c.refused))
                << err;
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
        } else {
            EXPECT_EQ("", err);
        }
    }
}

// Names that only a team-names reply gave: a view's team of such a name takes its side and
// makes it sure; a team of no known name takes a side without a name first, then a side whose
// name only a reply gave, which the view renames (replacedTeamName tells the name it lost).
TEST(GlobalVisualSensorTest, ARepliesNamesGiveWayToTheViews) {
    // Example, "a stranger before a team of a reply's name": the reply gives Orcas and Herons. In
    // GO, Gulls takes the left and is renamed from Orcas, then Orcas takes the right and is
    // renamed from Herons. Both names become Sure, and the replaced names are Orcas and Herons.
    const struct {
        const char* label;
        const char* known;  // the agent's own left name, "" for none
        const char* replied_left;
        const char* replied_right;
        const char* view;
        const char* sides;
        const char* names;     // left and right after the view
        const char* basis;     // S sure, R only a reply, - none
        const char* replaced;  // left and right
        const char* unsided;   // "-" for none; a third team gets one error line
    } cases[] = {
        {"the view agrees", "", "Orcas", "Herons", "OOH", "LLR", "Orcas|Herons", "SS", "|", "-"},
        {"the view lists the teams the other way round", "", "Orcas", "Herons", "HOO", "RLL",
         "Orcas|Herons", "SS", "|", "-"},
        {"a lone team of a reply's name", "", "Orcas", "Herons", "HH", "RR", "Orcas|Herons", "RS",
         "|", "-"},
        {"a lone stranger while both names come from a reply", "", "Orcas", "Herons", "GG", "NN",
         "Orcas|Herons", "RR", "|", "Gulls"},
        {"a lone stranger while one name comes from a reply", "", "Orcas", "", "GG", "RR",
         "Orcas|Gulls", "RS", "|", "-"},
        {"the view names the other side otherwise", "Orcas", "", "Herons", "OG", "LR",
         "Orcas|Gulls", "SS", "|Herons", "-"},
        {"a lone stranger renames the other side", "Orcas", "", "Herons", "G", "R", "Orcas|Gulls",
         "SS", "|Herons", "-"},
        {"a stranger before a team of a reply's name", "", "Orcas", "Herons", "GO", "LR",
         "Gulls|Orcas", "SS", "Orcas|Herons", "-"},
        {"a stranger beside both teams of the reply", "", "Orcas", "Herons", "OHG", "LR",
         "Orcas|Herons", "RR", "|", "Gulls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GlobalVisualSensor sensor;
        if (*c.known) sensor.setTeamName(orvik::LEFT, c.known);
        // A reply with either name empty is still Taken here.
        ASSERT_EQ(orvik::TeamNames::Reply::Taken,
                  sensor.takeTeamNamesReply(c.replied_left, c.replied_right));
        const std::string err = parseCapture(sensor, view(lettered(c.view)));
        EXPECT_EQ(c.sides, sidesOf(sensor));
        EXPECT_EQ(c.names, sensor.teamNameLeft() + "|" + sensor.teamNameRight());
        std::string basis;
        for (const orvik::SideID side : {orvik::LEFT, orvik::RIGHT}) {
            const orvik::TeamNames::Basis b = sensor.teamNames().basis(side);
            basis += b == orvik::TeamNames::Basis::Sure    ? 'S'
                     : b == orvik::TeamNames::Basis::Reply ? 'R'
                                                           : '-';
        }
        EXPECT_EQ(c.basis, basis);
        EXPECT_EQ(c.replaced, sensor.replacedTeamName(orvik::LEFT) + "|" +
                                  sensor.replacedTeamName(orvik::RIGHT));
        EXPECT_EQ(std::string(c.unsided) == "-" ? "" : c.unsided, sensor.unsidedTeamName());
        // A sides string shorter than the view means a token was skipped, and then exactly one
        // error line is expected; otherwise there must be none.
        const bool third = std::strlen(c.sides) < std::strlen(c.view);
        EXPECT_EQ(third ? 1 : 0, std::count(err.begin(), err.end(), '\n')) << err;
    }
    // A reply's name as long as a token is wide is known by the token's cut form, and stays.
    GlobalVisualSensor sensor;
    // The view's token holds only the first 30 of the 31 characters and has no closing quote, yet
    // it matches the reply's name. The full 31-character name is kept and becomes Sure.
    const std::string long_name(31, 'z');
    sensor.takeTeamNamesReply(long_name, "");
    EXPECT_EQ("", parseCapture(sensor, view(" ((p \"" + long_name.substr(0, 30) +
                                            " 3) 0 0 0 0 0 0)" + lettered("H"))));
    EXPECT_EQ("LR", sidesOf(sensor));
    EXPECT_EQ(long_name, sensor.teamNameLeft());
    EXPECT_TRUE(sensor.teamNames().isSure(orvik::LEFT));
    EXPECT_EQ("", sensor.replacedTeamName(orvik::LEFT));
    // The next view clears what the last one replaced.
    GlobalVisualSensor coach;
    coach.setTeamName(orvik::LEFT, "Orcas");
    // With the left name told as Orcas and the reply naming only the right, a lone Herons view
    // takes the right and replaces Gulls there.
    coach.takeTeamNamesReply("", "Gulls");
    parseCapture(coach, view(lettered("H")));
    EXPECT_EQ("Gulls", coach.replacedTeamName(orvik::RIGHT));
    // A second identical view finds nothing to replace and clears what the last view replaced.
    parseCapture(coach, view(lettered("H")));
    EXPECT_EQ("", coach.replacedTeamName(orvik::RIGHT));
    EXPECT_EQ("Orcas|Herons", coach.teamNameLeft() + "|" + coach.teamNameRight());
}

namespace {

std::string teamPlayers(const char* team, int first, int last, double x) {
    std::string text;
    // Player 1 gets the goalie flag; all players of the call stand at x with zero velocity, body
    // and neck.
    for (int unum = first; unum <= last; ++unum) {
        text += " ((p \"" + std::string(team) + "\" " + std::to_string(unum) +
                (unum == 1 ? " goalie) " : ") ") + std::to_string(x) + " 0 0 0 0 0)";
    }
    return text;
}

}  // namespace

// The first view with players shows only the right-hand team; every later view shows both.
// No later view loses a team, one name never stands for both sides, and a name the agent knows
// from the server decides its side from the start. With nothing known the lone team stands on
// no side, and the views of both teams give the sides by the server's order.
TEST(GlobalVisualSensorTest, AViewOfOneTeamFirstLosesNoTeamLater) {
    const struct {
        const char* label;
        orvik::SideID told_side;  // NEUTRAL: nothing told (the trainer)
        const char* told_name;
        orvik::SideID herons_alone;  // the side of "Herons" in the first view
        orvik::SideID herons;        // and in every later view
    } cases[] = {
        {"nothing known", orvik::NEUTRAL, "", orvik::NEUTRAL, orvik::RIGHT},
        {"our team on the left", orvik::LEFT, "Orcas", orvik::RIGHT, orvik::RIGHT},
        {"our team on the right", orvik::RIGHT, "Herons", orvik::RIGHT, orvik::RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Orcas always stand opposite Herons in the views of both teams.
        const orvik::SideID orcas = c.herons == orvik::LEFT ? orvik::RIGHT : orvik::LEFT;
        GlobalVisualSensor sensor;
        // Called even in the first case, where NEUTRAL with an empty name must tell the sensor
        // nothing.
        sensor.setTeamName(c.told_side, c.told_name);
        std::string err = parseCapture(sensor, view(teamPlayers("Herons", 1, 1, 50)));
        ASSERT_EQ(1u, sensor.players().size());
        EXPECT_EQ(c.herons_alone, sensor.players()[0].side());
        // Three rounds, each listing Orcas first, check that no later view moves a team or drops
        // one.
        for (int round = 0; round < 3; ++round) {
            err += parseCapture(
                sensor, view(teamPlayers("Orcas", 1, 11, -10) + teamPlayers("Herons", 1, 11, 10)));
            ASSERT_EQ(22u, sensor.players().size());
            for (std::size_t i = 0; i < 22; ++i) {
                const orvik::SideID side = sensor.players()[i].side();
                EXPECT_EQ(i < 11 ? orcas : c.herons, side) << i;
            }
        }
        // Neither the lone view nor any later view writes an error.
        EXPECT_EQ("", err);
        const std::string& herons_name =
            c.herons == orvik::LEFT ? sensor.teamNameLeft() : sensor.teamNameRight();
        const std::string& orcas_name =
            c.herons == orvik::LEFT ? sensor.teamNameRight() : sensor.teamNameLeft();
        EXPECT_EQ("Herons", herons_name);
        EXPECT_EQ("Orcas", orcas_name);
    }
}

// A name the server tells replaces what the views taught, and leaves the other side when
// that side held it.
TEST(GlobalVisualSensorTest, ToldNamesOverrideLearntOnes) {
    GlobalVisualSensor sensor;
    // a view that lists the right team first teaches the sides the wrong way round
    parseCapture(sensor, view(teamPlayers("Herons", 1, 2, 50) + teamPlayers("Orcas", 1, 1, -10)));
    ASSERT_EQ("Herons", sensor.teamNameLeft());
    ASSERT_EQ("Orcas", sensor.teamNameRight());

    // Herons was learnt as the left name, so telling it for the right clears the left.
    sensor.setTeamName(orvik::RIGHT, "Herons");
    EXPECT_EQ("", sensor.teamNameLeft());
    EXPECT_EQ("Herons", sensor.teamNameRight());
    EXPECT_EQ("", parseCapture(sensor, view(teamPlayers("Orcas", 1, 2, -10) +
                                            teamPlayers("Herons", 1, 2, 10))));
    // Both teams parse without error after the correction, with Orcas learnt for the left.
    ASSERT_EQ(4u, sensor.players().size());
    EXPECT_EQ(orvik::LEFT, sensor.players()[0].side());
    EXPECT_EQ(orvik::RIGHT, sensor.players()[3].side());
    EXPECT_EQ("Orcas", sensor.teamNameLeft());

    // a view of the right team alone keeps it on the right
    EXPECT_EQ("", parseCapture(sensor, view(teamPlayers("Herons", 1, 2, 10))));
    EXPECT_EQ(orvik::RIGHT, sensor.players()[0].side());

    // a told name as long as the token is wide is known by the token's cut form
    const std::string long_name(40, 'z');
    sensor.setTeamName(orvik::LEFT, long_name);
    const std::string cut_token = "\"" + long_name.substr(0, 30);
    EXPECT_EQ("", parseCapture(sensor, view(" ((p " + cut_token + " 3) 0 0 0 0 0 0)" +
                                            teamPlayers("Herons", 1, 1, 10))));
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_EQ(orvik::LEFT, sensor.players()[0].side());
    EXPECT_EQ(orvik::RIGHT, sensor.players()[1].side());
    EXPECT_EQ(long_name, sensor.teamNameLeft());

    // the trainer has no side of its own: NEUTRAL tells nothing
    sensor.setTeamName(orvik::NEUTRAL, "Herons");
    EXPECT_EQ("Herons", sensor.teamNameRight());
}

// A told name taken back (an empty name) leaves its side without one: the next view names that
// side as it names a side nobody named.
TEST(GlobalVisualSensorTest, AnEmptyToldNameLeavesTheSideToTheViews) {
    GlobalVisualSensor sensor;
    sensor.setTeamName(orvik::LEFT, "Blue");
    sensor.setTeamName(orvik::LEFT, "");
    // The left name is empty once more.
    EXPECT_EQ("|", sensor.teamNameLeft() + "|" + sensor.teamNameRight());
    EXPECT_EQ("", parseCapture(sensor, view(lettered("OOHH"))));
    EXPECT_EQ("LLRR", sidesOf(sensor));
    EXPECT_EQ("Orcas|Herons", sensor.teamNameLeft() + "|" + sensor.teamNameRight());
    EXPECT_TRUE(sensor.teamNames().isSure(orvik::LEFT));
}

// are read on, and the view teaches no name.
TEST(GlobalVisualSensorTest, ThirdTeamIsSkipped) {
    // A is read on the left and B on the right. C is refused with one error line, and the later
    // malformed C token adds no second line. A's player 4 is still read.
    GlobalVisualSensor sensor;
    const std::string err = parseCapture(
        sensor,
        view(" ((p \"A\" 1) 0 0 0 0 0 0) ((p \"B\" 2) 0 0 0 0 0 0) ((p \"C\" 3) 0 0 0 0 0 0) "
             "((p \"C\" 5) 1 x) ((p \"A\" 4) 7 0 0 0 0 0)"));
    EXPECT_NE(std::string::npos, err.find("***ERROR*** invalide message(4) [((p \"C\" 3)"));
    EXPECT_EQ(0u, err.find("global_visual_sensor "));
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << err;
    EXPECT_EQ("LRL", sidesOf(sensor));
    ASSERT_EQ(3u, sensor.players().size());
    EXPECT_EQ(4, sensor.players()[2].unum());
    EXPECT_DOUBLE_EQ(7.0, sensor.players()[2].pos().x);
    EXPECT_EQ("", sensor.teamNameLeft());
    EXPECT_EQ("", sensor.teamNameRight());
}

// The token with an empty name still takes the left by its position, but the empty string is not
// kept as a name.
TEST(GlobalVisualSensorTest, EmptyQuotedNameIsNeverStored) {
    GlobalVisualSensor sensor;
    parseCapture(sensor, view(" ((p \"\" 1) 0 0 0 0 0 0) ((p \"B\" 2) 0 0 0 0 0 0)"));
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_EQ(orvik::LEFT, sensor.players()[0].side());
    EXPECT_EQ(orvik::RIGHT, sensor.players()[1].side());
    EXPECT_EQ("", sensor.teamNameLeft());
    EXPECT_EQ("B", sensor.teamNameRight());
}

TEST(GlobalVisualSensorTest, OptionalTokens) {
    GlobalVisualSensor sensor;
    // After the six numbers, an optional number gives the pointing direction, t marks a tackle and
    // k a kick. Face is body plus neck: 90 - 30 = 60, and 170 + 30 = 200, which is kept as -160.
    parseCapture(sensor, view(" ((p \"A\" 5) 1 2 0.1 0.2 90 -30 45 t) ((p \"A\" 1 goalie) 0 0 0 0 "
                              "170 30 k) ((p \"A\" 6) 0 0 0 0 0 0 x)"));
    ASSERT_EQ(3u, sensor.players().size());
    const GlobalPlayerObject& p = sensor.players()[0];
    EXPECT_DOUBLE_EQ(90.0, p.body().degree());
    EXPECT_DOUBLE_EQ(60.0, p.face().degree());
    // The pointing and tackle counts are 1 after a single view.
    EXPECT_EQ(1, p.pointtoCycle());
    EXPECT_DOUBLE_EQ(45.0, p.pointtoAngle().degree());
    EXPECT_EQ(1, p.tackleCycle());
    EXPECT_FALSE(p.kicked());
    EXPECT_EQ(-1, p.type());

    const GlobalPlayerObject& g = sensor.players()[1];
    EXPECT_TRUE(g.goalie());
    EXPECT_EQ(0, g.type());
    EXPECT_TRUE(g.kicked());
    EXPECT_DOUBLE_EQ(-160.0, g.face().degree());
    EXPECT_FALSE(g.isPointing());

    // a token that is no number points at 0
    EXPECT_TRUE(sensor.players()[2].isPointing());
    EXPECT_DOUBLE_EQ(0.0, sensor.players()[2].pointtoAngle().degree());
}

// The first view sets the ball from HEAD; the second view has no ball.
TEST(GlobalVisualSensorTest, ViewWithoutBallKeepsThePreviousBall) {
    GlobalVisualSensor sensor;
    parseCapture(sensor, view(" ((p \"A\" 1) 0 0 0 0 0 0)"));
    ASSERT_EQ(1u, sensor.players().size());
    const std::string err = parseCapture(
        sensor, "(see_global 8 ((g r) 52.5 0) ((g l) -52.5 0) ((p \"A\" 1) 0 0 0 0 0 0))", 13.0,
        GameTime(8, 0));
    // The error code and text are those of a token met where the ball was expected.
    EXPECT_NE(std::string::npos, err.find("***ERROR*** invalide message(2)  ((p \"A\" 1)"));
    EXPECT_DOUBLE_EQ(1.0, sensor.ball().pos().x);
    EXPECT_DOUBLE_EQ(-0.5, sensor.ball().vel().y);
    // The player list is emptied, yet the time still moves to (8,0).
    EXPECT_TRUE(sensor.players().empty());
    EXPECT_EQ(GameTime(8, 0), sensor.time());
}

// At version 6 the old grammar uses see, goal, ball and player with bare names. Face is 20 + 5 =
// 25, and the ball's fourth number is its y velocity.
TEST(GlobalVisualSensorTest, OldGrammarStoresBareNamesEveryTime) {
    GlobalVisualSensor sensor;
    const char* msg =
        "(see 3 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 1 2 3 4) ((player Ab 1 goalie) 1 1 0 "
        "0 10 0) ((player Cd 2) 2 2 0 0 20 5))";
    EXPECT_EQ("", parseCapture(sensor, msg, 6.0));
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_TRUE(sensor.players()[0].goalie());
    EXPECT_EQ(orvik::RIGHT, sensor.players()[1].side());
    EXPECT_DOUBLE_EQ(25.0, sensor.players()[1].face().degree());
    EXPECT_EQ("Ab", sensor.teamNameLeft());
    EXPECT_EQ("Cd", sensor.teamNameRight());
    EXPECT_DOUBLE_EQ(4.0, sensor.ball().vel().y);

    // a third name takes no side: both are known
    const std::string third =
        parseCapture(sensor,
                     "(see 4 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0) ((player X 1) "
                     "0 0 0 0 0 0) ((player Cd 2) 0 0 0 0 0 0))",
                     6.0);
    // Both names are known, so X is refused and only Cd is read, on the right.
    EXPECT_NE(std::string::npos, third.find("***ERROR*** invalide message(4) [((player X 1)"))
        << third;
    EXPECT_EQ("R", sidesOf(sensor));
    EXPECT_EQ("Ab", sensor.teamNameLeft());
    EXPECT_EQ("Cd", sensor.teamNameRight());

    // a lone team while nothing is known stands on no side here too
    GlobalVisualSensor fresh;
    // With nothing known, a lone team gets no side in this grammar too.
    EXPECT_EQ("", parseCapture(fresh,
                               "(see 5 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0) "
                               "((player Cd 2) 0 0 0 0 0 0))",
                               6.0));
    EXPECT_EQ("N", sidesOf(fresh));
    EXPECT_EQ("Cd", fresh.unsidedTeamName());
    EXPECT_EQ("", fresh.teamNameLeft());

    // the version-7 prefix is not the old one
    const std::string err = parseCapture(sensor, view(""), 6.0);
    // A see_global message at version 6 is refused at the prefix, and the error quotes the whole
    // message followed by "]".
    EXPECT_NE(std::string::npos, err.find("***ERROR*** invalide message(1) " + view("") + "]"));
}

TEST(GlobalVisualSensorTest, MalformedViews) {
    struct Case {
        const char* name;
        std::string msg;
        const char* error;  // expected error text, null for none
        std::size_t players;
    };
    const std::string p1 = " ((p \"A\" 1) 0 0 0 0 0 0)";
    const std::string long_team(40, 'x');
    // The cases show which stage gives which code: (1) the prefix, (2) the time, goals or ball,
    // (3) a player's head, (5) its numbers. Players read before a failing token are kept, and a
    // token cut off among its optional words is still read whole.
    const std::vector<Case> cases = {
        {"bad prefix", "(see 1 ((g r) 0 0))", "invalide message(1) (see 1", 0},
        {"empty", "", "invalide message(1) ", 0},
        {"cut in time", "(see_global 1", "invalide message(2) ]", 0},
        {"cut in goals", "(see_global 1 ((g r) 52.5 0) ((g l", "invalide message(2) ]", 0},
        {"cut in ball", std::string(HEAD).substr(0, 60), "invalide message(2) ", 0},
        {"ball without parenthesis",
         "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 2 3 4 ((p \"A\" 1) 0 0 0 0 0 0))",
         "invalide message(2) ", 0},
        {"ball not numbers", "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 1 x 3 4))",
         "invalide message(2) ", 0},
        {"cut in player head", std::string(HEAD) + p1 + " ((p \"B", "invalide message(3) [", 1},
        {"cut after unum", std::string(HEAD) + p1 + " ((p \"B\" 2", "invalide message(5) [", 1},
        {"cut in numbers", std::string(HEAD) + p1 + " ((p \"B\" 2) 1 2 3", "invalide message(5) [",
         1},
        {"cut in tokens", std::string(HEAD) + p1 + " ((p \"B\" 2) 1 2 3 4 5 6 4", nullptr, 2},
        {"missing head parenthesis", std::string(HEAD) + p1 + " (p \"B\" 2) 1 2 3 4 5 6)",
         "invalide message(3) [", 1},
        {"missing closing parenthesis", std::string(HEAD) + p1 + " ((p \"B\" 2 1 2 3 4 5 6)",
         "invalide message(5) [", 1},
        {"unum not a number", view(p1 + " ((p \"B\" two) 1 2 3 4 5 6)"), "invalide message(3) [",
         1},
        {"numbers not numbers", view(p1 + " ((p \"B\" 2) 1 2 a b 5 6)"), "invalide message(5) [",
         1},
        {"over-long team", view(p1 + " ((p \"" + long_team + "\" 2) 1 2 3 4 5 6)"),
         "invalide message(3) [", 1},
        {"unum 0 and 99", view(" ((p \"A\" 0) 0 0 0 0 0 0) ((p \"A\" 99) 0 0 0 0 0 0)"), nullptr,
         2},
        {"huge unum", view(" ((p \"A\" 99999999999999999999) 0 0 0 0 0 0)"), nullptr, 1},
        {"stray text after players", view(p1) + " garbage (", "invalide message(3) [(]", 1},
    };
    for (const Case& c : cases) {
        GlobalVisualSensor sensor;
        const std::string err = parseCapture(sensor, c.msg);
        if (c.error) {
            EXPECT_NE(std::string::npos, err.find(std::string("***ERROR*** ") + c.error))
                << c.name << ": " << err;
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n')) << c.name;
        } else {
            EXPECT_EQ("", err) << c.name;
        }
        // The count of players kept before the error is checked in every case.
        EXPECT_EQ(c.players, sensor.players().size()) << c.name;
    }
}

TEST(GlobalVisualSensorTest, OutOfRangeUnumIsKeptAsRead) {
    GlobalVisualSensor sensor;
    // Unum 0 and 99 are kept as read; no range check applies.
    parseCapture(sensor, view(" ((p \"A\" 0) 0 0 0 0 0 0) ((p \"A\" 99) 0 0 0 0 0 0)"));
    ASSERT_EQ(2u, sensor.players().size());
    EXPECT_EQ(0, sensor.players()[0].unum());
    EXPECT_EQ(99, sensor.players()[1].unum());
}

TEST(GlobalVisualSensorTest, Print) {
    GlobalVisualSensor sensor;
    sensor.setTeamName(orvik::LEFT, "A");
    parseCapture(sensor, view(" ((p \"A\" 1 goalie) 1 2 0 0 10 5 30 k t)"));
    std::ostringstream os;
    sensor.print(os);
    // Body 10 and neck 5 print as face 15, then the pointing count and direction, kicked, and the
    // tackle count.
    EXPECT_EQ(
        "Coach Visual [7, 0] ball: (1, 2)(0.5, -0.5)\n"
        "Player (l 1 g) (1, 2) (0, 0) 10 15 arm:cycle=1dir=30 kicked tackle=1\n",
        os.str());
}

TEST(GlobalPlayerObjectTest, UpdateCountsAndKeepsType) {
    // update counts consecutive views: two updates from a pointing, tackling object give counts of
    // 2. The goalie flag is copied over, but kept's type stays -1.
    GlobalPlayerObject kept;
    kept.setTeam(orvik::RIGHT, 4, false);
    GlobalPlayerObject seen;
    seen.setTeam(orvik::RIGHT, 4, true);  // a goalie flag gives type 0 to the seen object only
    seen.setPos(3, 4);
    seen.setArm(45);
    seen.setTackle();
    seen.setKick(true);

    kept.update(seen);
    kept.update(seen);
    EXPECT_EQ(2, kept.pointtoCycle());
    EXPECT_EQ(2, kept.tackleCycle());
    EXPECT_TRUE(kept.kicked());
    EXPECT_TRUE(kept.goalie());
    EXPECT_EQ(-1, kept.type());
    EXPECT_DOUBLE_EQ(4.0, kept.pos().y);

    GlobalPlayerObject still;
    still.setTeam(orvik::RIGHT, 4, false);
    // An update from an object with no flags sets both counts to zero and clears kicked, but the
    // last pointing angle of 45 is kept.
    kept.update(still);
    EXPECT_EQ(0, kept.pointtoCycle());
    EXPECT_EQ(0, kept.tackleCycle());
    EXPECT_FALSE(kept.kicked());
    EXPECT_FALSE(kept.isPointing());
    EXPECT_DOUBLE_EQ(45.0, kept.pointtoAngle().degree());
}

TEST(GlobalPlayerObjectTest, Defaults) {
    GlobalPlayerObject p;
    EXPECT_EQ(orvik::NEUTRAL, p.side());
    EXPECT_EQ(-1, p.unum());
    EXPECT_EQ(-1, p.type());
    EXPECT_FALSE(p.pos().valid());
    std::ostringstream os;
    p.setTeam(orvik::RIGHT, 2, false);
    p.setPos(1, 1);
    p.print(os);
    // Print shows the side letter and unum, position, velocity, body and face; flags appear only
    // when set.
    EXPECT_EQ("Player (r 2) (1, 1) (0, 0) 0 0", os.str());
}

// Every cut of a captured view, and views with bytes overwritten, parse and merge (with the
// type analyzer running in play-on) without reading past the text.
TEST(GlobalVisualSensorTest, CutAndDamagedViewsAreSafe) {
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/see_global_22_players.txt");
    // The damaged rounds below need at least four fixture lines.
    ASSERT_GE(lines.size(), 4u);
    const std::string& full = lines[3];

    GlobalVisualSensor sensor;
    orvik::GlobalWorldModel wm;
    wm.init(orvik::LEFT);
    orvik::GameMode mode;
    // play_on is set so the type analyzer runs during each merge.
    mode.update("play_on", GameTime(0, 0));
    wm.updatePlayMode(mode, GameTime(0, 0));
    long cycle = 0;
    auto feed = [&](const std::string& text) {
        // Each text is copied into a buffer of exactly its length plus the terminating null, so
        // the parser gets no spare bytes behind it.
        std::vector<char> exact(text.begin(), text.end());
        exact.push_back('\0');
        // Every feed uses a new cycle, so each view is merged as a new time.
        const GameTime t(++cycle, 0);
        sensor.parse(exact.data(), 13.0, t);
        wm.updateAfterSeeGlobal(sensor, t);
        wm.existKickablePlayer();
    };

    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    for (std::size_t n = 0; n <= full.size(); ++n) {
        feed(full.substr(0, n));
    }
    // A fixed seed and a linear congruential step make the damaged texts the same on every run.
    unsigned seed = 12345;
    const char bytes[] = "()\" -.0123456789gkt\tx";
    for (int round = 0; round < 2000; ++round) {
        std::string text = lines[round % lines.size()];
        for (int k = 0; k < 4; ++k) {
            seed = seed * 1103515245u + 12345u;
            const std::size_t at = (seed >> 8) % text.size();
            seed = seed * 1103515245u + 12345u;
            // The -1 leaves the array's terminating null out of the replacement bytes.
            text[at] = bytes[(seed >> 8) % (sizeof(bytes) - 1)];
        }
        feed(text);
    }
    captured.end();
    // After any cut or damage, the sensor never holds more than 22 players.
    EXPECT_LE(sensor.players().size(), 22u);
}

// Every form strtod reads gives strtod's value bit for bit, and the reader stops where strtod
// stops (the text after the ball's four numbers must still be ")").
TEST(GlobalVisualSensorTest, NumbersReadAsStrtodReadsThem) {
    const std::vector<std::string> numbers = {"0",
                                              "-0",
                                              "+0",
                                              "-0.000",
                                              "52.5",
                                              "-52.5",
                                              ".5",
                                              "-.5",
                                              "+.5",
                                              "5.",
                                              "0.554004",
                                              "-1.18351",
                                              "6.33319e-05",
                                              "1E3",
                                              "1e+3",
                                              "\t+12.25",
                                              "\n\v\f\r-3",
                                              "0.1",
                                              "0.30000000000000004",
                                              "9007199254740993",
                                              "9007199254740992.5",
                                              "123456789012345678901234567890",
                                              "0.1000000000000000055511151231257827",
                                              "1.7976931348623157e308",
                                              "1e309",
                                              "-1e400",
                                              "4.9406564584124654e-324",
                                              "1e-400",
                                              "2.2250738585072011e-308",
                                              "0.0000000000000000000000001",
                                              "0x1p-3",
                                              "-0X.8P1",
                                              "0x10",
                                              "inf",
                                              "-Infinity",
                                              "+INF",
                                              "nan",
                                              "-nan",
                                              "NaN(123)",
                                              std::string(400, '1') + ".5"};
    for (const std::string& n : numbers) {
        const std::string msg =
            "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) " + n + " " + n + " 0 0))";
        GlobalVisualSensor sensor;
        EXPECT_EQ("", parseCapture(sensor, msg)) << n;
        const double want = std::strtod(n.c_str(), nullptr);
        const double got = sensor.ball().pos().x;
        // Comparing bytes with memcmp tells -0 from 0 and lets NaN match its own bits, which ==
        // would not.
        EXPECT_EQ(0, std::memcmp(&want, &got, sizeof want)) << n << ": " << got << " vs " << want;
    }
}

// Forms that strtod reads only in part, or not at all.
TEST(GlobalVisualSensorTest, NumbersStopWhereStrtodStops) {
    struct Case {
        const char* numbers;  // the player's six numbers and optional tokens
        bool read;
        double vx;       // the third number
        double pointto;  // the pointing direction, NaN when not pointing
    };
    const double none = std::nan("");
    // Example: "1e" is read by strtod only as "1", which leaves "e" where a number is due, so the
    // player is refused with error (5). A leftover like "1e+" in the optional tokens only gives a
    // pointing direction of 1.
    const std::vector<Case> cases = {
        {"0 0 1e 0 0 0", false, 0, none},  // "1" then "e" that is no number
        {"0 0 2 0 0 0 1e+", true, 2, 1.0},
        {"0 0 2 0 0 0 0x", true, 2, 0.0},
        {"0 0 2 0 0 0 +-1", true, 2, 0.0},
        {"0 0 2 0 0 0 -.e5", true, 2, 0.0},
        {"0 0 - 0 0 0", false, 0, none},
        {"0 0 +-2 0 0 0", false, 0, none},
        {"0 0 .e1 0 0 0", false, 0, none},
        {"0 0 1.5e3x 0 0 0 45", false, 0, none},  // "x" is no number
        {"0 0 0x1p4 0 0 0 -0x1p1", true, 16, -2.0},
    };
    for (const Case& c : cases) {
        GlobalVisualSensor sensor;
        const std::string err =
            parseCapture(sensor, view(std::string(" ((p \"A\" 1) ") + c.numbers + ")"));
        ASSERT_EQ(c.read ? 1u : 0u, sensor.players().size()) << c.numbers << ": " << err;
        EXPECT_EQ(c.read, err.empty()) << c.numbers << ": " << err;
        if (!c.read) {
            EXPECT_NE(std::string::npos, err.find("invalide message(5)")) << c.numbers;
            continue;
        }
        const GlobalPlayerObject& p = sensor.players()[0];
        EXPECT_EQ(c.vx, p.vel().x) << c.numbers;
        EXPECT_EQ(!std::isnan(c.pointto), p.isPointing()) << c.numbers;
        if (!std::isnan(c.pointto)) {
            EXPECT_EQ(c.pointto, p.pointtoAngle().degree()) << c.numbers;
        }
    }
}

TEST(GlobalVisualSensorTest, UniformNumbersReadAsStrtolReadsThem) {
    // Values beyond int's range are clamped to INT_MAX or INT_MIN instead of wrapping.
    const std::vector<std::pair<std::string, int>> cases = {
        {"+7", 7},
        {"-3", -3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        GlobalVisualSensor sensor;
        EXPECT_EQ("", parseCapture(sensor, view(" ((p \"A\" " + c.first + ") 0 0 0 0 0 0)")))
            << c.first;
        ASSERT_EQ(1u, sensor.players().size()) << c.first;
        EXPECT_EQ(c.second, sensor.players()[0].unum()) << c.first;
    }
}

// More players than a match can have: the view is cut at 22 with one error line, and the
// world model and its type analyzer see no more than that.
TEST(GlobalVisualSensorTest, ViewIsCutAtTwentyTwoPlayers) {
    std::string players;
    // 500 copies of the same token, each a player numbered 1 of the team told as left.
    for (int i = 0; i < 500; ++i) {
        players += " ((p \"A\" 1) 10 0 0 0 0 0)";
    }
    GlobalVisualSensor sensor;
    sensor.setTeamName(orvik::LEFT, "A");
    const std::string err = parseCapture(sensor, view(players));
    EXPECT_EQ(0u, err.find("global_visual_sensor ")) << err;
    EXPECT_NE(std::string::npos,
              err.find("***ERROR*** invalide message(6) more than 22 players [((p \"A\" 1) 10"))
        << err.substr(0, 200);
    EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n'));
    ASSERT_EQ(GlobalVisualSensor::MAX_VIEW_PLAYERS, sensor.players().size());
    EXPECT_EQ(22u, sensor.players().size());
    EXPECT_EQ("A", sensor.teamNameLeft());

    orvik::GlobalWorldModel wm;
    wm.init(orvik::LEFT);
    orvik::GameMode mode;
    mode.update("play_on", GameTime(0, 0));
    wm.updatePlayMode(mode, GameTime(0, 0));
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // Three cycles of the oversized view are merged; the world model's lists stay at 22, all on
    // the left.
    for (long cycle = 1; cycle <= 3; ++cycle) {
        sensor.parse(view(players).c_str(), 13.0, GameTime(cycle, 0));
        wm.updateAfterSeeGlobal(sensor, GameTime(cycle, 0));
    }
    captured.end();
    EXPECT_EQ(22u, wm.players().size());
    EXPECT_EQ(22u, wm.playersLeft().size());

    // after 22 players an object that is no player is malformed, not one player too many
    const std::string err3 = parseCapture(
        sensor, view(teamPlayers("A", 1, 11, 0) + teamPlayers("B", 1, 11, 0) + " ((x) 1 2)"));
    EXPECT_NE(std::string::npos, err3.find("***ERROR*** invalide message(3) [((x) 1 2)")) << err3;
    EXPECT_EQ(std::string::npos, err3.find("invalide message(6)")) << err3;
    EXPECT_EQ(22u, sensor.players().size());

    // exactly 22 players is a whole view
    players.clear();
    // Exactly 22 players parse without any error line.
    for (int i = 0; i < 22; ++i) {
        players += " ((p \"" + std::string(i < 11 ? "A" : "B") + "\" 1) 10 0 0 0 0 0)";
    }
    EXPECT_EQ("", parseCapture(sensor, view(players)));
    EXPECT_EQ(22u, sensor.players().size());
}

// Once both names are learnt, a team's token takes its own side whatever the order in the
// view; a token of neither team takes no side and is skipped.
TEST(GlobalVisualSensorTest, LearntNamesKeepTheirSide) {
    const std::string orcas = " ((p \"Orcas\" 1) -10 0 0 0 0 0)";
    const std::string herons = " ((p \"Herons\" 1) 10 0 0 0 0 0)";
    struct Case {
        const char* name;
        std::string players;
        std::vector<orvik::SideID> sides;
        const char* error;  // null for none
    };
    const std::vector<Case> cases = {
        {"only the right team", herons, {orvik::RIGHT}, nullptr},
        {"only the left team", orcas, {orvik::LEFT}, nullptr},
        {"right team first", herons + orcas, {orvik::RIGHT, orvik::LEFT}, nullptr},
        {"unknown team first",
         " ((p \"X\" 1) 0 0 0 0 0 0)" + herons,
         {orvik::RIGHT},
         "invalide message(4) [((p \"X\" 1)"},
        {"right team, then unknown",
         herons + " ((p \"X\" 1) 0 0 0 0 0 0)",
         {orvik::RIGHT},
         "invalide message(4) [((p \"X\" 1)"},
        {"unknown team on the left's side",
         " ((p \"X\" 1) 0 0 0 0 0 0)" + orcas,
         {orvik::LEFT},
         "invalide message(4) [((p \"X\" 1)"},
        {"bare name is not the quoted token",
         " ((p Herons 1) 0 0 0 0 0 0)",
         {},
         "invalide message(4) [((p Herons 1)"},
    };
    for (const Case& c : cases) {
        GlobalVisualSensor sensor;
        // Both names are learnt first, each case then runs four rounds, and the names must stay
        // fixed throughout.
        EXPECT_EQ("", parseCapture(sensor, view(orcas + herons)));
        ASSERT_EQ("Orcas", sensor.teamNameLeft());
        ASSERT_EQ("Herons", sensor.teamNameRight());

        for (int round = 0; round < 4; ++round) {
            const std::string err = parseCapture(sensor, view(c.players));
            if (c.error) {
                EXPECT_NE(std::string::npos, err.find(c.error)) << c.name << ": " << err;
            } else {
                EXPECT_EQ("", err) << c.name;
            }
            ASSERT_EQ(c.sides.size(), sensor.players().size()) << c.name;
            for (std::size_t i = 0; i < c.sides.size(); ++i) {
                EXPECT_EQ(c.sides[i], sensor.players()[i].side()) << c.name << " player " << i;
            }
            EXPECT_EQ("Orcas", sensor.teamNameLeft()) << c.name;
            EXPECT_EQ("Herons", sensor.teamNameRight()) << c.name;
        }
    }
}

// The same rule for the bare names of the old grammar, which are stored from every view.
TEST(GlobalVisualSensorTest, OldGrammarLearntNamesKeepTheirSide) {
    const std::string head = "(see 3 ((goal r) 52.5 0) ((goal l) -52.5 0) ((ball) 0 0 0 0)";
    GlobalVisualSensor sensor;
    EXPECT_EQ(
        "", parseCapture(sensor, head + " ((player Ab 1) 0 0 0 0 0 0) ((player Cd 1) 0 0 0 0 0 0))",
                         6.0));
    EXPECT_EQ("", parseCapture(sensor, head + " ((player Cd 1) 0 0 0 0 0 0))", 6.0));
    ASSERT_EQ(1u, sensor.players().size());
    EXPECT_EQ(orvik::RIGHT, sensor.players()[0].side());
    EXPECT_EQ("Ab", sensor.teamNameLeft());
    EXPECT_EQ("Cd", sensor.teamNameRight());
}

// A view that names the right team first is still merged with the right team on its side.
TEST(GlobalVisualSensorTest, WorldModelKeepsTheLeftTeamEmptyWithOnlyTheRightTeamInView) {
    GlobalVisualSensor sensor;
    orvik::GlobalWorldModel wm;
    // A world model on no side, with every view at cycle 0: the first view at (0,0), then
    // stopped-clock steps (0,1) to (0,4).
    wm.init(orvik::NEUTRAL);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    sensor.parse(view(" ((p \"Orcas\" 1) 0.5 0 0 0 0 0) ((p \"Herons\" 1) 40 0 0 0 180 0)").c_str(),
                 13.0, GameTime(0, 0));
    wm.updateAfterSeeGlobal(sensor, GameTime(0, 0));
    for (long stopped = 1; stopped <= 4; ++stopped) {
        sensor.parse(view(" ((p \"Herons\" 1) 40 0 0 0 180 0)").c_str(), 13.0,
                     GameTime(0, stopped));
        wm.updateAfterSeeGlobal(sensor, GameTime(0, stopped));
    }
    captured.end();
    // The lone-Herons views keep Herons on the right and leave the left list empty.
    EXPECT_TRUE(wm.playersLeft().empty());
    ASSERT_EQ(1u, wm.playersRight().size());
    EXPECT_EQ(orvik::RIGHT, wm.playersRight()[0]->side());
}

// The players of a team of no side are on the field for the world model: they can be at the
// ball, but they are in neither side's list until a name tells their side.
TEST(GlobalVisualSensorTest, WorldModelKeepsPlayersOfNoSideOutOfBothSides) {
    GlobalVisualSensor sensor;
    orvik::GlobalWorldModel wm;
    wm.init(orvik::NEUTRAL);
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // Herons 1 stands at (1.5, 2), half a metre from the ball at (1, 2), so a player can be at the
    // ball.
    const std::string herons = " ((p \"Herons\" 1) 1.5 2 0 0 0 0) ((p \"Herons\" 2) 40 0 0 0 0 0)";
    sensor.parse(view(herons).c_str(), 13.0, GameTime(0, 0));
    wm.updateAfterSeeGlobal(sensor, GameTime(0, 0));
    EXPECT_EQ(2u, wm.players().size());
    EXPECT_TRUE(wm.playersLeft().empty());
    EXPECT_TRUE(wm.playersRight().empty());
    EXPECT_TRUE(wm.existKickablePlayer());
    ASSERT_NE(nullptr, wm.getPlayerNearestTo(orvik::Vector2D(0, 0)));
    // Herons 1 is 2.5 from the origin against 40 for Herons 2, so the nearest player is one with
    // no side.
    EXPECT_EQ(orvik::NEUTRAL, wm.getPlayerNearestTo(orvik::Vector2D(0, 0))->side());

    // The name is told to both the sensor and the world model before the next view.
    sensor.setTeamName(orvik::RIGHT, "Herons");
    wm.setTeamName(orvik::RIGHT, "Herons");
    sensor.parse(view(herons).c_str(), 13.0, GameTime(0, 1));
    wm.updateAfterSeeGlobal(sensor, GameTime(0, 1));
    // Neither view wrote an error.
    EXPECT_EQ("", captured.err());
    EXPECT_EQ(2u, wm.players().size());
    EXPECT_TRUE(wm.playersLeft().empty());
    EXPECT_EQ(2u, wm.playersRight().size());
}
