#include "orvik/coach/global_visual_sensor.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include "orvik/common/printable_text.h"
#include "orvik/common/scan_reader.h"

namespace orvik {

namespace {

// The error lines of a view the reader gives up on: "global_visual_sensor", the line, what
// went wrong, the rest of the text escaped, and tail. Kept out of line and marked cold, so the
// reader's loop carries none of it.
[[gnu::cold]] [[gnu::noinline]] void reportInvalid(int line, const char* what, const char* rest,
                                                   const char* tail) {
    std::cerr << "global_visual_sensor " << line << " ***ERROR*** " << what << printableReply(rest)
              << tail << std::endl;
}

[[gnu::cold]] const char* tooManyPlayersText() {
    static const std::string text = "invalide message(6) more than " +
                                    std::to_string(GlobalVisualSensor::MAX_VIEW_PLAYERS) +
                                    " players [";
    return text.c_str();
}

const std::size_t TEAM_TOKEN_MAX = 31;

bool isSpace(char c) { return ScanReader::isSpace(c); }

bool isDigit(char c) { return ScanReader::isDigit(c); }

// The powers of ten that a double holds exactly.
const double EXACT_POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
static_assert(std::numeric_limits<double>::is_iec559, "the short form relies on IEEE doubles");

// The short decimal form "-ddd.ddd" (no exponent, at most 2^53 as an integer of all its digits,
// at most 22 of them after the point), which is nearly every number of a view. Both the digits
// and the power of ten are exact doubles, so one division rounds the value exactly as strtod
// does. Gives the end of the number, or null for any other form.
const char* readShortDecimal(const char* s, double* value) {
    const bool negative = *s == '-';
    const char* q = negative ? s + 1 : s;
    std::uint64_t digits = 0;
    int count = 0;
    int after_point = 0;
    for (; isDigit(*q); ++q, ++count) {
        digits = digits * 10 + static_cast<unsigned>(*q - '0');
    }
    if (*q == '.') {
        for (++q; isDigit(*q); ++q, ++count, ++after_point) {
            digits = digits * 10 + static_cast<unsigned>(*q - '0');
        }
    }
    if (count == 0 || count > 19 || after_point > 22 || digits > (std::uint64_t(1) << 53) ||
        *q == 'e' || *q == 'E') {
        return nullptr;
    }
    const double v = static_cast<double>(digits) / EXACT_POWERS_OF_TEN[after_point];
    *value = negative ? -v : v;
    return q;
}

// Reads a number at p as strtod reads it (leading white space, '+' or '-', decimal, hexadecimal,
// infinity, NaN) and gives the end of what was read, p when there is no number. end is the
// text's terminating NUL. Decimals are read by the short form above or by std::from_chars, both
// as exactly rounded as strtod; every other form, and a decimal out of range, goes to strtod
// itself, so the value is always strtod's bit for bit.
const char* readNumber(const char* p, const char* end, double* value) {
    const char* q = p;
    while (isSpace(*q)) {
        ++q;
    }
    const char* start = *q == '+' ? q + 1 : q;  // neither reader below takes '+'
    const char* digits = (start == q && *q == '-') ? q + 1 : start;
    if ((isDigit(*digits) || *digits == '.') && !(digits[0] == '0' && (digits[1] | 0x20) == 'x')) {
        if (const char* next = readShortDecimal(start, value)) {
            return next;
        }
        double v = 0.0;
        const std::from_chars_result r = std::from_chars(start, end, v);
        if (r.ec == std::errc()) {
            *value = v;
            return r.ptr;
        }
    }
    char* e = nullptr;
    const double v = std::strtod(p, &e);
    if (e == p) {
        return p;
    }
    *value = v;
    return e;
}

// The view grammar on the shared pattern reader: numbers are read as strtod reads them, and
// the rest of a view can be skipped by its closing parentheses. It never moves past the
// terminating NUL at end.
class Reader : public ScanReader {
  private:
    const char* M_end;

  public:
    Reader(const char* pos, const char* end) : ScanReader(pos), M_end(end) {}

    const char* end() const { return M_end; }

    // Moves past the next count ')' characters; stops at the end of the text.
    void skipPastClose(int count) {
        for (int i = 0; i < count && *M_pos != '\0'; ++i) {
            skipTo(')');
            advance();
        }
    }

    // %lf
    bool readDouble(double* value) {
        const char* next = readNumber(M_pos, M_end, value);
        if (next == M_pos) {
            return false;
        }
        M_pos = next;
        return true;
    }

    // %31[^ ]: one to 31 characters other than a blank; buf holds TEAM_TOKEN_MAX + 1 chars.
    bool readToken(char* buf) {
        std::size_t n = 0;
        while (n < TEAM_TOKEN_MAX && *M_pos != '\0' && *M_pos != ' ') {
            buf[n++] = *M_pos++;
        }
        buf[n] = '\0';
        return n > 0;
    }
};

// The team tokens met in one message and the side each one stands for.
class SideTable {
  private:
    // Tokens are compared with strcmp, whose vector code costs least on aligned text, and the
    // same wherever the table lies on the stack.
    alignas(32) char M_left[TEAM_TOKEN_MAX + 1];
    alignas(32) char M_right[TEAM_TOKEN_MAX + 1];
    alignas(32) char M_refused[TEAM_TOKEN_MAX + 1];  // the first token that took no side
    const std::string& M_name_left;   // names known before this message; empty: not known
    const std::string& M_name_right;  // (never one name for both)
    bool M_quoted;                    // tokens carry the name between two quotes
    bool M_reply_left;                // the left name only a team-names reply gave
    bool M_reply_right;               // the same for the right name
    bool M_sure_name;                 // a view or the agent gave one of the names
    bool M_named_left;                // the left token stands for the left name
    bool M_named_right;               // the same for the right

    // Whether the token stands for the known name: a bare token is the name cut to the token's
    // width; a quoted one teaches the name (as the view's name step reads it), or, for a name
    // too long for a token, holds the name cut to the token's width after its opening quote.
    bool names(const char* token, const std::string& name) const {
        if (!M_quoted) {
            return name.compare(0, TEAM_TOKEN_MAX, token) == 0;
        }
        const std::size_t len = std::strlen(token);
        if (name.size() + 2 <= TEAM_TOKEN_MAX) {
            return len == name.size() + 2 && name.compare(0, name.size(), token + 1, len - 2) == 0;
        }
        return len == TEAM_TOKEN_MAX &&
               name.compare(0, TEAM_TOKEN_MAX - 1, token + 1, TEAM_TOKEN_MAX - 1) == 0;
    }

    // strcmp(a, b) == 0, without the call when the first two characters already differ (the
    // first of a quoted token is always the quote).
    static bool same(const char* a, const char* b) {
        return a[0] == b[0] && (a[0] == '\0' || (a[1] == b[1] && std::strcmp(a, b) == 0));
    }

    static SideID take(char* slot, const char* token, SideID side) {
        if (slot[0] != '\0') {
            return NEUTRAL;
        }
        std::strcpy(slot, token);
        return side;
    }

  public:
    SideTable(const TeamNames& names, bool quoted)
        : M_name_left(names.name(LEFT)),
          M_name_right(names.name(RIGHT)),
          M_quoted(quoted),
          M_reply_left(names.isFromReply(LEFT)),
          M_reply_right(names.isFromReply(RIGHT)),
          M_sure_name(names.isSure(LEFT) || names.isSure(RIGHT)),
          M_named_left(false),
          M_named_right(false) {
        M_left[0] = '\0';
        M_right[0] = '\0';
        M_refused[0] = '\0';
    }

    const char* left() const { return M_left; }
    const char* right() const { return M_right; }

    // Whether the side's token stands for the name the side had before this message.
    bool named(SideID side) const { return side == LEFT ? M_named_left : M_named_right; }

    // The first token of a third team; empty when there was none.
    const char* refused() const { return M_refused; }

    // A lone team of no known name, while no name is known or both names only come from a
    // reply: its side cannot be told from this message (its token takes a side only in the
    // table). With one name known, it is the other side's team.
    bool loneUnknownTeam() const {
        return !M_sure_name && M_name_left.empty() == M_name_right.empty() &&
               (M_left[0] == '\0') != (M_right[0] == '\0') && !M_named_left && !M_named_right;
    }

    // A known name's token takes that name's side, and only it does. Any other token takes,
    // by its first appearance, a side that has no name, the left one first (the server lists
    // the left team first), else a side whose name only a reply gave, the left one first; so
    // does a token of a reply's name whose side another team took in this message. NEUTRAL
    // for a token that finds no such side (a third team).
    SideID sideOf(const char* token) {
        if (same(M_left, token)) {
            return LEFT;
        }
        if (same(M_right, token)) {
            return RIGHT;
        }
        SideID side = NEUTRAL;
        if (!M_name_left.empty() && names(token, M_name_left)) {
            side = take(M_left, token, LEFT);
            if (side == LEFT) {
                M_named_left = true;
                return side;
            }
            if (!M_reply_left) {
                return refuse(token);
            }
        } else if (!M_name_right.empty() && names(token, M_name_right)) {
            side = take(M_right, token, RIGHT);
            if (side == RIGHT) {
                M_named_right = true;
                return side;
            }
            if (!M_reply_right) {
                return refuse(token);
            }
        }
        // a token of no known name, or of a reply's name whose side another team took
        if (M_name_left.empty()) {
            side = take(M_left, token, LEFT);
        }
        if (side == NEUTRAL && M_name_right.empty()) {
            side = take(M_right, token, RIGHT);
        }
        if (side == NEUTRAL && M_reply_left) {
            side = take(M_left, token, LEFT);
        }
        if (side == NEUTRAL && M_reply_right) {
            side = take(M_right, token, RIGHT);
        }
        return side == NEUTRAL ? refuse(token) : side;
    }

  private:
    SideID refuse(const char* token) {
        if (M_refused[0] == '\0') {
            std::strcpy(M_refused, token);
        }
        return NEUTRAL;
    }
};

// The name that the side's token of this message teaches: the quoted token without its quotes
// (an empty quoted name teaches nothing), the bare token as it is. A quoted token that stands
// for the side's name confirms that name, which may be longer than the token. Gives the
// reply's name that the view replaced, if any. Never the other side's name (TeamNames::see).
std::string learnName(const SideTable& sides, SideID side, bool quoted, TeamNames* names) {
    const char* const token = side == LEFT ? sides.left() : sides.right();
    if (quoted && sides.named(side)) {
        names->confirm(side);
        return std::string();
    }
    const std::size_t len = std::strlen(token);
    if (quoted ? len <= 2 : len == 0) {
        return std::string();
    }
    const char* const begin = quoted ? token + 1 : token;
    const std::size_t size = quoted ? len - 2 : len;
    return names->see(side, std::string(begin, size));
}

// The name a token carries: the quoted token without its first and last character, the bare
// token as it is.
void tokenName(const char* token, bool quoted, std::string* name) {
    const std::size_t len = std::strlen(token);
    if (quoted) {
        name->assign(len >= 2 ? token + 1 : token, len >= 2 ? len - 2 : len);
    } else {
        name->assign(token, len);
    }
}

// Each side of the view learns or confirms its name as learnName says: every side with bare
// tokens, only a side whose name is not sure with quoted ones. Gives whether a reply's name was
// replaced; replaced then holds the names replaced (left, right; empty for none).
bool learnNames(const SideTable& sides, bool quoted, TeamNames* names, std::string* replaced) {
    replaced[0].clear();
    replaced[1].clear();
    if (!quoted || !names->isSure(LEFT)) {
        replaced[0] = learnName(sides, LEFT, quoted, names);
    }
    if (!quoted || !names->isSure(RIGHT)) {
        replaced[1] = learnName(sides, RIGHT, quoted, names);
    }
    return !replaced[0].empty() || !replaced[1].empty();
}

// What a read view tells beyond its tokens: the players of a lone team of no known name stand
// on no side (NEUTRAL) when nothing tells its side (SideTable::loneUnknownTeam), since one team
// alone does not show it. Gives the token of the first team of no side (that lone team, or a
// third team's), null when every player read has a side.
const char* settleSides(const SideTable& sides, std::vector<GlobalPlayerObject>* players) {
    if (sides.loneUnknownTeam()) {
        for (GlobalPlayerObject& p : *players) {
            p.setTeam(NEUTRAL, p.unum(), p.goalie());
        }
        return sides.left()[0] != '\0' ? sides.left() : sides.right();
    }
    return sides.refused()[0] != '\0' ? sides.refused() : nullptr;
}

// Player identifier: " ((p %31[^ ] %d %n " (or "player" in the old grammar). False, the reader
// unmoved, when token and number were not both read.
bool readPlayerHead(Reader* r, const char* head, char* token, int* unum) {
    Reader t = *r;
    if (!t.match(head) || !t.readToken(token)) {
        return false;
    }
    t.skipSpace();
    if (!t.readInt(unum)) {
        return false;
    }
    t.skipSpace();
    *r = t;
    return true;
}

// " ((b) %lf %lf %lf %lf) %n ": the ball; false, the reader unmoved, unless the four numbers
// and ')' were read.
bool readBall(Reader* r, const char* head, double* v) {
    Reader t = *r;
    if (!t.match(head)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!t.readDouble(&v[i])) {
            return false;
        }
    }
    if (!t.match(")")) {
        return false;
    }
    *r = t;
    return true;
}

// " %lf %lf %lf %lf %lf %lf %n ": position, velocity, body and neck.
bool readSixNumbers(Reader* r, double* v) {
    Reader t = *r;
    for (int i = 0; i < 6; ++i) {
        if (!t.readDouble(&v[i])) {
            return false;
        }
    }
    t.skipSpace();
    *r = t;
    return true;
}

// Everything after the prefix (NUL-terminated): time, goals, ball and players. False when the
// ball could not be read; a fault in a player keeps the players read before it. At most
// MAX_VIEW_PLAYERS are read; a player whose token takes no side (a third team) is skipped.
bool parseObjects(const char* text, bool v7, SideTable* sides, GlobalBallObject* ball,
                  std::vector<GlobalPlayerObject>* players) {
    Reader r(text, text + std::strlen(text));
    bool third_team_reported = false;
    // the time token, then the two goals, each "((g l) x y)"
    r.skipTo(' ');
    r.advance();
    r.skipPastClose(4);

    double b[4];
    if (!readBall(&r, v7 ? " ((b)" : " ((ball)", b)) {
        reportInvalid(__LINE__, "invalide message(2) ", r.pos(), "]");
        return false;
    }
    ball->setPos(b[0], b[1]);
    ball->setVel(b[2], b[3]);

    while (true) {
        r.skipTo('(');
        if (r.atEnd()) {
            break;
        }
        const char* const object = r.pos();
        alignas(32) char token[TEAM_TOKEN_MAX + 1];  // aligned as the SideTable's tokens
        int unum = Unum_Unknown;
        if (!readPlayerHead(&r, v7 ? " ((p " : " ((player ", token, &unum)) {
            reportInvalid(__LINE__, "invalide message(3) [", r.pos(), "]");
            break;
        }
        if (players->size() >= GlobalVisualSensor::MAX_VIEW_PLAYERS) {
            reportInvalid(__LINE__, tooManyPlayersText(), object, "]");
            break;
        }
        const SideID side = sides->sideOf(token);
        if (side == NEUTRAL && !third_team_reported) {
            reportInvalid(__LINE__, "invalide message(4) [", object, "]");
        }
        if (__builtin_expect(side == NEUTRAL, 0)) {
            // A third team's player is skipped unread; one line per view tells of them.
            third_team_reported = true;
            r.skipPastClose(2);
            continue;
        }
        GlobalPlayerObject player;
        player.setTeam(side, unum, r.peek() == 'g');
        r.skipPastClose(1);

        double v[6];
        if (!readSixNumbers(&r, v)) {
            reportInvalid(__LINE__, "invalide message(5) [", r.pos(), "]");
            break;
        }
        player.setPos(v[0], v[1]);
        player.setVel(v[2], v[3]);
        player.setAngle(v[4], v[5]);

        // optional pointing direction, 'k' (kicked), 't' (tackling)
        while (v7) {
            r.skipSpace();
            if (r.atEnd() || r.peek() == ')') {
                break;
            }
            if (r.peek() == 'k') {
                player.setKick(true);
            } else if (r.peek() == 't') {
                player.setTackle();
            } else {
                // strtod's value of the token, 0 when it is no number
                double dir = 0.0;
                readNumber(r.pos(), r.end(), &dir);
                player.setArm(dir);
            }
            while (!r.atEnd() && r.peek() != ')' && !isSpace(r.peek())) {
                r.advance();
            }
        }

        players->push_back(player);
        r.skipTo(')');
        while (r.peek() == ')') {
            r.advance();
        }
    }
    return true;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor() : M_time(-1, 0), M_unsided_team(false), M_replaced(false) {
    M_players.reserve(MAX_VIEW_PLAYERS);
}

void GlobalVisualSensor::parse(const char* msg, const double& version, const GameTime& current) {
    M_time = current;
    M_players.clear();
    M_unsided_team = false;
    M_unsided_team_name.clear();
    M_replaced = false;
    if (msg == nullptr) {
        msg = "";
    }
    if (version >= 7.0) {
        parseV7(msg);
    } else {
        parseV6(msg);
    }
}

void GlobalVisualSensor::parseV7(const char* msg) {
    const char* p = msg;
    if (std::strncmp(p, "(see_global ", 12) == 0) {
        p += 12;
    } else if (std::strncmp(p, "(ok look ", 9) == 0) {
        p += 9;
    } else {
        reportInvalid(__LINE__, "invalide message(1) ", msg, "");
        return;
    }

    SideTable sides(M_team_names, true);
    if (!parseObjects(p, true, &sides, &M_ball, &M_players)) {
        return;
    }
    if (const char* unsided = settleSides(sides, &M_players)) {
        // a view with a team of no side teaches no name
        M_unsided_team = true;
        tokenName(unsided, true, &M_unsided_team_name);
        return;
    }

    // A side whose name is not sure yet learns it from this message's token; once learnt it
    // stays until the agent tells otherwise.
    if (!M_team_names.isSure(LEFT) || !M_team_names.isSure(RIGHT)) {
        M_replaced = learnNames(sides, true, &M_team_names, M_replaced_name);
    }
}

void GlobalVisualSensor::parseV6(const char* msg) {
    const char* p = msg;
    if (std::strncmp(p, "(see ", 5) == 0) {
        p += 5;
    } else if (std::strncmp(p, "(ok look ", 9) == 0) {
        p += 9;
    } else {
        reportInvalid(__LINE__, "invalide message(1) ", msg, "]");
        return;
    }

    SideTable sides(M_team_names, false);
    if (!parseObjects(p, false, &sides, &M_ball, &M_players)) {
        return;
    }
    if (const char* unsided = settleSides(sides, &M_players)) {
        M_unsided_team = true;
        tokenName(unsided, false, &M_unsided_team_name);
        return;
    }

    // Bare tokens: each one read is this message's name of its side, a sure name's as well
    // (a name longer than a token becomes the token).
    M_replaced = learnNames(sides, false, &M_team_names, M_replaced_name);
}

const std::string& GlobalVisualSensor::noName() {
    static const std::string none;
    return none;
}

void GlobalVisualSensor::setTeamName(SideID side, const std::string& name) {
    M_team_names.setKnown(side, name);
}

TeamNames::Reply GlobalVisualSensor::takeTeamNamesReply(const std::string& left,
                                                        const std::string& right) {
    return M_team_names.takeReply(left, right);
}

std::ostream& GlobalVisualSensor::print(std::ostream& os) const {
    os << "Coach Visual " << M_time << " ball: " << M_ball.pos() << M_ball.vel() << '\n';
    for (const GlobalPlayerObject& p : M_players) {
        p.print(os) << '\n';
    }
    return os << std::flush;
}

}  // namespace orvik
