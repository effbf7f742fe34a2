// Both programs against the real soccer server named by RCSSSERVER (skipped when it names none):
// each test runs a server of its own (tests/support/real_server.h) and judges from what the
// server itself logged, what the program printed and how it ended. A client's last command
// before its socket closes may be missing from the server's text log (the server drops a
// client whose port refuses its next datagram before it has read what was queued), so an
// ending is judged by the server's own output, which reports every client that goes.

#include "support/real_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/program_session.h"
#include "support/test_team.h"

using orvik_test::ChildProcess;
using orvik_test::contains;
using orvik_test::ProcessResult;
using orvik_test::RealServer;
using orvik_test::TestTeam;

namespace {

// How long a wait for one step of a session, or for a whole match, may take.
constexpr int kWait = orvik_test::kEventWait;

using Change = std::pair<int, int>;  // uniform number, player type

// The order in which the coach gives its field players their types.
const int kChangeOrder[] = {9, 10, 11, 2, 3, 6, 4, 5, 7, 8};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) found.push_back(line);
    return found;
}

// Index of the first line at or after from that contains part; -1 when none does.
int lineWith(const std::vector<std::string>& log, const std::string& part, int from = 0) {
    for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
        if (contains(log[static_cast<std::size_t>(i)], part)) return i;
    }
    return -1;
}

// Polls the condition every 20 ms until it holds or timeout_ms has passed.
bool waitFor(const std::function<bool()>& condition, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The changes the coach announced: "TEAM coach: change player U to type T".
std::vector<Change> announcedChanges(const std::string& out, const std::string& team) {
    std::vector<Change> changes;
    const std::string head = team + " coach: change player ";
    for (const std::string& line : lines(out)) {
        int unum = 0;
        int type = 0;
        char end = 0;
        if (line.compare(0, head.size(), head) == 0 &&
            std::sscanf(line.c_str() + head.size(), "%d to type %d%c", &unum, &type, &end) == 2) {
            changes.emplace_back(unum, type);
        }
    }
    return changes;
}

// The commands a trainer echoed: "OK send command [COMMAND]".
std::vector<std::string> echoedCommands(const std::string& out) {
    std::vector<std::string> commands;
    const std::string head = "OK send command [";
    for (const std::string& line : lines(out)) {
        if (line.compare(0, head.size(), head) == 0 && line.back() == ']') {
            commands.push_back(line.substr(head.size(), line.size() - head.size() - 1));
        }
    }
    return commands;
}

// The type the game log's first "(show " record gives player unum of side ('l' or 'r'); -1
// when the record or the player is missing.
int loggedType(const std::string& game_log, char side, int unum) {
    const std::size_t show = game_log.find("\n(show ");
    if (show == std::string::npos) return -1;
    const std::size_t end = game_log.find('\n', show + 1);
    const std::string record = game_log.substr(show, end - show);
    const std::string player = std::string("((") + side + " " + std::to_string(unum) + ") ";
    const std::size_t at = record.find(player);
    int type = -1;
    if (at == std::string::npos ||
        std::sscanf(record.c_str() + at + player.size(), "%d", &type) != 1) {
        return -1;
    }
    return type;
}

// The farthest the ball got from the centre spot in the game log's "(show " records.
double farthestBall(const std::string& game_log) {
    double farthest = 0.0;
    for (const std::string& line : lines(game_log)) {
        const std::size_t at = line.find("((b) ");
        double x = 0.0;
        double y = 0.0;
        if (line.compare(0, 6, "(show ") == 0 && at != std::string::npos &&
            std::sscanf(line.c_str() + at + 5, "%lf %lf", &x, &y) == 2) {
            farthest = std::max(farthest, std::hypot(x, y));
        }
    }
    return farthest;
}

// The drill's first kick among the commands a trainer echoed.
struct DrillKick {
    std::size_t placed;  // the last ball placement before kick; kick when there is none
    std::size_t kick;    // the kick; the count of commands when there is none
    double speed;        // the kick's speed
};

// The kick is the first move of the ball with a speed, and its round begins at the last
// placement before it: the drill places the ball again while a view still shows a player at
// it, and the server may build that view before the first placement arrives (the more likely,
// the busier the machine).
DrillKick firstKick(const std::vector<std::string>& sent) {
    DrillKick found{sent.size(), sent.size(), 0.0};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        double vx = 0.0;
        double vy = 0.0;
        if (std::sscanf(sent[i].c_str(), "(move (ball) 0 0 0 %lf %lf)", &vx, &vy) == 2 &&
            (vx != 0.0 || vy != 0.0)) {
            found.kick = i;
            found.speed = std::hypot(vx, vy);
            break;
        }
    }
    found.placed = found.kick;
    for (std::size_t i = found.kick; i-- > 0;) {
        if (sent[i] == "(move (ball) 0 0 0 0 0)") {
            found.placed = i;
            break;
        }
    }
    return found;
}

// Runs without a server: the rounds a busy machine brings.
TEST(DrillKickTest, TheKickFollowsTheLastPlacementBeforeIt) {
    const std::vector<std::string> round = {
        "(recover)", "(move (ball) 0 0 0 0 0)", "(change_mode play_on)",
        "(move (player Orcas 1) 0 20 -90)", "(say move player)"};
    const std::string kick = "(move (ball) 0 0 0 0.6 -2.4)";
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all = {"(init (version 13))", "(eye on)"};
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct {
        const char* name;
        std::vector<std::string> sent;
        std::size_t placed;
        std::size_t kick;
    } cases[] = {
        {"one round", join({round, {kick}}), 3, 7},
        {"a placement again before the kick", join({round, round, {kick}}), 8, 12},
        {"two kicks", join({round, {kick}, round, {kick}}), 3, 7},
        {"no kick", join({round, round}), 8, 12},
        {"no placement", join({{kick}}), 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DrillKick found = firstKick(c.sent);
        EXPECT_EQ(c.placed, found.placed);
        EXPECT_EQ(c.kick, found.kick);
        if (found.kick < c.sent.size()) {
            EXPECT_DOUBLE_EQ(std::hypot(0.6, -2.4), found.speed);
        }
    }
}

class RealServerTest : public ::testing::Test {
  protected:
    RealServer server{orvik_test::realServerProgram()};

    void SetUp() override {
        if (orvik_test::realServerProgram().empty()) {
            GTEST_SKIP() << "RCSSSERVER names no soccer server";
        }
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << server.describe() << std::endl;
    }

    std::vector<std::string> coachArgs(const std::string& team) const {
        return {ORVIK_COACH_BIN,
                "-t",
                team,
                "--host",
                "127.0.0.1",
                "--port",
                std::to_string(server.olcoachPort())};
    }
    std::vector<std::string> trainerArgs(const std::string& team) const {
        return {ORVIK_TRAINER_BIN,
                "--team_name",
                team,
                "--host",
                "127.0.0.1",
                "--port",
                std::to_string(server.coachPort())};
    }
};

TEST_F(RealServerTest, CoachGivesTenTypesBeforeKickOffAndEndsAtTheGamesEnd) {
    ASSERT_TRUE(server.start()) << server.error();
    TestTeam ours("Orcas", server.port());
    ASSERT_TRUE(ours.start());
    ASSERT_TRUE(ours.waitConnected(kWait)) << ours.describe();

    ChildProcess coach;
    ASSERT_TRUE(coach.start(coachArgs("Orcas")));
    // The opponents complete the field only once the changes are made, so that the kick-off
    // (kKickOffWait steps later) cannot come first.
    ASSERT_TRUE(waitFor(
        [&] {
            return announcedChanges(coach.currentOut(), "Orcas").size() >= 10 || !coach.running();
        },
        kWait))
        << coach.currentOut() << coach.currentErr();
    TestTeam theirs("Herons", server.port());
    ASSERT_TRUE(theirs.start());
    ASSERT_TRUE(theirs.waitConnected(kWait)) << theirs.describe();

    const ProcessResult r = coach.wait(kWait);
    const ProcessResult end = server.wait(kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status) << r.err;
    EXPECT_FALSE(end.timed_out);
    EXPECT_EQ(0, end.exit_status);

    // The coach printed its type table and one line per change, in its order; the server
    // answered none of its commands with an error or a warning.
    EXPECT_TRUE(contains(r.err, "id speed step inc  power  stam decay")) << r.err;
    EXPECT_FALSE(contains(r.err, "(error ")) << r.err;
    EXPECT_FALSE(contains(r.err, "(warning ")) << r.err;
    const std::vector<Change> changes = announcedChanges(r.out, "Orcas");
    ASSERT_EQ(10u, changes.size()) << r.out;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(kChangeOrder[i], changes[i].first) << i;
    }

    // The server read exactly those commands before its referee called the kick-off.
    const std::vector<std::string> log = lines(server.textLog());
    const int kick_off = lineWith(log, "(referee kick_off_");
    const int time_over = lineWith(log, "(referee time_over)");
    ASSERT_GE(kick_off, 0);
    ASSERT_GT(time_over, kick_off);
    std::vector<std::string> read;
    for (const std::string& line : log) {
        if (contains(line, "Recv Orcas_Coach: (change_player_type")) read.push_back(line);
    }
    ASSERT_EQ(changes.size(), read.size());
    int previous = -1;
    for (const Change& c : changes) {
        const std::string command = "Recv Orcas_Coach: (change_player_type " +
                                    std::to_string(c.first) + " " + std::to_string(c.second) + ")";
        const int at = lineWith(log, command, previous + 1);
        EXPECT_GT(at, previous) << command;
        EXPECT_LT(at, kick_off) << command;
        previous = at;
    }
    // The coach left at the end of the game. The server does not record every "(bye)": one
    // that comes just before the client's socket closes is at times lost (traced: sent, not
    // logged), and the server then reports the coach gone all the same.
    const int bye = lineWith(log, "Recv Orcas_Coach: (bye)");
    if (bye >= 0) {
        EXPECT_GT(bye, time_over);
    }
    EXPECT_TRUE(contains(end.out, "An online coach disconnected : (Orcas)")) << end.out;

    // The server accepted them: its game log plays each player with the type given, and it
    // told each change to the team's players.
    const std::string game_log = server.gameLog();
    const std::vector<std::string> notices = ours.notices();
    for (const Change& c : changes) {
        EXPECT_EQ(c.second, loggedType(game_log, ours.side(), c.first)) << "player " << c.first;
        const std::string notice =
            "(change_player_type " + std::to_string(c.first) + " " + std::to_string(c.second) + ")";
        EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                                [&](const std::string& n) { return contains(n, notice); }))
            << notice << "\n"
            << ours.describe();
    }
}

TEST_F(RealServerTest, TrainerPlacesAndKicksTheBallAndEndsAtTheGamesEnd) {
    // Coach mode with the referee, which ends the half; the trainer hears it with its ear on.
    ASSERT_TRUE(server.start({"server::coach_w_referee=true"})) << server.error();
    TestTeam team("Orcas", server.port(), 1, false);  // its player 1 beside the centre spot
    ASSERT_TRUE(team.start());
    ASSERT_TRUE(team.waitConnected(kWait)) << team.describe();

    std::vector<std::string> args = trainerArgs("Orcas");
    args.insert(args.end(), {"--use_ear", "on"});
    const ProcessResult r = orvik_test::runProcess(args, kWait);
    const ProcessResult end = server.wait(kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(0, r.exit_status) << r.err;
    EXPECT_FALSE(end.timed_out);
    EXPECT_EQ(0, end.exit_status);

    // It placed the ball on the centre spot, started play, moved player 1 away and kicked the
    // ball from the centre (firstKick).
    const std::vector<std::string> sent = echoedCommands(r.out);
    const DrillKick first = firstKick(sent);
    const std::size_t kick = first.kick;
    ASSERT_LT(kick, sent.size()) << r.out;
    EXPECT_GE(first.speed, 1.9) << sent[kick];
    const std::size_t placed = first.placed;
    ASSERT_LT(placed, kick) << r.out;
    const auto find = [&](const std::string& head, std::size_t from) {
        for (std::size_t i = from; i < kick; ++i) {
            if (sent[i].compare(0, head.size(), head) == 0) return i;
        }
        return kick;
    };
    const std::size_t play_on = find("(change_mode play_on)", placed);
    EXPECT_LT(play_on, kick) << r.out;
    EXPECT_LT(find("(move (player Orcas 1) ", play_on), kick) << r.out;

    // The server read every command the trainer echoed, in the same order, the kick before the
    // end of the game; the ball then left the centre spot.
    const std::vector<std::string> log = lines(server.textLog());
    int previous = -1;
    for (const std::string& command : sent) {
        const int at = lineWith(log, "Recv Coach: " + command, previous + 1);
        EXPECT_GT(at, previous) << command;
        previous = std::max(previous, at);
    }
    EXPECT_LT(lineWith(log, "Recv Coach: " + sent[kick]), lineWith(log, "(referee time_over)"));
    EXPECT_GE(lineWith(log, "(referee play_on)"), 0);
    EXPECT_GT(farthestBall(server.gameLog()), 1.0);
}

// The refusals a user meets: the program ends at once with status 1 and a line that names the
// server's own words.
struct Refusal {
    const char* name;
    bool coach;                        // the coach, else the trainer
    std::vector<std::string> options;  // of the server
    bool team_first;                   // a player of the program's team connects first
    bool taken;                        // the same program holds the place already
    bool left;                         // ... and has left it (Ctrl-C) before the program starts
    const char* words;                 // the server's answer to the init
};

void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

class RealServerRefusalTest : public RealServerTest,
                              public ::testing::WithParamInterface<Refusal> {};

TEST_P(RealServerRefusalTest, EndsAtOnceNamingTheServersWords) {
    const Refusal& c = GetParam();
    ASSERT_TRUE(server.start(c.options)) << server.error();
    TestTeam team("Orcas", server.port(), 1);
    if (c.team_first) {
        ASSERT_TRUE(team.start());
        ASSERT_TRUE(team.waitConnected(kWait)) << team.describe();
    }
    const std::vector<std::string> args = c.coach ? coachArgs("Orcas") : trainerArgs("Orcas");
    ChildProcess first;
    if (c.taken) {
        ASSERT_TRUE(first.start(args));
        ASSERT_TRUE(
            waitFor([&] { return contains(first.currentOut(), "recv (ok eye on)"); }, kWait))
            << first.currentOut() << first.currentErr();
        if (c.left) {
            ASSERT_TRUE(first.signal(SIGINT));
            EXPECT_EQ(1, first.wait(kWait).exit_status);
            ASSERT_TRUE(waitFor(
                [&] { return contains(server.output(), "An online coach disconnected : (Orcas)"); },
                kWait))
                << server.describe();
        }
    }

    const ProcessResult r = orvik_test::runProcess(args, kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(1, r.exit_status);
    const std::string port = std::to_string(c.coach ? server.olcoachPort() : server.coachPort());
    EXPECT_TRUE(contains(r.err, "no session with the server at host 127.0.0.1 port " + port +
                                    ": the server refused the init: " + c.words))
        << r.err;
    first.signal(SIGINT);
    first.wait(kWait);
}

const Refusal kRefusals[] = {
    {"CoachBeforeAPlayerOfItsTeam", true, {}, false, false, false, "(error no_such_team)"},
    {"SecondCoachOfATeam", true, {}, true, true, false, "(error already_have_coach)"},
    // The server takes one online coach per team in a run: a coach started again is refused.
    {"CoachAgainInTheSameServerRun", true, {}, true, true, true, "(error connection_failed)"},
    {"TrainerWithoutCoachMode",
     false,
     {},
     false,
     false,
     false,
     "(error connected_offline_coach_without_coach_mode)"},
    {"SecondTrainer",
     false,
     {"server::coach=true"},
     false,
     true,
     false,
     "(error already_have_offline_coach)"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, RealServerRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return std::string(info.param.name);
                         });

// The coach pointed at the trainer's port is accepted there as a trainer: it leaves and names
// the port it needs, and the server lets the place go, so that the trainer that comes next is
// accepted. (The "(bye)" it sends to that port is shown against the stand-in server.)
TEST_F(RealServerTest, ACoachAtTheTrainersPortLeavesThePlaceToATrainer) {
    ASSERT_TRUE(server.start({"server::coach=true"})) << server.error();
    std::vector<std::string> args = coachArgs("Orcas");
    args.back() = std::to_string(server.coachPort());
    const ProcessResult r = orvik_test::runProcess(args, kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_TRUE(contains(r.err,
                         "Orcas coach: ***ERROR*** no session with the server at host "
                         "127.0.0.1 port " +
                             std::to_string(server.coachPort()) +
                             ": the port answered as the trainer's port; the online "
                             "coach's port is 6002\n"))
        << r.err;
    // The server took the "(bye)": it says so in its output, or, where it does not (seen once
    // in a busy run: the bye in its text log, no line in a minute), in its text log, which it
    // writes in blocks. Whether it let the place go, the trainer shows.
    ASSERT_TRUE(waitFor(
        [&] {
            return contains(server.output(), "An offline coach disconnected") ||
                   contains(server.textLog(), "Recv Coach: (bye)");
        },
        kWait))
        << server.describe();

    ChildProcess trainer;
    ASSERT_TRUE(trainer.start(trainerArgs("Orcas")));
    EXPECT_TRUE(waitFor([&] { return contains(trainer.currentOut(), "recv (ok eye on)"); }, kWait))
        << trainer.currentOut() << trainer.currentErr();
    trainer.signal(SIGINT);
    trainer.wait(kWait);
}

// The coach pointed at the players' port is accepted there as a player: it leaves, and names
// the port it needs, and the server lets the player go. (The "(bye)", the player's leaving, that
// it sends to that port is shown against the stand-in server.)
TEST_F(RealServerTest, ACoachAtThePlayersPortLeavesAsAPlayer) {
    ASSERT_TRUE(server.start()) << server.error();
    std::vector<std::string> args = coachArgs("Orcas");
    args.back() = std::to_string(server.port());
    const ProcessResult r = orvik_test::runProcess(args, kWait);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(1, r.exit_status);
    EXPECT_TRUE(contains(r.err,
                         "Orcas coach: ***ERROR*** no session with the server at host "
                         "127.0.0.1 port " +
                             std::to_string(server.port()) +
                             ": the port answered as a player's port; the online coach's "
                             "port is 6002\n"))
        << r.err;
    EXPECT_TRUE(waitFor(
        [&] { return contains(server.output(), "A player disconnected : (Orcas 1)"); }, kWait))
        << server.describe();
}

}  // namespace
