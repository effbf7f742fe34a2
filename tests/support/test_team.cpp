/*
 * Runs a team of minimal UDP players on one background thread. start() resolves the host and makes
 * an eventfd and one socket per player. run() then connects the players in order through
 * connectPlayer(), which sends the init, waits for an answer from the server's address, adopts
 * that answer's source as the player's server address and sends a move. finishConnecting() records
 * the outcome once under the mutex and wakes waitConnected(). After success, serve() polls every
 * socket plus the eventfd until stop(), which joins the thread before it touches any socket.
 */
#include "support/test_team.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "support/event_wait.h"

namespace orvik_test {

namespace {

using Clock = std::chrono::steady_clock;

// A player that has sent nothing for this long sends "(turn 0)".
constexpr auto kAlivePeriod = std::chrono::seconds(1);

// compare() stops at the end of text, so a text shorter than head, such as "(in" against "(init ",
// is never a match.
bool startsWith(const std::string& text, const char* head) {
    return text.compare(0, std::strlen(head), head) == 0;
}

// The IPv4 address of host in network order; false when it has none.
bool resolveIPv4(const std::string& host, unsigned int* address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // Only the first result is used; when resolution fails, *address is left as it was.
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

// One datagram waiting at fd, cut at its first NUL; false when none is there. from receives
// the sender.
bool receive(int fd, std::string* text, sockaddr_in* from) {
    // 64 KiB holds any UDP datagram; thread_local gives each calling thread its own buffer.
    static thread_local char buf[65536];
    socklen_t len = sizeof(*from);
    const ssize_t n =
        ::recvfrom(fd, buf, sizeof(buf), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(from), &len);
    // With MSG_DONTWAIT an empty queue fails at once, which is what ends the callers' drain loops.
    if (n < 0) return false;
    text->assign(buf, static_cast<std::size_t>(n));
    // Dropping the NUL terminator makes "(think)\0" compare equal to "(think)" in handle().
    const std::size_t nul = text->find('\0');
    if (nul != std::string::npos) text->resize(nul);
    return true;
}

}  // namespace

// Players stand 4.5 apart from -0.5 back: unum 1 gives (-0.5, 0), 2 gives (-5, 0) and 11 gives
// (-45.5, 0).
FieldPlace defaultPlace(int unum) { return {-0.5 - 4.5 * (unum - 1), 0.0}; }

struct TestTeam::Player {
    int unum = 0;  // the order of its init, 1..count
    int fd = -1;
    sockaddr_in server;  // where the server answers from once connected
    bool connected = false;
    // Set by every send; serve() uses it to decide when a "(turn 0)" is due.
    Clock::time_point last_send;

    // The send time is recorded even when sendto fails; the result is true only when the whole
    // datagram left in one piece.
    bool send(const std::string& text) {
        const std::string bytes = text + '\0';
        last_send = Clock::now();
        return ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&server),
                        sizeof(server)) == static_cast<ssize_t>(bytes.size());
    }
};

// A count of 0 becomes 1 and 20 becomes 11; M_players can be sized from M_count because M_count is
// declared before it.
TestTeam::TestTeam(std::string name, int port, int players, bool goalie, std::string host)
    : M_name(std::move(name)),
      M_port(port),
      M_count(std::max(1, std::min(players, kMaxPlayers))),
      M_goalie(goalie),
      M_host(std::move(host)),
      M_players(static_cast<std::size_t>(M_count)) {
    for (int unum = 1; unum <= M_count; ++unum) M_places.push_back(defaultPlace(unum));
}

TestTeam::~TestTeam() { stop(); }

// Out-of-range numbers and calls after start() are ignored, because the thread reads M_places
// without the lock.
void TestTeam::place(int unum, FieldPlace where) {
    if (unum >= 1 && unum <= M_count && !M_started) {
        M_places[static_cast<std::size_t>(unum - 1)] = where;
    }
}

// M_started is set before anything can fail, so a failed start cannot be retried.
bool TestTeam::start() {
    if (M_started) return false;
    M_started = true;
    if (!resolveIPv4(M_host, &M_server_address)) {
        std::fprintf(stderr, "test team %s: cannot resolve %s\n", M_name.c_str(), M_host.c_str());
        return false;
    }
    // The eventfd is never read, so once stop() writes to it every later poll returns at once and
    // the loops end on M_running.
    M_wake_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (M_wake_fd < 0) return false;
    for (std::size_t i = 0; i < M_players.size(); ++i) {
        Player& p = M_players[i];
        p.unum = static_cast<int>(i) + 1;
        p.fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (p.fd < 0) {
            // stop() closes the sockets made so far and settles waitConnected() with false.
            stop();
            return false;
        }
    }
    // The flag must be set before the thread starts, or run() would give up on its first check.
    M_running = true;
    M_thread = std::thread(&TestTeam::run, this);
    return true;
}

// Clearing the flag, waking poll and joining come first, so "(bye)" and close() run only after the
// thread has stopped using the sockets.
void TestTeam::stop() {
    M_running = false;
    if (M_wake_fd >= 0) {
        const std::uint64_t one = 1;
        ssize_t ignored = ::write(M_wake_fd, &one, sizeof(one));
        (void)ignored;
    }
    if (M_thread.joinable()) M_thread.join();
    for (Player& p : M_players) {
        if (p.connected) p.send("(bye)");
        p.connected = false;
        if (p.fd >= 0) ::close(p.fd);
        p.fd = -1;
    }
    if (M_wake_fd >= 0) ::close(M_wake_fd);
    M_wake_fd = -1;
    // A waiter must not wait for a thread that is gone.
    finishConnecting(false);
}

bool TestTeam::waitConnected(int timeout_ms) {
    std::unique_lock<std::mutex> lock(M_mutex);
    // A timeout returns false even when every player answered so far; true needs both the finished
    // flag and acceptance.
    M_cond.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return M_connect_done; });
    return M_connect_done && M_all_accepted;
}

bool TestTeam::waitGameOver(int timeout_ms) {
    std::unique_lock<std::mutex> lock(M_mutex);
    return M_cond.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [this] { return M_game_over; });
}

char TestTeam::side() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_side;
}

std::vector<std::string> TestTeam::initReplies() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_init_replies;
}

std::vector<std::string> TestTeam::notices() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_notices;
}

// Players after the first refused one have no line, because run() stops connecting there.
std::string TestTeam::describe() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    std::ostringstream os;
    os << "test team " << M_name << " (" << M_count << " players, port " << M_port << ")";
    for (std::size_t i = 0; i < M_init_replies.size(); ++i) {
        os << "\n  player " << i + 1
           << " init: " << (M_init_replies[i].empty() ? "no answer" : M_init_replies[i]);
    }
    for (const std::string& n : M_notices) os << "\n  heard " << n;
    return os.str();
}

// Only the first call counts: run()'s outcome or stop()'s false, whichever comes first, so a stop
// after success keeps the result true.
void TestTeam::finishConnecting(bool accepted) {
    std::lock_guard<std::mutex> lock(M_mutex);
    if (M_connect_done) return;
    M_connect_done = true;
    M_all_accepted = accepted;
    M_cond.notify_all();
}

// Players connect strictly one after another; the first failure or a stop ends connecting, and
// serve() never runs.
void TestTeam::run() {
    bool accepted = true;
    for (Player& p : M_players) {
        if (!M_running || !connectPlayer(p)) {
            accepted = false;
            break;
        }
    }
    finishConnecting(accepted);
    if (accepted) serve();
}

bool TestTeam::connectPlayer(Player& player) {
    // The init goes to the player port; the address is replaced by the answer's source below.
    std::memset(&player.server, 0, sizeof(player.server));
    player.server.sin_family = AF_INET;
    player.server.sin_port = htons(static_cast<std::uint16_t>(M_port));
    player.server.sin_addr.s_addr = M_server_address;
    const bool goalie = M_goalie && player.unum == 1;
    // A failed send still records "" so initReplies() keeps one entry per player tried.
    if (!player.send("(init " + M_name + " (version 13)" + (goalie ? " (goalie)" : "") + ")")) {
        std::lock_guard<std::mutex> lock(M_mutex);
        M_init_replies.push_back("");
        return false;
    }

    std::string reply;
    // One deadline covers the whole wait; a poll that times out or fails loops back to check it,
    // and a stop wakes poll through the eventfd and ends the loop on M_running.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kEventWait);
    while (M_running && reply.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{player.fd, POLLIN, 0}, {M_wake_fd, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        std::string text;
        sockaddr_in from;
        while (reply.empty() && receive(player.fd, &text, &from)) {
            // The answer comes from a port of the server's own for this player.
            if (from.sin_addr.s_addr != M_server_address) continue;
            reply = text;
            player.server = from;
        }
    }

    const bool accepted = startsWith(reply, "(init ");
    {
        std::lock_guard<std::mutex> lock(M_mutex);
        M_init_replies.push_back(reply);
        // "(init l 1 before_kick_off)": the side follows the word init.
        if (accepted && reply.size() > 6 && M_side == 0) M_side = reply[6];
    }
    if (!accepted) return false;
    player.connected = true;
    const FieldPlace& where = M_places[static_cast<std::size_t>(player.unum - 1)];
    std::ostringstream move;
    // With the default places, player 2 sends "(move -5 0)".
    move << "(move " << where.x << " " << where.y << ")";
    return player.send(move.str());
}

void TestTeam::serve() {
    std::vector<pollfd> fds;
    // fds[i] belongs to M_players[i], and the eventfd comes last.
    for (const Player& p : M_players) fds.push_back({p.fd, POLLIN, 0});
    fds.push_back({M_wake_fd, POLLIN, 0});
    while (M_running) {
        // Sleep until a datagram comes, the team is stopped or a player is due to stay alive.
        Clock::time_point due = Clock::now() + kAlivePeriod;
        for (const Player& p : M_players) due = std::min(due, p.last_send + kAlivePeriod);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0) + 1)) <
            0) {
            continue;
        }
        if (!M_running) break;
        for (std::size_t i = 0; i < M_players.size(); ++i) {
            if (fds[i].revents & POLLIN) handle(M_players[i]);
        }
        const Clock::time_point now = Clock::now();
        for (Player& p : M_players) {
            // Any send resets the timer, so a player answering "(think)" never sends "(turn 0)".
            if (now - p.last_send >= kAlivePeriod) p.send("(turn 0)");
        }
    }
}

void TestTeam::handle(Player& player) {
    std::string text;
    sockaddr_in from;
    while (receive(player.fd, &text, &from)) {
        // Datagrams from any other address or port than the one adopted at init are dropped.
        if (from.sin_addr.s_addr != player.server.sin_addr.s_addr ||
            from.sin_port != player.server.sin_port) {
            continue;
        }
        if (text == "(think)") {
            player.send("(done)");
        } else if (startsWith(text, "(hear ") &&
                   text.find(" referee time_over)") != std::string::npos) {
            std::lock_guard<std::mutex> lock(M_mutex);
            M_game_over = true;
            M_cond.notify_all();
        } else if (startsWith(text, "(change_player_type ") || startsWith(text, "(error ") ||
                   startsWith(text, "(warning ")) {
            std::lock_guard<std::mutex> lock(M_mutex);
            // Notices beyond kMaxNotices are dropped; messages other than these three kinds are
            // ignored.
            if (M_notices.size() < kMaxNotices) {
                M_notices.push_back("player " + std::to_string(player.unum) + ": " + text);
            }
        }
    }
}

}  // namespace orvik_test
