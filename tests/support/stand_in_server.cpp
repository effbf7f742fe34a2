#include "support/stand_in_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <iostream>
// GCC 12 gives a false maybe-uninitialized warning inside <regex> under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace orvik_test {

namespace {

// A UDP socket bound to address:0; returns the descriptor and stores the chosen port.
int bindUdp(const std::string& address, int* port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("stand-in server: socket");
        return -1;
    }
    // Room for a burst the receive thread has not caught up with (the system caps the size).
    const int rcvbuf = 4 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof(rcvbuf));
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof(addr));
    addr.sin_family = AF_INET;
    // Port 0 lets the kernel pick a free port, which getsockname reads back below.
    addr.sin_port = 0;
    // inet_pton returns 1 only for a valid dotted IPv4 address, so a bad address fails like a
    // failed bind and closes the socket.
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) < 0) {
        std::perror(("stand-in server: bind " + address).c_str());
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // port may be null, as in sendFrom, when only the descriptor is needed.
    if (port) *port = ntohs(addr.sin_port);
    return fd;
}

// Checks the zlib header: low nibble of the first byte 8, and the two bytes as a 16-bit number
// divisible by 31. Plain text can pass the first test, since "(" has low nibble 8, but "(i" gives
// 10345, remainder 22. So it only screens, and the caller must still inflate successfully.
bool looksLikeZlib(const std::string& bytes) {
    if (bytes.size() < 2) return false;
    const unsigned b0 = static_cast<unsigned char>(bytes[0]);
    const unsigned b1 = static_cast<unsigned char>(bytes[1]);
    return (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0;
}

// Messages end in a NUL (see frameLocked), so the terminator and anything after it are dropped
// from the text.
std::string cutAtNul(const std::string& s) {
    const std::size_t nul = s.find('\0');
    return nul == std::string::npos ? s : s.substr(0, nul);
}

}  // namespace

// Deflates with Z_SYNC_FLUSH rather than Z_FINISH, so the result has a zlib header but no stream
// end or checksum. Returns "" when init fails or not all input was consumed; the buffer has a
// margin above deflateBound.
std::string zlibFrame(const std::string& bytes, int level) {
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if (deflateInit(&zs, level) != Z_OK) return std::string();
    std::string out(deflateBound(&zs, bytes.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_SYNC_FLUSH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return (rc == Z_OK && zs.avail_in == 0) ? out : std::string();
}

// A complete zlib stream, end and checksum included, unlike zlibFrame; "" when compress2 fails.
std::string zlibStream(const std::string& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  level) != Z_OK) {
        return std::string();
    }
    out.resize(size);
    return out;
}

// Inflates 16 KiB at a time until inflate stops returning Z_OK. out is written only on success and
// may be null to test the bytes alone.
bool zlibInflate(const std::string& bytes, std::string* out) {
    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    std::string result;
    char chunk[16384];
    int rc = Z_OK;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_SYNC_FLUSH);
        result.append(chunk, sizeof(chunk) - zs.avail_out);
    } while (rc == Z_OK);
    // Accepts a complete stream (Z_STREAM_END), or a sync-flushed frame that stops without a
    // stream end once every input byte was used (Z_BUF_ERROR).
    const bool clean = rc == Z_STREAM_END || (rc == Z_BUF_ERROR && zs.avail_in == 0);
    inflateEnd(&zs);
    if (clean && out) *out = result;
    return clean;
}

// Searches anywhere in text with the default ECMAScript grammar; a malformed pattern throws
// std::regex_error.
bool searchPattern(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

StandInServer::StandInServer()
    : M_running(false),
      M_passes(0),
      M_fd(-1),
      M_port(-1),
      M_compression(0),
      M_answer_compression(false),
      M_expect_mark(0) {}

StandInServer::~StandInServer() { stop(); }

// Stops any earlier run first, so a second start gets a fresh port with no clients or datagrams.
// Rules and compression settings are kept.
bool StandInServer::start() {
    stop();
    {
        std::lock_guard<std::mutex> lock(M_mutex);
        M_clients.clear();
        M_received.clear();
        M_expect_mark = 0;
    }
    M_fd = bindUdp("127.0.0.1", &M_port);
    if (M_fd < 0) return false;
    // Set before the thread starts, or loop would exit at once.
    M_running = true;
    M_thread = std::thread(&StandInServer::loop, this);
    return true;
}

// The thread is joined before any descriptor is closed, so loop never polls a closed socket.
// Clients stay listed with reply_fd -1 until the next start, and repeated calls find nothing left
// to close.
void StandInServer::stop() {
    M_running = false;
    if (M_thread.joinable()) M_thread.join();
    std::lock_guard<std::mutex> lock(M_mutex);
    if (M_fd >= 0) ::close(M_fd);
    M_fd = -1;
    for (Client& c : M_clients) {
        if (c.reply_fd >= 0) ::close(c.reply_fd);
        c.reply_fd = -1;
    }
}

// Each round copies the descriptors under the lock, then polls without it so other threads can
// send meanwhile. The 20 ms timeout bounds how long stop waits; M_passes counts rounds for settle.
void StandInServer::loop() {
    std::vector<char> buf(65536);
    while (M_running) {
        ++M_passes;
        std::vector<pollfd> fds;
        std::vector<int> ports;
        {
            std::lock_guard<std::mutex> lock(M_mutex);
            fds.push_back(pollfd{M_fd, POLLIN, 0});
            // Kept parallel to fds, so each datagram records the local port it arrived on.
            ports.push_back(M_port);
            for (const Client& c : M_clients) {
                fds.push_back(pollfd{c.reply_fd, POLLIN, 0});
                ports.push_back(c.reply_port);
            }
        }
        const int n = ::poll(fds.data(), fds.size(), 20);
        if (n <= 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            sockaddr_in from;
            socklen_t len = sizeof(from);
            // poll reported the socket readable, so this reads one datagram without blocking; a
            // failed read is skipped.
            const ssize_t got = ::recvfrom(fds[i].fd, buf.data(), buf.size(), MSG_DONTWAIT,
                                           reinterpret_cast<sockaddr*>(&from), &len);
            if (got < 0) continue;
            char text[INET_ADDRSTRLEN] = {0};
            ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
            handleDatagram(fds[i].fd, ports[i], buf.data(), static_cast<std::size_t>(got), text,
                           ntohs(from.sin_port));
        }
    }
}

// Runs on the receive thread. A datagram on the main socket belongs to the client with the same
// sender address and port; one on a reply socket belongs to that socket's client.
void StandInServer::handleDatagram(int fd, int local_port, const char* data, std::size_t size,
                                   const std::string& from_address, int from_port) {
    std::lock_guard<std::mutex> lock(M_mutex);

    int index = -1;
    for (std::size_t i = 0; i < M_clients.size(); ++i) {
        const Client& c = M_clients[i];
        if (fd == M_fd ? (c.address == from_address && c.port == from_port) : c.reply_fd == fd) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        // Only the main socket admits new clients; anything else unmatched is dropped unrecorded.
        if (fd != M_fd) return;
        Client c;
        c.address = from_address;
        c.port = from_port;
        // Each client gets its own reply socket on a kernel-chosen port, and all answers come from
        // it. If this bind fails, the datagram is dropped unrecorded.
        c.reply_fd = bindUdp("127.0.0.1", &c.reply_port);
        if (c.reply_fd < 0) return;
        M_clients.push_back(c);
        index = static_cast<int>(M_clients.size()) - 1;
    }

    ReceivedDatagram d;
    d.bytes.assign(data, size);
    d.compressed = false;
    std::string inflated;
    if (looksLikeZlib(d.bytes) && zlibInflate(d.bytes, &inflated)) {
        d.compressed = true;
        d.text = cutAtNul(inflated);
    } else {
        d.text = cutAtNul(d.bytes);
    }
    d.local_port = local_port;
    d.client = index;
    d.client_port = from_port;
    M_received.push_back(d);

    // Every matching rule fires, in the order added, each reply framed at the current compression
    // level; patterns are compiled anew for each datagram.
    const int reply_fd = M_clients[index].reply_fd;
    for (const Rule& rule : M_rules) {
        if (std::regex_search(d.text, std::regex(rule.pattern))) {
            for (const std::string& reply : rule.replies) {
                sendBytesLocked(reply_fd, frameLocked(reply), index);
            }
        }
    }
    // "(compression 6)" is answered with "(ok compression 6)" plus NUL, uncompressed. Only then is
    // the level set to 6, so the confirmation stays plain and later messages are compressed; level
    // 0 turns compression off.
    if (M_answer_compression) {
        std::smatch m;
        static const std::regex compression_re(R"(^\(compression (\d)\))");
        if (std::regex_search(d.text, m, compression_re)) {
            const std::string ok = "(ok compression " + m[1].str() + ")";
            sendBytesLocked(reply_fd, ok + '\0', index);
            M_compression = std::stoi(m[1].str());
        }
    }
    // Needs the exact text. With left "Orcas" and right "" the reply is "(ok team_names (team l
    // Orcas))" and a newline.
    if (M_answer_team_names && d.text == "(team_names)") {
        std::string reply = "(ok team_names";
        if (!M_team_name_left.empty()) reply += " (team l " + M_team_name_left + ")";
        if (!M_team_name_right.empty()) reply += " (team r " + M_team_name_right + ")";
        sendBytesLocked(reply_fd, frameLocked(reply + ")\n"), index);
    }
    M_cond.notify_all();
}

// Caller holds the mutex. A negative client means the latest one: with 3 clients, -1 gives 2 and 3
// gives -1.
int StandInServer::clientIndexLocked(int client) const {
    if (client < 0) client = static_cast<int>(M_clients.size()) - 1;
    if (client < 0 || client >= static_cast<int>(M_clients.size())) return -1;
    return client;
}

// Sends to the client's recorded address and port from any socket given: its reply socket, the
// main socket or a temporary one. True only when the whole datagram went out.
bool StandInServer::sendBytesLocked(int fd, const std::string& bytes, int client) {
    if (fd < 0 || client < 0) return false;
    const Client& c = M_clients[client];
    sockaddr_in to;
    std::memset(&to, 0, sizeof(to));
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(c.port));
    ::inet_pton(AF_INET, c.address.c_str(), &to.sin_addr);
    const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), 0,
                               reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    return n == static_cast<ssize_t>(bytes.size());
}

// The NUL goes in before compression, so inflated text ends in a NUL as plain text does.
std::string StandInServer::frameLocked(const std::string& text) const {
    const std::string with_nul = text + '\0';
    return M_compression > 0 ? zlibFrame(with_nul, M_compression) : with_nul;
}

int StandInServer::clientCount() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return static_cast<int>(M_clients.size());
}

int StandInServer::replyPort(int client) const {
    std::lock_guard<std::mutex> lock(M_mutex);
    const int i = clientIndexLocked(client);
    return i < 0 ? -1 : M_clients[i].reply_port;
}

int StandInServer::clientPort(int client) const {
    std::lock_guard<std::mutex> lock(M_mutex);
    const int i = clientIndexLocked(client);
    return i < 0 ? -1 : M_clients[i].port;
}

// Returns at once when enough clients are already known; the count is rechecked on each wake-up.
bool StandInServer::waitForClients(int count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(M_mutex);
    return M_cond.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return static_cast<int>(M_clients.size()) >= count; });
}

void StandInServer::setCompression(int level) {
    std::lock_guard<std::mutex> lock(M_mutex);
    M_compression = level;
}

int StandInServer::compression() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_compression;
}

void StandInServer::setAnswerCompression(bool on) {
    std::lock_guard<std::mutex> lock(M_mutex);
    M_answer_compression = on;
}

void StandInServer::answerTeamNames(const std::string& left, const std::string& right) {
    std::lock_guard<std::mutex> lock(M_mutex);
    M_answer_team_names = true;
    M_team_name_left = left;
    M_team_name_right = right;
}

bool StandInServer::send(const std::string& text, int client) {
    std::lock_guard<std::mutex> lock(M_mutex);
    const int i = clientIndexLocked(client);
    if (i < 0) return false;
    return sendBytesLocked(M_clients[i].reply_fd, frameLocked(text), i);
}

// Sends bytes exactly as given: no NUL appended, no compression.
bool StandInServer::sendRaw(const std::string& bytes, int client) {
    std::lock_guard<std::mutex> lock(M_mutex);
    const int i = clientIndexLocked(client);
    if (i < 0) return false;
    return sendBytesLocked(M_clients[i].reply_fd, bytes, i);
}

// From a temporary socket on source_address and a kernel-chosen port, closed after sending, so the
// client sees an unfamiliar sender.
bool StandInServer::sendFrom(const std::string& source_address, const std::string& text,
                             int client) {
    std::lock_guard<std::mutex> lock(M_mutex);
    const int i = clientIndexLocked(client);
    if (i < 0) return false;
    const int fd = bindUdp(source_address, nullptr);
    if (fd < 0) return false;
    const bool ok = sendBytesLocked(fd, frameLocked(text), i);
    ::close(fd);
    return ok;
}

bool StandInServer::sendFromServerPort(const std::string& text, int client) {
    std::lock_guard<std::mutex> lock(M_mutex);
    const int i = clientIndexLocked(client);
    if (i < 0) return false;
    return sendBytesLocked(M_fd, frameLocked(text), i);
}

// Rules apply to datagrams received after this call.
void StandInServer::addReply(const std::string& pattern, const std::vector<std::string>& replies) {
    std::lock_guard<std::mutex> lock(M_mutex);
    std::regex check(pattern);  // a malformed pattern fails here, in the caller's thread
    (void)check;
    M_rules.push_back(Rule{pattern, replies});
}

// Scans only datagrams after the last one an expect matched. With A, B, C received, expect("C")
// moves the mark past C, so a later expect("A") cannot see A. Without a match the mark stays. The
// pattern compiles before the lock, so a bad one throws without waiting.
bool StandInServer::expect(const std::string& pattern, int timeout_ms, ReceivedDatagram* out) {
    const std::regex re(pattern);
    std::unique_lock<std::mutex> lock(M_mutex);
    std::size_t next = M_expect_mark;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        for (; next < M_received.size(); ++next) {
            if (std::regex_search(M_received[next].text, re)) {
                M_expect_mark = next + 1;
                if (out) *out = M_received[next];
                return true;
            }
        }
        // After the deadline wait_until returns at once; false only when no datagram arrived since
        // the last scan, otherwise the new ones are scanned first.
        if (M_cond.wait_until(lock, deadline) == std::cv_status::timeout &&
            next >= M_received.size()) {
            return false;
        }
    }
}

// Counts every datagram since start, regardless of expect's mark.
bool StandInServer::waitForCount(std::size_t count, int timeout_ms) {
    std::unique_lock<std::mutex> lock(M_mutex);
    return M_cond.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return M_received.size() >= count; });
}

// True once no socket has bytes queued (FIONREAD) and loop has begun two more rounds. With pass 7
// seen, it waits until M_passes reaches 9; false when the deadline comes first.
bool StandInServer::settle(int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        bool queued = false;
        unsigned long pass = 0;
        {
            std::lock_guard<std::mutex> lock(M_mutex);
            std::vector<int> fds = {M_fd};
            for (const Client& c : M_clients) fds.push_back(c.reply_fd);
            for (const int fd : fds) {
                int bytes = 0;
                if (fd >= 0 && ::ioctl(fd, FIONREAD, &bytes) == 0 && bytes > 0) queued = true;
            }
            pass = M_passes;
        }
        if (!queued) {
            // A datagram taken off a queue just before the look is recorded within the round
            // under way: wait for the next one to begin.
            while (M_passes < pass + 2 && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return M_passes >= pass + 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<ReceivedDatagram> StandInServer::received() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_received;
}

std::vector<std::string> StandInServer::receivedTexts() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    std::vector<std::string> texts;
    for (const ReceivedDatagram& d : M_received) texts.push_back(d.text);
    return texts;
}

// Escapes ECMAScript special characters so text matches itself: "(init l ok)" becomes "\(init l
// ok\)".
std::string StandInServer::literal(const std::string& text) {
    static const std::string special = R"(\^$.|?*+()[]{})";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

}  // namespace orvik_test
