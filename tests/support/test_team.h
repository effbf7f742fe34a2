#ifndef ORVIK_TESTS_SUPPORT_TEST_TEAM_H
#define ORVIK_TESTS_SUPPORT_TEST_TEAM_H

// A team of minimal players for runs against a real soccer server: each player connects a UDP
// socket of its own to the server's player port with "(init NAME (version 13))" (player 1 with
// "(goalie)" when asked), follows the reply port the server answers from, places itself with
// "(move X Y)" before kick-off and then only stays alive: it answers each "(think)" with
// "(done)" (synchronous mode) and sends "(turn 0)" when it has sent nothing for a second.
//
// One background thread serves the whole team; every wait is bounded and the thread sleeps in
// poll() between datagrams. Datagrams from any address but the server's are dropped.
//
//     orvik_test::TestTeam team("Orcas", server_port);
//     ASSERT_TRUE(team.start());
//     ASSERT_TRUE(team.waitConnected(orvik_test::kEventWait)) << team.describe();
//     ... the coach joins, the match runs ...
//     team.stop();  // each player says "(bye)"; the destructor does it too

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvik_test {

// A point in the player's own coordinates: its own half has x < 0.
struct FieldPlace {
    double x;
    double y;
};

// Where player unum (1..11) stands unless told otherwise: player 1 beside the centre spot, so
// that it can kick the ball at once, the others in a line behind it on their own half.
FieldPlace defaultPlace(int unum);

class TestTeam {
  public:
    static constexpr int kMaxPlayers = 11;

    // players: 1..kMaxPlayers (clamped); with goalie, player 1 connects as the goalie. host is
    // a name or dotted IPv4 address of the server.
    TestTeam(std::string name, int port, int players = kMaxPlayers, bool goalie = true,
             std::string host = "127.0.0.1");
    ~TestTeam();  // stops

    TestTeam(const TestTeam&) = delete;
    TestTeam& operator=(const TestTeam&) = delete;

    // Where player unum stands before kick-off; takes effect only before start().
    void place(int unum, FieldPlace where);

    // Starts the team's thread, which connects the players one after the other (so that the
    // server numbers them in order) and then serves them. A team starts once: false when it
    // was started before or the host cannot be resolved.
    bool start();
    // Waits until every player has the server's answer to its init, or one was refused or
    // unanswered; true when all of them were accepted.
    bool waitConnected(int timeout_ms);
    // Each connected player says "(bye)", the thread ends; safe to call more than once.
    void stop();
    // Waits until a player has heard the referee end the game ("time_over").
    bool waitGameOver(int timeout_ms);

    const std::string& name() const { return M_name; }
    // The side the server gave the team ('l' or 'r'), 0 while none is known.
    char side() const;
    // The server's answer to each init in order, e.g. "(init l 1 before_kick_off)" or
    // "(error no_more_team_or_player_or_goalie)"; "" for an init that was not answered.
    std::vector<std::string> initReplies() const;
    // The notices the players heard, in order of arrival, each after the player's number
    // ("player 3: (change_player_type 9 12)"): "(change_player_type ...", "(error ..." and
    // "(warning ..." (at most kMaxNotices).
    std::vector<std::string> notices() const;
    // The init replies and notices, for a failure message.
    std::string describe() const;

    static constexpr std::size_t kMaxNotices = 512;

  private:
    struct Player;

    void run();
    bool connectPlayer(Player& player);
    void serve();
    void handle(Player& player);
    void finishConnecting(bool accepted);

    const std::string M_name;
    const int M_port;
    const int M_count;
    const bool M_goalie;
    const std::string M_host;
    std::vector<FieldPlace> M_places;
    std::vector<Player> M_players;
    unsigned int M_server_address = 0;  // network order, set by start()

    bool M_started = false;
    std::thread M_thread;
    int M_wake_fd = -1;  // eventfd that interrupts the thread's waits
    std::atomic<bool> M_running{false};

    mutable std::mutex M_mutex;
    std::condition_variable M_cond;
    bool M_connect_done = false;
    bool M_all_accepted = false;
    bool M_game_over = false;
    char M_side = 0;
    std::vector<std::string> M_init_replies;
    std::vector<std::string> M_notices;
};

}  // namespace orvik_test

#endif
