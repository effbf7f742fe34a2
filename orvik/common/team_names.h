#ifndef ORVIK_COMMON_TEAM_NAMES_H
#define ORVIK_COMMON_TEAM_NAMES_H

// The two team names an agent holds (the left and the right team's) and the one rule by which
// the server's team-names replies and its full-field views settle them, for the coach and the
// trainer alike:
// - a reply never renames a side that a view has named, nor one the agent knows for sure (the
//   coach's own team after its init reply);
// - a name that only a reply gave is the side's name until a later reply renames it, or until
//   the first view that names that side otherwise replaces it.
// One name never stands for both sides.

#include <string>

#include "orvik/types.h"

namespace orvik {

class TeamNames {
  public:
    // What a side's name rests on.
    enum class Basis {
        None,   // no name
        Reply,  // only a team-names reply gave it
        Sure,   // a view named the side, or the agent knows it (setKnown)
    };

    // What a team-names reply did (takeReply).
    enum class Reply {
        Taken,            // each side it names holds that name now
        ContradictsSeen,  // it renames a sure side, or gives a sure side's name to the other
                          // side: nothing changed
    };

    TeamNames();

    // The side's name, empty when it has none (NEUTRAL: always empty). Valid until the next
    // change of this object.
    const std::string& name(SideID side) const {
        return side == LEFT ? M_name[0] : side == RIGHT ? M_name[1] : M_none;
    }
    Basis basis(SideID side) const {
        return side == LEFT ? M_basis[0] : side == RIGHT ? M_basis[1] : Basis::None;
    }
    bool isSure(SideID side) const { return basis(side) == Basis::Sure; }
    bool isFromReply(SideID side) const { return basis(side) == Basis::Reply; }

    // A team-names reply: left and right are its names, empty for a side it does not name.
    // Unless it contradicts a sure name, every side it names takes its name (for sure sides it
    // is the same one), and the other side forgets that name if only a reply gave it there. A
    // reply that names both sides alike is no exception to the one-name rule: the right side
    // takes the name, and the left side is left without one.
    Reply takeReply(const std::string& left, const std::string& right);

    // The agent knows the side's name for sure: from now on it is that side's name, whatever
    // views and replies gave; the other side forgets it if it held it. NEUTRAL changes nothing.
    void setKnown(SideID side, const std::string& name);

    // A view named the side (name not empty). The side holds that name for sure from now on,
    // a sure name included, and the other side forgets it when only a reply gave it there;
    // nothing changes when the other side holds it for sure (one name is never both sides').
    // Gives the name that only a reply gave and that the view replaced (the caller warns once),
    // empty when there was none. NEUTRAL changes nothing.
    std::string see(SideID side, const std::string& name);

    // The view showed the side's team under the name it has: the name becomes sure.
    void confirm(SideID side);

  private:
    std::string M_name[2];  // left, right
    Basis M_basis[2];
    std::string M_none;

    static int index(SideID side) { return side == LEFT ? 0 : 1; }
    void store(int i, const std::string& name, Basis basis);
};

// The tails of the agents' two warning lines of the rule, from the blank after the time (each
// agent prints its own head and time before them): a reply that contradicts the views, ignored
// whole, and a name that only a reply gave, replaced by the first view that named its side
// otherwise. Outside text is escaped.
std::string ignoredTeamNamesWarning(const char* reply);
std::string replacedTeamNameWarning(SideID side, const std::string& replied,
                                    const std::string& seen);

}  // namespace orvik

#endif
