/*
 * Turns each coach command into the server's text by writing it to a stream with toStr, and builds
 * the freeform say and team graphic texts as plain strings. The change-type commands check each
 * uniform number and type id against the announced type count: a bad single command writes an
 * error line and no text, and a bad pair is never stored, or is left out when written. The team
 * graphic command clips its xpm lines when it is built, so toStr only prints.
 */
#include "orvik/coach/coach_command.h"

#include <iostream>
#include <sstream>

#include "orvik/common/agent_support.h"
#include "orvik/common/player_param.h"
#include "orvik/types.h"

namespace orvik {

namespace {

// A type id the server announced: 0 <= type < player_types.
bool isAnnouncedType(const int type) {
    // The count is read at each call, so a later player-param message changes which ids pass.
    return 0 <= type && type < PlayerParam::i().playerTypeCount();
}

}  // namespace

std::ostream& CoachInitCommand::toStr(std::ostream& os) const {
    os << "(init " << M_team_name;
    // An empty coach name leaves the name out, giving "(init Team (version ...))".
    if (!M_coach_name.empty()) {
        os << " " << M_coach_name;
    }
    return os << " (version " << clientVersionText(M_version) << "))";
}

std::ostream& CoachByeCommand::toStr(std::ostream& os) const { return os << "(bye)"; }

std::ostream& CoachCheckBallCommand::toStr(std::ostream& os) const { return os << "(check_ball)"; }

std::ostream& CoachLookCommand::toStr(std::ostream& os) const { return os << "(look)"; }

std::ostream& CoachTeamNamesCommand::toStr(std::ostream& os) const { return os << "(team_names)"; }

std::ostream& CoachEyeCommand::toStr(std::ostream& os) const {
    return os << (M_on ? "(eye on)" : "(eye off)");
}

std::ostream& CoachChangePlayerTypeCommand::toStr(std::ostream& os) const {
    // Writing nothing gives an empty text, which sendCommand refuses to send.
    if (!isAnnouncedType(M_type)) {
        std::cerr << "CoachChangePlayerTypeCommand: illegal type Id" << M_type << std::endl;
        return os;
    }
    return os << "(change_player_type " << M_unum << " " << M_type << ")";
}

// add refuses bad pairs, so a command built from one bad pair holds no pairs and writes nothing.
CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(int unum, int type) : M_types() {
    add(unum, type);
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(const PairCont& types) : M_types() {
    M_types.reserve(types.size());
    for (const std::pair<int, int>& p : types) {
        add(p.first, p.second);
    }
}

void CoachChangePlayerTypesCommand::add(int unum, int type) {
    if (!isValidUnum(unum)) {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player number " << unum
                  << std::endl;
        return;
    }
    if (!isAnnouncedType(type)) {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player type id " << type
                  << std::endl;
        return;
    }
    // A repeated uniform number keeps its first place and takes the newest type: add(3, 1) then
    // add(3, 2) writes "(3 2)".
    for (std::pair<int, int>& p : M_types) {
        if (p.first == unum) {
            std::cerr << "CoachChangePlayerTypesCommand::add() unum " << unum
                      << " is already registered. overwritten." << std::endl;
            p.second = type;
            return;
        }
    }
    M_types.push_back(std::make_pair(unum, type));
}

std::ostream& CoachChangePlayerTypesCommand::toStr(std::ostream& os) const {
    // No pairs writes no text, not an empty "(change_player_types )".
    if (M_types.empty()) {
        std::cerr << "CoachChangePlayerTypesCommand::toStr()  Empty data!" << std::endl;
        return os;
    }
    os << "(change_player_types ";
    for (const std::pair<int, int>& p : M_types) {
        // The type count may have changed since add(): such pairs are left out.
        if (!isValidUnum(p.first) || !isAnnouncedType(p.second)) {
            continue;
        }
        os << "(" << p.first << " " << p.second << ")";
    }
    return os << ")";
}

std::ostream& CoachSayCommand::toStr(std::ostream& os) const {
    return os << "(say " << M_message << ")";
}

CoachTeamGraphicCommand::CoachTeamGraphicCommand(unsigned int x, unsigned int y,
                                                 const std::vector<std::string>& xpm_lines)
    : M_x(x), M_y(y), M_xpm_lines(xpm_lines) {
    // Lines beyond MAX_LINES are dropped before any line is clipped, so only the kept lines are
    // checked for length.
    if (M_xpm_lines.size() > MAX_LINES) {
        std::cerr << "team_graphic: xpm over flow" << std::endl;
        M_xpm_lines.resize(MAX_LINES);
    }
    for (std::string& line : M_xpm_lines) {
        if (line.length() > MAX_LINE_LENGTH) {
            std::cerr << "team_graphic: xpm line over flow" << std::endl;
            line.resize(MAX_LINE_LENGTH);
        }
    }
}

std::ostream& CoachTeamGraphicCommand::toStr(std::ostream& os) const {
    os << "(team_graphic (" << M_x << " " << M_y;
    for (const std::string& line : M_xpm_lines) {
        os << " \"" << line << "\"";
    }
    return os << "))";
}

std::ostream& CoachCompressionCommand::toStr(std::ostream& os) const {
    return os << "(compression " << M_level << ")";
}

std::ostream& CoachDoneCommand::toStr(std::ostream& os) const { return os << "(done)"; }

std::string coachFreeformText(const std::string& message) {
    std::string text;
    // The 32 spare bytes cover the 19 fixed characters, so the text is built without growing
    // again.
    text.reserve(message.size() + 32);
    text += "(say (freeform \"";
    // The message goes between the quotes exactly as given.
    text += message;
    text += "\"))";
    return text;
}

std::string coachTeamGraphicText(const int x, const int y, const TeamGraphic::XpmTile& tile) {
    std::ostringstream os;
    os << "(team_graphic (" << x << " " << y << " ";
    // The tile writes its own quoted xpm lines after the blank that follows y.
    tile.print(os);
    os << "))";
    return os.str();
}

}  // namespace orvik
