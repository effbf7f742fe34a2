#ifndef ORVIK_TESTS_SUPPORT_STAND_IN_SERVER_H
#define ORVIK_TESTS_SUPPORT_STAND_IN_SERVER_H

// A stand-in for the soccer server on the loopback interface, for tests.
//
// It listens on 127.0.0.1 at port() (a free port chosen by the system) and, like the real
// server, answers each client from a second port of its own: the first datagram of a new
// client makes a reply socket for it, and everything the server sends to that client leaves
// from there. Every datagram received, on either kind of port, is recorded byte for byte.
//
// Typical use:
//
//     orvik_test::StandInServer server;
//     ASSERT_TRUE(server.start());
//     ... start the client against 127.0.0.1 and server.port() ...
//     ASSERT_TRUE(server.expect(R"(^\(init )", 2000));
//     server.send("(init ok)");
//     ASSERT_TRUE(server.expect(StandInServer::literal("(eye on)"), 2000));
//
// Messages sent with send() get their terminating NUL appended and, when framing is on
// (setCompression), each datagram becomes its own zlib stream: header, the message and its
// NUL, a sync flush (ending in 00 00 FF FF), no final block. Received datagrams that are
// such zlib streams are inflated for matching; the raw bytes are kept as well.
//
// A background thread receives; all public operations may be called from the test thread.
// Every wait is bounded by the timeout given.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvik_test {

// One datagram received by the stand-in server.
struct ReceivedDatagram {
    std::string bytes;  // exactly as received, NUL included
    std::string text;   // inflated when compressed, then cut at the first NUL
    bool compressed;    // bytes were a zlib stream that inflated cleanly
    int local_port;     // server port it arrived on: port() or the client's reply port
    int client;         // index of the client that sent it (order of first contact)
    int client_port;    // the client's source port
};

// Compresses bytes as one self-contained datagram (zlib header, sync flush, no final block).
std::string zlibFrame(const std::string& bytes, int level);

// Compresses bytes as one whole zlib stream (header, final block, checksum), as compress2 makes
// it: inflating it ends in Z_STREAM_END instead of running out of input.
std::string zlibStream(const std::string& bytes, int level);

// Inflates one datagram with a fresh stream; false when zlib reports an error.
bool zlibInflate(const std::string& bytes, std::string* out);

// True when the regular expression (ECMAScript syntax) is found in the text; the same
// matching as expect(), for checking captured output without including <regex>.
bool searchPattern(const std::string& text, const std::string& pattern);

class StandInServer {
  public:
    StandInServer();
    ~StandInServer();  // stops

    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Binds 127.0.0.1 on a free port and starts receiving. False (with a message on stderr)
    // when the socket could not be made.
    bool start();
    // Stops receiving and closes every socket. Safe to call more than once.
    void stop();

    // The port clients connect to.
    int port() const { return M_port; }

    // Number of clients seen so far; clients are numbered from 0 in order of first contact.
    int clientCount() const;
    // Reply port of a client (-1: the latest); -1 when there is no such client.
    int replyPort(int client = -1) const;
    // The source port of a client (-1: the latest); -1 when there is no such client.
    int clientPort(int client = -1) const;
    // Waits until at least count clients have made contact.
    bool waitForClients(int count, int timeout_ms);

    // Framing of outgoing messages: 0 sends plain text (the default), 1 to 9 compresses each
    // datagram alone at that level.
    void setCompression(int level);
    int compression() const;

    // When on, a received "(compression N)" is answered like the real server does: the reply
    // "(ok compression N)" goes out plain, then the framing switches to N (0: plain).
    void setAnswerCompression(bool on);

    // From now on a received "(team_names)" is answered like the real server does, with the
    // teams it has (an empty name: no team on that side): "(ok team_names)",
    // "(ok team_names (team l A))" or "(ok team_names (team l A) (team r B))", each followed
    // by a line feed. A later call changes the teams.
    void answerTeamNames(const std::string& left, const std::string& right);

    // Sends the text and its NUL from the client's reply port (-1: the latest client).
    bool send(const std::string& text, int client = -1);
    // Sends the bytes unchanged from the client's reply port.
    bool sendRaw(const std::string& bytes, int client = -1);
    // Sends the text and its NUL, framed as set, from a fresh socket on a local address (any
    // free port there) to the client: another address such as "127.0.0.2", or the server's own
    // "127.0.0.1", which makes it a port other than port() and the reply port.
    bool sendFrom(const std::string& source_address, const std::string& text, int client = -1);
    // Sends the text and its NUL, framed as set, from port() instead of the reply port.
    bool sendFromServerPort(const std::string& text, int client = -1);

    // Scripted answers: whenever a received datagram's text matches the pattern (a regular
    // expression, searched), the replies are sent to its client in order. Rules are tried in
    // the order added; every matching rule fires.
    void addReply(const std::string& pattern, const std::vector<std::string>& replies);

    // Waits up to timeout_ms for a datagram matching the pattern (searched in the decoded
    // text) among those received after the last one that an expect matched. On success the
    // match becomes that mark and is copied to *out when given.
    bool expect(const std::string& pattern, int timeout_ms, ReceivedDatagram* out = nullptr);
    // Waits until at least count datagrams have been received in all.
    bool waitForCount(std::size_t count, int timeout_ms);
    // Waits until every datagram already queued at the server's sockets is recorded: each
    // queue is empty and the receive loop has gone round since. A client that sent from the
    // test's own thread has then been heard in full (loopback delivers within the send).
    bool settle(int timeout_ms);

    // Everything received so far, in order of arrival.
    std::vector<ReceivedDatagram> received() const;
    // The decoded texts of everything received so far.
    std::vector<std::string> receivedTexts() const;

    // A pattern that matches the text literally (regular-expression characters escaped).
    static std::string literal(const std::string& text);

  private:
    struct Client {
        std::string address;  // client's IPv4 address, dotted
        int port;             // client's source port
        int reply_fd;         // socket the server answers from
        int reply_port;
    };
    struct Rule {
        std::string pattern;
        std::vector<std::string> replies;
    };

    void loop();
    void handleDatagram(int fd, int local_port, const char* data, std::size_t size,
                        const std::string& from_address, int from_port);
    int clientIndexLocked(int client) const;
    bool sendBytesLocked(int fd, const std::string& bytes, int client);
    std::string frameLocked(const std::string& text) const;

    mutable std::mutex M_mutex;
    std::condition_variable M_cond;
    std::thread M_thread;
    std::atomic<bool> M_running;
    std::atomic<unsigned long> M_passes;  // rounds of the receive loop begun
    int M_fd;
    int M_port;
    int M_compression;
    bool M_answer_compression;
    std::vector<Client> M_clients;
    std::vector<Rule> M_rules;
    std::vector<ReceivedDatagram> M_received;
    std::size_t M_expect_mark;
    bool M_answer_team_names = false;
    std::string M_team_name_left;
    std::string M_team_name_right;
};

}  // namespace orvik_test

#endif
