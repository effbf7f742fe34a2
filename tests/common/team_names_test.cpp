#include "orvik/common/team_names.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using orvik::LEFT;
using orvik::RIGHT;
using orvik::SideID;
using orvik::TeamNames;

namespace {

// One step, as a word and its arguments:
//   "reply L R"  a team-names reply naming the left and the right team ("-": the side unnamed);
//   "see s N"    a view naming side s ('l' or 'r') N;
//   "known s N"  the agent knows side s is N ("-": an empty name).
// Each step leaves a word in the log: "taken" or "contradicts" for a reply, the replaced name
// or "-" for a view, "-" for known.
std::string run(TeamNames& names, const std::string& step) {
    std::istringstream in(step);
    std::string word, a, b;
    in >> word >> a >> b;
    const auto named = [](const std::string& s) { return s == "-" ? std::string() : s; };
    if (word == "reply") {
        return names.takeReply(named(a), named(b)) == TeamNames::Reply::Taken ? "taken"
                                                                              : "contradicts";
    }
    const SideID side = a == "l" ? LEFT : RIGHT;
    if (word == "see") {
        const std::string replaced = names.see(side, b);
        return replaced.empty() ? "-" : replaced;
    }
    names.setKnown(side, named(b));
    return "-";
}

char basisLetter(TeamNames::Basis basis) {
    return basis == TeamNames::Basis::Sure ? 'S' : basis == TeamNames::Basis::Reply ? 'R' : '-';
}

}  // namespace

// The rule, step by step: a reply never renames a side that a view named or the agent knows; a
// name only a reply gave gives way to a later reply and to the first view that names its side
// otherwise (telling the name it replaced); one name never stands for both sides.
TEST(TeamNamesTest, RepliesAndViewsSettleTheNames) {
    const struct {
        const char* label;
        std::vector<const char*> steps;
        const char* log;    // the steps' words, joined by ','
        const char* names;  // left|right after the steps
        const char* basis;  // left and right: S sure, R reply, - none
    } cases[] = {
        {"reply, then a view that agrees",
         {"known l Blue", "reply Blue Herons", "see r Herons"},
         "-,taken,-",
         "Blue|Herons",
         "SS"},
        {"reply, then a view that names the side otherwise",
         {"known l Blue", "reply Blue Gulls", "see r Herons"},
         "-,taken,Gulls",
         "Blue|Herons",
         "SS"},
        {"the view's name stays: a later reply cannot rename it",
         {"known l Blue", "reply - Gulls", "see r Herons", "reply Blue Gulls"},
         "-,taken,Gulls,contradicts",
         "Blue|Herons",
         "SS"},
        {"views, then a reply that agrees",
         {"see l Orcas", "see r Herons", "reply Orcas Herons"},
         "-,-,taken",
         "Orcas|Herons",
         "SS"},
        {"views, then a reply that renames both sides",
         {"see l Orcas", "see r Herons", "reply Gulls Terns"},
         "-,-,contradicts",
         "Orcas|Herons",
         "SS"},
        {"views, then a reply that renames one side",
         {"see l Orcas", "see r Herons", "reply Orcas Terns"},
         "-,-,contradicts",
         "Orcas|Herons",
         "SS"},
        {"a reply that gives a seen name to the other side",
         {"see l Orcas", "reply - Orcas"},
         "-,contradicts",
         "Orcas|",
         "S-"},
        {"a reply that names a side no view named",
         {"see l Orcas", "reply - Herons"},
         "-,taken",
         "Orcas|Herons",
         "SR"},
        {"a reply that contradicts our own team",
         {"known l Blue", "reply Red -"},
         "-,contradicts",
         "Blue|",
         "S-"},
        {"two replies before a view: the second corrects the first",
         {"known l Blue", "reply Blue Gulls", "reply Blue Herons", "see r Herons"},
         "-,taken,taken,-",
         "Blue|Herons",
         "SS"},
        {"two replies before a view: the second swaps the sides",
         {"reply Orcas Herons", "reply Herons Orcas"},
         "taken,taken",
         "Herons|Orcas",
         "RR"},
        {"a reply naming one side only", {"reply Orcas -"}, "taken", "Orcas|", "R-"},
        {"a reply naming one side only keeps the other side's name",
         {"reply Orcas Herons", "reply - Gulls"},
         "taken,taken",
         "Orcas|Gulls",
         "RR"},
        {"a reply naming one side with the other's reply name",
         {"reply Orcas Herons", "reply Herons -"},
         "taken,taken",
         "Herons|",
         "R-"},
        {"a reply that names both sides alike leaves the left side without a name",
         {"reply Gulls Herons", "reply Orcas Orcas"},
         "taken,taken",
         "|Orcas",
         "-R"},
        {"an empty reply changes nothing",
         {"reply Orcas -", "reply - -"},
         "taken,taken",
         "Orcas|",
         "R-"},
        {"views that name both reply sides otherwise",
         {"reply Orcas Herons", "see l Gulls", "see r Orcas"},
         "taken,Orcas,Herons",
         "Gulls|Orcas",
         "SS"},
        {"a view of a side with the other side's sure name changes nothing",
         {"see l Orcas", "see r Orcas"},
         "-,-",
         "Orcas|",
         "S-"},
        {"a view of a side with the other side's reply name takes it",
         {"reply Orcas -", "see r Orcas"},
         "taken,-",
         "|Orcas",
         "-S"},
        {"an empty known name leaves the side without one",
         {"known l Blue", "known l -"},
         "-,-",
         "|",
         "--"},
        {"after an empty known name a view names the side",
         {"known l Blue", "known l -", "see l Orcas"},
         "-,-,-",
         "Orcas|",
         "S-"},
        {"after an empty known name a reply names the side",
         {"known l Blue", "known l -", "reply Orcas -"},
         "-,-,taken",
         "Orcas|",
         "R-"},
        {"a known name replaces a reply's and leaves the other side",
         {"reply Orcas Blue", "known r Orcas"},
         "taken,-",
         "|Orcas",
         "-S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TeamNames names;
        std::string log;
        for (const char* step : c.steps) {
            log += (log.empty() ? "" : ",") + run(names, step);
        }
        EXPECT_EQ(c.log, log);
        EXPECT_EQ(c.names, names.name(LEFT) + "|" + names.name(RIGHT));
        const std::string basis = {basisLetter(names.basis(LEFT)), basisLetter(names.basis(RIGHT))};
        EXPECT_EQ(c.basis, basis);
    }
}

TEST(TeamNamesTest, NeutralHasNoName) {
    TeamNames names;
    names.setKnown(orvik::NEUTRAL, "Orcas");
    EXPECT_EQ("", names.see(orvik::NEUTRAL, "Herons"));
    EXPECT_EQ("", names.name(orvik::NEUTRAL));
    EXPECT_EQ(TeamNames::Basis::None, names.basis(orvik::NEUTRAL));
    EXPECT_EQ("|", names.name(LEFT) + "|" + names.name(RIGHT));
}

// The warnings' tails, outside text escaped.
TEST(TeamNamesTest, WarningTexts) {
    EXPECT_EQ(
        " ***WARNING*** ignored team names that contradict the teams seen. (ok team_names "
        "(team l A))",
        orvik::ignoredTeamNamesWarning("(ok team_names (team l A))\n"));
    EXPECT_EQ(
        " ***WARNING*** replaced team names that contradict the teams seen. (team r Gulls) "
        "by (team r He\\x1brons)",
        orvik::replacedTeamNameWarning(RIGHT, "Gulls", "He\x1brons"));
    EXPECT_EQ(
        " ***WARNING*** replaced team names that contradict the teams seen. (team l A) by "
        "(team l B)",
        orvik::replacedTeamNameWarning(LEFT, "A", "B"));
}
