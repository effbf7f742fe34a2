// Differential test of the full-field view reader: views, separated by NUL bytes (so a view may
// hold any other white space), are read by GlobalVisualSensor::parse and by the reference
// below, a plain reading of the same grammar that converts numbers with strtod and strtol as
// the scanf patterns do. One sensor and one reference per input, so learnt team names carry
// over from view to view. After every view both must agree bit for bit on the ball, every
// player's fields, the team names and the error line (its text without the source line); the
// first difference is reported and aborts. The first byte picks the grammar (even: protocol 7
// and later, odd: protocol 6). The team of no side (a lone team while no name is known, or a
// third team) is compared too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "orvik/coach/global_object.h"
#include "orvik/coach/global_visual_sensor.h"
#include "orvik/common/printable_text.h"
#include "orvik/game_time.h"

namespace {

// ---- the reference: each pattern read the plain way, straight from the grammar ----

const std::size_t TOKEN_MAX = 31;
const std::size_t PLAYERS_MAX = 22;

bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Reference {
    std::string left_name;
    std::string right_name;
    orvik::GlobalBallObject ball;
    std::vector<orvik::GlobalPlayerObject> players;
    // The error lines of the view, each as head, rest of the view and tail.
    struct Error {
        const char* head;
        const char* rest;
        const char* tail;
    };
    std::vector<Error> errors;
    // The tokens met in the current view, the one being read, the first that took no side.
    std::string left, right, token, refused;
    bool unsided = false;
    std::string unsided_name;

    Reference() {
        players.reserve(PLAYERS_MAX);
        errors.reserve(4);
        left.reserve(TOKEN_MAX);
        right.reserve(TOKEN_MAX);
        token.reserve(TOKEN_MAX);
        refused.reserve(TOKEN_MAX);
        unsided_name.reserve(TOKEN_MAX);
    }

    const char* skipSpace(const char* p) const {
        while (space(*p)) ++p;
        return p;
    }

    // A pattern of literal characters and blanks (any white space); null when it does not match.
    const char* match(const char* p, const char* pattern) const {
        for (; *pattern; ++pattern) {
            if (*pattern == ' ') {
                p = skipSpace(p);
            } else if (*p == *pattern) {
                ++p;
            } else {
                return nullptr;
            }
        }
        return p;
    }

    const char* number(const char* p, double* v) const {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        if (end == p) return nullptr;
        *v = d;
        return end;
    }

    void fail(const char* head, const char* rest, const char* tail) {
        errors.push_back(Error{head, rest, tail});
    }

    // Whether a token stands for a known name: a bare token is the name cut to the token's
    // width; a quoted one (protocol 7 and later) teaches the name, or, for a name too long for
    // a token, is its opening quote and the name cut to the token's width.
    static bool names(const std::string& token, const std::string& name, bool v7) {
        if (!v7) return token == name.substr(0, TOKEN_MAX);
        if (token.size() >= 2 && token.substr(1, token.size() - 2) == name) return true;
        return name.size() + 2 > TOKEN_MAX && token.size() == TOKEN_MAX &&
               token.compare(1, TOKEN_MAX - 1, name, 0, TOKEN_MAX - 1) == 0;
    }

    // A known name's token takes its side; any other token a side whose name is not known,
    // left first; a token left without a side is a third team's (NEUTRAL).
    orvik::SideID side(bool v7) {
        if (token == left) return orvik::LEFT;
        if (token == right) return orvik::RIGHT;
        orvik::SideID known = orvik::NEUTRAL;
        if (!left_name.empty() && names(token, left_name, v7)) {
            known = orvik::LEFT;
        } else if (!right_name.empty() && names(token, right_name, v7)) {
            known = orvik::RIGHT;
        } else if (left.empty() && left_name.empty()) {
            known = orvik::LEFT;
        } else if (right.empty() && right_name.empty()) {
            known = orvik::RIGHT;
        }
        std::string* slot = known == orvik::LEFT ? &left : &right;
        if (known == orvik::NEUTRAL || !slot->empty()) {
            if (refused.empty()) refused = token;
            return orvik::NEUTRAL;
        }
        *slot = token;
        return known;
    }

    // The name a side's token teaches, unless it is the other side's name.
    static void learn(const std::string& taught, const std::string& other, std::string* name) {
        if (!taught.empty() && taught != other) *name = taught;
    }

    void parse(const char* msg, bool v7) {
        players.clear();
        errors.clear();
        left.clear();
        right.clear();
        refused.clear();
        unsided = false;
        unsided_name.clear();
        bool third_team_reported = false;
        const char* p = msg;
        const char* prefix = v7 ? "(see_global " : "(see ";
        if (std::strncmp(p, prefix, std::strlen(prefix)) == 0) {
            p += std::strlen(prefix);
        } else if (std::strncmp(p, "(ok look ", 9) == 0) {
            p += 9;
        } else {
            fail("***ERROR*** invalide message(1) ", msg, v7 ? "\n" : "]\n");
            return;
        }
        while (*p && *p != ' ') ++p;
        if (*p == ' ') ++p;
        for (int i = 0; i < 4; ++i) {
            while (*p && *p != ')') ++p;
            if (*p) ++p;
        }

        double b[4];
        const char* q = match(p, v7 ? " ((b)" : " ((ball)");
        for (int i = 0; q && i < 4; ++i) q = number(q, &b[i]);
        if (q) q = match(q, ")");
        if (!q) {
            fail("***ERROR*** invalide message(2) ", p, "]\n");
            return;
        }
        ball.setPos(b[0], b[1]);
        ball.setVel(b[2], b[3]);
        p = q;

        while (true) {
            while (*p && *p != '(') ++p;
            if (!*p) break;
            q = match(p, v7 ? " ((p " : " ((player ");
            const char* const token_start = q;
            while (q && q - token_start < static_cast<long>(TOKEN_MAX) && *q && *q != ' ') ++q;
            token.assign(q ? token_start : "", q ? q - token_start : 0);
            long unum = 0;
            if (q && !token.empty()) {
                q = skipSpace(q);
                char* end = nullptr;
                unum = std::strtol(q, &end, 10);
                q = end == q ? nullptr : skipSpace(end);
            } else {
                q = nullptr;
            }
            if (!q) {
                fail("***ERROR*** invalide message(3) [", p, "]\n");
                break;
            }
            if (players.size() >= PLAYERS_MAX) {
                fail("***ERROR*** invalide message(6) more than 22 players [", p, "]\n");
                break;
            }
            const orvik::SideID s = side(v7);
            if (s == orvik::NEUTRAL) {
                if (!third_team_reported) fail("***ERROR*** invalide message(4) [", p, "]\n");
                third_team_reported = true;
                for (int i = 0; i < 2; ++i) {
                    while (*q && *q != ')') ++q;
                    if (*q) ++q;
                }
                p = q;
                continue;
            }
            orvik::GlobalPlayerObject player;
            player.setTeam(s,
                           unum > INT32_MAX   ? INT32_MAX
                           : unum < INT32_MIN ? INT32_MIN
                                              : unum,
                           *q == 'g');
            while (*q && *q != ')') ++q;
            if (*q) ++q;
            p = q;
            double v[6];
            for (int i = 0; q && i < 6; ++i) q = number(q, &v[i]);
            if (!q) {
                fail("***ERROR*** invalide message(5) [", p, "]\n");
                break;
            }
            player.setPos(v[0], v[1]);
            player.setVel(v[2], v[3]);
            player.setAngle(v[4], v[5]);
            p = skipSpace(q);
            while (v7) {
                p = skipSpace(p);
                if (!*p || *p == ')') break;
                if (*p == 'k') {
                    player.setKick(true);
                } else if (*p == 't') {
                    player.setTackle();
                } else {
                    player.setArm(std::strtod(p, nullptr));
                }
                while (*p && *p != ')' && !space(*p)) ++p;
            }
            players.push_back(player);
            while (*p && *p != ')') ++p;
            while (*p == ')') ++p;
        }

        // A lone team while no name is known stands on no side; a view with a team of no side
        // teaches no name.
        const std::string* no_side = nullptr;
        if (left_name.empty() && right_name.empty() && !left.empty() && right.empty()) {
            for (orvik::GlobalPlayerObject& player : players)
                player.setTeam(orvik::NEUTRAL, player.unum(), player.goalie());
            no_side = &left;
        } else if (!refused.empty()) {
            no_side = &refused;
        }
        if (no_side) {
            unsided = true;
            if (v7 && no_side->size() >= 2) {
                unsided_name = no_side->substr(1, no_side->size() - 2);
            } else {
                unsided_name = *no_side;
            }
            return;
        }
        if (v7) {
            if (left_name.empty() && left.size() > 2)
                learn(left.substr(1, left.size() - 2), right_name, &left_name);
            if (right_name.empty() && right.size() > 2)
                learn(right.substr(1, right.size() - 2), left_name, &right_name);
        } else {
            learn(left, right_name, &left_name);
            learn(right, left_name, &right_name);
        }
    }
};

// ---- comparison ----

std::streambuf* g_report = nullptr;  // the real standard error

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

[[noreturn]] void differ(const char* view, const std::string& what) {
    std::ostream out(g_report);
    out << "see_global_diff: " << what << "\nview: [" << view << "]" << std::endl;
    std::abort();
}

void compareDouble(const char* view, const char* what, std::size_t i, double got, double want) {
    if (!sameBits(got, want)) {
        char text[160];
        std::snprintf(text, sizeof text, "%s of player %zu: %a (reader) vs %a (reference)", what, i,
                      got, want);
        differ(view, text);
    }
}

// Collects what is written to it; clearing keeps the room.
class Capture : public std::streambuf {
  public:
    std::string text;

  protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) text.push_back(static_cast<char>(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
};

// Whether the captured error lines, each without its source line ("global_visual_sensor 123 "),
// are the reference's.
bool sameError(const std::string& err, const Reference& ref) {
    static const char head[] = "global_visual_sensor ";
    const std::size_t head_size = sizeof head - 1;
    std::size_t i = 0;
    for (const Reference::Error& e : ref.errors) {
        if (err.compare(i, head_size, head) != 0) return false;
        const std::size_t number = i + head_size;
        i = number;
        while (i < err.size() && err[i] >= '0' && err[i] <= '9') ++i;
        if (i == number || i >= err.size() || err[i] != ' ') return false;
        ++i;
        // The rest of the view reaches the terminal escaped, as every server text does.
        for (const std::string& part : {std::string(e.head), orvik::printableReply(e.rest),
                                        std::string(e.tail)}) {
            if (err.compare(i, part.size(), part) != 0) return false;
            i += part.size();
        }
    }
    return i == err.size();
}

// The reference's error lines, without source lines, for a report.
std::string errorText(const Reference& ref) {
    std::string text;
    for (const Reference::Error& e : ref.errors) {
        text += std::string(e.head) + orvik::printableReply(e.rest) + e.tail;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_report = std::cerr.rdbuf();
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool v7 = (data[0] & 1) == 0;
    // One copy of the input, each separator turned into the end of a view.
    static std::vector<char> text;
    text.assign(data + 1, data + size);
    text.push_back('\0');

    orvik::GlobalVisualSensor sensor;
    static Reference ref;
    ref.left_name.clear();
    ref.right_name.clear();
    ref.ball = orvik::GlobalBallObject();
    static Capture captured;
    std::streambuf* const saved = std::cerr.rdbuf(&captured);
    for (std::size_t at = 0; at < text.size(); at += std::strlen(&text[at]) + 1) {
        const char* const view = &text[at];
        captured.text.clear();
        sensor.parse(view, v7 ? 13.0 : 6.0, orvik::GameTime(1, 0));
        ref.parse(view, v7);
        if (!sameError(captured.text, ref)) {
            differ(view, "error lines [" + captured.text + "] vs [" + errorText(ref) + "]");
        }
        const orvik::GlobalBallObject& ball = sensor.ball();
        if (!sameBits(ball.pos().x, ref.ball.pos().x) ||
            !sameBits(ball.pos().y, ref.ball.pos().y) ||
            !sameBits(ball.vel().x, ref.ball.vel().x) || !sameBits(ball.vel().y, ref.ball.vel().y))
            differ(view, "ball");
        if (sensor.teamNameLeft() != ref.left_name || sensor.teamNameRight() != ref.right_name)
            differ(view, "team names [" + sensor.teamNameLeft() + "] [" + sensor.teamNameRight() +
                             "] vs [" + ref.left_name + "] [" + ref.right_name + "]");
        if (sensor.hasUnsidedTeam() != ref.unsided ||
            sensor.unsidedTeamName() != ref.unsided_name)
            differ(view, "team of no side [" + sensor.unsidedTeamName() + "] vs [" +
                             ref.unsided_name + "]");
        if (sensor.players().size() != ref.players.size())
            differ(view, "player count " + std::to_string(sensor.players().size()) + " vs " +
                             std::to_string(ref.players.size()));
        for (std::size_t i = 0; i < ref.players.size(); ++i) {
            const orvik::GlobalPlayerObject& a = sensor.players()[i];
            const orvik::GlobalPlayerObject& b = ref.players[i];
            if (a.side() != b.side() || a.unum() != b.unum() || a.goalie() != b.goalie() ||
                a.type() != b.type() || a.pointtoCycle() != b.pointtoCycle() ||
                a.kicked() != b.kicked() || a.tackleCycle() != b.tackleCycle())
                differ(view, "side, number or flags of player " + std::to_string(i));
            compareDouble(view, "x", i, a.pos().x, b.pos().x);
            compareDouble(view, "y", i, a.pos().y, b.pos().y);
            compareDouble(view, "vx", i, a.vel().x, b.vel().x);
            compareDouble(view, "vy", i, a.vel().y, b.vel().y);
            compareDouble(view, "body", i, a.body().degree(), b.body().degree());
            compareDouble(view, "face", i, a.face().degree(), b.face().degree());
            compareDouble(view, "pointing", i, a.pointtoAngle().degree(),
                          b.pointtoAngle().degree());
        }
    }
    std::cerr.rdbuf(saved);
    return 0;
}
