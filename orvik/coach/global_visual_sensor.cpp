#include "orvik/coach/global_visual_sensor.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace orvik {

namespace {

const std::size_t TEAM_TOKEN_MAX = 31;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads NUL-terminated text the way the scanf patterns of the view grammar do: a blank in a
// pattern skips any white space, other pattern characters must match, numbers are read as
// strtod and strtol read them. It never moves past the terminating NUL.
class Reader {
  private:
    const char* M_pos;

  public:
    explicit Reader(const char* pos) : M_pos(pos) {}

    const char* pos() const { return M_pos; }

    void skipSpace() {
        while (isSpace(*M_pos)) {
            ++M_pos;
        }
    }

    bool match(const char* pattern) {
        for (; *pattern != '\0'; ++pattern) {
            if (*pattern == ' ') {
                skipSpace();
            } else if (*M_pos == *pattern) {
                ++M_pos;
            } else {
                return false;
            }
        }
        return true;
    }

    bool readDouble(double* value) {
        char* end = nullptr;
        const double v = std::strtod(M_pos, &end);
        if (end == M_pos) {
            return false;
        }
        *value = v;
        M_pos = end;
        return true;
    }

    // Out-of-range numbers are clamped to the int range.
    bool readInt(int* value) {
        char* end = nullptr;
        const long v = std::strtol(M_pos, &end, 10);
        if (end == M_pos) {
            return false;
        }
        *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
        M_pos = end;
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

// Skips past the next count ')' characters; stops at the end of the text.
const char* skipPastClose(const char* p, int count) {
    for (int i = 0; i < count; ++i) {
        while (*p != '\0' && *p != ')') {
            ++p;
        }
        if (*p == '\0') {
            return p;
        }
        ++p;
    }
    return p;
}

const char* skipTo(const char* p, char c) {
    while (*p != '\0' && *p != c) {
        ++p;
    }
    return p;
}

// The team tokens met in one message and the side each one stands for.
class SideTable {
  private:
    char M_left[TEAM_TOKEN_MAX + 1];
    char M_right[TEAM_TOKEN_MAX + 1];

  public:
    SideTable() {
        M_left[0] = '\0';
        M_right[0] = '\0';
    }

    const char* left() const { return M_left; }
    const char* right() const { return M_right; }

    // The first token is the left team, the second different one the right team; NEUTRAL for
    // a third team.
    SideID sideOf(const char* token) {
        if (M_left[0] == '\0') {
            std::strcpy(M_left, token);
            return LEFT;
        }
        if (std::strcmp(M_left, token) == 0) {
            return LEFT;
        }
        if (M_right[0] == '\0') {
            std::strcpy(M_right, token);
            return RIGHT;
        }
        if (std::strcmp(M_right, token) == 0) {
            return RIGHT;
        }
        return NEUTRAL;
    }
};

// Player identifier: " ((p %31[^ ] %d %n " (or "player" in the old grammar). Gives the text
// after the pattern, or null when token and number were not both read.
const char* readPlayerHead(const char* p, const char* head, char* token, int* unum) {
    Reader r(p);
    if (!r.match(head) || !r.readToken(token)) {
        return nullptr;
    }
    r.skipSpace();
    if (!r.readInt(unum)) {
        return nullptr;
    }
    r.skipSpace();
    return r.pos();
}

// " ((b) %lf %lf %lf %lf) %n ": the ball; null unless the four numbers and ')' were read.
const char* readBall(const char* p, const char* head, double* v) {
    Reader r(p);
    if (!r.match(head)) {
        return nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        if (!r.readDouble(&v[i])) {
            return nullptr;
        }
    }
    if (!r.match(")")) {
        return nullptr;
    }
    return r.pos();
}

// " %lf %lf %lf %lf %lf %lf %n ": position, velocity, body and neck.
const char* readSixNumbers(const char* p, double* v) {
    Reader r(p);
    for (int i = 0; i < 6; ++i) {
        if (!r.readDouble(&v[i])) {
            return nullptr;
        }
    }
    r.skipSpace();
    return r.pos();
}

// Everything after the prefix: time, goals, ball and players. False when the ball could not be
// read; a fault in a player keeps the players read before it.
bool parseObjects(const char* p, bool v7, SideTable* sides, GlobalBallObject* ball,
                  std::vector<GlobalPlayerObject>* players) {
    // the time token, then the two goals, each "((g l) x y)"
    p = skipTo(p, ' ');
    if (*p == ' ') {
        ++p;
    }
    p = skipPastClose(p, 4);

    double b[4];
    const char* after_ball = readBall(p, v7 ? " ((b)" : " ((ball)", b);
    if (!after_ball) {
        std::cerr << "global_visual_sensor " << __LINE__ << " ***ERROR*** invalide message(2) " << p
                  << ']' << std::endl;
        return false;
    }
    ball->setPos(b[0], b[1]);
    ball->setVel(b[2], b[3]);
    p = after_ball;

    while (true) {
        p = skipTo(p, '(');
        if (*p == '\0') {
            break;
        }

        GlobalPlayerObject player;
        char token[TEAM_TOKEN_MAX + 1];
        int unum = Unum_Unknown;
        const char* after_head = readPlayerHead(p, v7 ? " ((p " : " ((player ", token, &unum);
        if (!after_head) {
            std::cerr << "global_visual_sensor " << __LINE__ << " ***ERROR*** invalide message(3) ["
                      << p << ']' << std::endl;
            break;
        }
        const SideID side = sides->sideOf(token);
        if (side == NEUTRAL) {
            std::cerr << "global_visual_sensor " << __LINE__ << " ***ERROR*** invalide message(4) ["
                      << p << ']' << std::endl;
            break;
        }
        player.setTeam(side, unum, *after_head == 'g');
        p = skipPastClose(after_head, 1);

        double v[6];
        const char* after_numbers = readSixNumbers(p, v);
        if (!after_numbers) {
            std::cerr << "global_visual_sensor " << __LINE__ << " ***ERROR*** invalide message(5) ["
                      << p << ']' << std::endl;
            break;
        }
        player.setPos(v[0], v[1]);
        player.setVel(v[2], v[3]);
        player.setAngle(v[4], v[5]);
        p = after_numbers;

        // optional pointing direction, 'k' (kicked), 't' (tackling)
        while (v7) {
            while (isSpace(*p)) {
                ++p;
            }
            if (*p == '\0' || *p == ')') {
                break;
            }
            if (*p == 'k') {
                player.setKick(true);
            } else if (*p == 't') {
                player.setTackle();
            } else {
                player.setArm(std::strtod(p, nullptr));
            }
            while (*p != '\0' && *p != ')' && !isSpace(*p)) {
                ++p;
            }
        }

        players->push_back(player);
        p = skipTo(p, ')');
        while (*p == ')') {
            ++p;
        }
    }
    return true;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor() : M_time(-1, 0) { M_players.reserve(22); }

void GlobalVisualSensor::parse(const char* msg, const double& version, const GameTime& current) {
    M_time = current;
    M_players.clear();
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
        std::cerr << "global_visual_sensor " << __LINE__ << " ***ERROR*** invalide message(1) "
                  << msg << std::endl;
        return;
    }

    SideTable sides;
    if (!parseObjects(p, true, &sides, &M_ball, &M_players)) {
        return;
    }

    // Names come from the quoted tokens; once learnt they stay.
    const std::size_t left_len = std::strlen(sides.left());
    if (M_team_name_left.empty() && left_len > 2) {
        M_team_name_left.assign(sides.left() + 1, left_len - 2);
    }
    const std::size_t right_len = std::strlen(sides.right());
    if (M_team_name_right.empty() && right_len > 2) {
        M_team_name_right.assign(sides.right() + 1, right_len - 2);
    }
}

void GlobalVisualSensor::parseV6(const char* msg) {
    const char* p = msg;
    if (std::strncmp(p, "(see ", 5) == 0) {
        p += 5;
    } else if (std::strncmp(p, "(ok look ", 9) == 0) {
        p += 9;
    } else {
        std::cerr << "global_visual_sensor " << __LINE__ << " ***ERROR*** invalide message(1) "
                  << msg << ']' << std::endl;
        return;
    }

    SideTable sides;
    if (!parseObjects(p, false, &sides, &M_ball, &M_players)) {
        return;
    }

    // Bare tokens: each one read is this message's name of its side.
    if (sides.left()[0] != '\0') {
        M_team_name_left = sides.left();
    }
    if (sides.right()[0] != '\0') {
        M_team_name_right = sides.right();
    }
}

std::ostream& GlobalVisualSensor::print(std::ostream& os) const {
    os << "Coach Visual " << M_time << " ball: " << M_ball.pos() << M_ball.vel() << '\n';
    for (const GlobalPlayerObject& p : M_players) {
        p.print(os) << '\n';
    }
    return os << std::flush;
}

}  // namespace orvik
