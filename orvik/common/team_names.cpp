/*
 * Keeps the two team names and what each rests on. store keeps any name from sitting on both
 * sides, and takeReply, setKnown, see and confirm decide which basis each name is stored with.
 */
#include "orvik/common/team_names.h"

#include "orvik/common/printable_text.h"

namespace orvik {

TeamNames::TeamNames() : M_name(), M_basis{Basis::None, Basis::None}, M_none() {}

// Writes side i, then clears the other side if it held the same non-empty name, whatever its
// basis; callers check sureness before calling.
void TeamNames::store(const int i, const std::string& name, const Basis basis) {
    M_name[i] = name;
    M_basis[i] = basis;
    std::string& other = M_name[1 - i];
    if (!name.empty() && other == name) {
        other.clear();
        M_basis[1 - i] = Basis::None;
    }
}

TeamNames::Reply TeamNames::takeReply(const std::string& left, const std::string& right) {
    const std::string* named[2] = {&left, &right};
    for (int i = 0; i < 2; ++i) {
        const std::string& n = *named[i];
        if (n.empty()) {
            continue;
        }
        // Every named side is checked before any is stored, so a contradicting reply changes
        // nothing: with left "A" sure, both ("B", "") and ("", "A") return ContradictsSeen.
        if ((M_basis[i] == Basis::Sure && M_name[i] != n) ||
            (M_basis[1 - i] == Basis::Sure && M_name[1 - i] == n)) {
            return Reply::ContradictsSeen;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const std::string& n = *named[i];
        // A sure side already holds the reply's name at this point, so it is skipped. Left is
        // stored before right, which is why a reply naming both sides alike leaves the name only
        // on the right.
        if (!n.empty() && M_basis[i] != Basis::Sure) {
            store(i, n, Basis::Reply);
        }
    }
    return Reply::Taken;
}

void TeamNames::setKnown(const SideID side, const std::string& name) {
    if (side != LEFT && side != RIGHT) {
        return;
    }
    store(index(side), name, name.empty() ? Basis::None : Basis::Sure);
}

std::string TeamNames::see(const SideID side, const std::string& name) {
    if ((side != LEFT && side != RIGHT) || name.empty()) {
        return std::string();
    }
    const int i = index(side);
    // The other side holds this name for sure, so the view cannot take it: nothing changes and no
    // warning is owed.
    if (M_basis[1 - i] == Basis::Sure && M_name[1 - i] == name) {
        return std::string();
    }
    std::string replaced;
    // Only a reply-based name that the view changes is returned for a warning; a sure name that
    // the view replaces goes silently.
    if (M_basis[i] == Basis::Reply && M_name[i] != name) {
        replaced = M_name[i];
    }
    store(i, name, Basis::Sure);
    return replaced;
}

void TeamNames::confirm(const SideID side) {
    if ((side == LEFT || side == RIGHT) && !name(side).empty()) {
        M_basis[index(side)] = Basis::Sure;
    }
}

std::string ignoredTeamNamesWarning(const char* reply) {
    return " ***WARNING*** ignored team names that contradict the teams seen. " +
           printableReply(reply);
}

std::string replacedTeamNameWarning(const SideID side, const std::string& replied,
                                    const std::string& seen) {
    const char* const team = side == LEFT ? "(team l " : "(team r ";
    return " ***WARNING*** replaced team names that contradict the teams seen. " +
           std::string(team) + printable(replied) + ") by " + team + printable(seen) + ")";
}

}  // namespace orvik
