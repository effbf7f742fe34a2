#ifndef ORVIK_COMMON_BASIC_CLIENT_H
#define ORVIK_COMMON_BASIC_CLIENT_H

#include <signal.h>

#include <boost/shared_ptr.hpp>
#include <string>

namespace orvik {

class GZCompressor;
class GZDecompressor;
class SoccerAgent;
class UDPSocket;

// The one UDP connection to the server, with optional per-datagram compression, and the
// select-driven event loop that drives a SoccerAgent.
class BasicClient {
  public:
    // Largest datagram read; the buffer holds one more byte for a terminating NUL.
    static const int MAX_MESG = 8192;
    // Datagrams read from the socket in one wake-up of the loop: a few steps of a full match (a
    // few dozen each) and the whole greeting, few enough that no flood from the server keeps
    // the loop from its check for long.
    static const int MAX_DATAGRAMS_PER_WAKE_UP = 128;
    // The shortest interval of the loop's wait, in milliseconds; the coach's "interval_msec"
    // option takes no shorter one.
    static constexpr long MIN_INTERVAL_MSEC = 10;

  private:
    boost::shared_ptr<UDPSocket> M_socket;
    bool M_server_alive;
    long M_interval_msec;
    long long M_interval_limit_msec;
    char M_buffer[MAX_MESG + 1];
    boost::shared_ptr<GZCompressor> M_compressor;
    boost::shared_ptr<GZDecompressor> M_decompressor;
    int M_compression_level;
    std::string M_compressed_text;
    std::string M_received_message;
    // Datagrams handed on by recvMessage; the loop resets its counters when it moves.
    unsigned long M_accepted_count;
    // Datagrams recvMessage may still read in this wake-up of the loop; -1 outside the loop.
    int M_receive_budget;
    std::string M_farewell;                  // the last message, with its NUL
    std::string M_farewell_compressed;       // the same as a datagram at the current level
    volatile sig_atomic_t M_farewell_ready;  // 0 none, 1 plain, 2 compressed

    void prepareFarewell();

    BasicClient(const BasicClient&) = delete;
    BasicClient& operator=(const BasicClient&) = delete;

  public:
    BasicClient();
    virtual ~BasicClient();

    // handleStart, then handleMessage / handleTimeout until the alive flag is cleared, an exit
    // signal is recorded (exit_signals.h: reportExitSignal comes first) or the wait fails,
    // then handleExit. The exit signals are held back only from the loop's check to its wait,
    // which lets them in (ExitSignalWindow); the handlers run with them let in, and another
    // signal resumes the wait. Each wait lasts the interval read when it began; only a datagram
    // that recvMessage handed on during handleMessage ends it early and resets the counters, so
    // discarded datagrams (foreign, corrupt, too large) cannot keep the program waiting. The
    // counters given to handleTimeout stop at the largest int.
    void run(SoccerAgent* agent);

    bool connectTo(const char* hostname, const int port, const long& interval_msec);

    void setServerAlive(const bool alive) { M_server_alive = alive; }
    bool isServerAlive() const { return M_server_alive; }

    long intervalMSec() const { return M_interval_msec; }
    // Values below MIN_INTERVAL_MSEC are refused with a message; a value above the interval
    // limit is cut to the limit with a warning. The next wait uses the new value.
    void setIntervalMSec(const long& interval_msec);

    // The longest interval (the agents give their silence limit, so that a wait never outlasts
    // it); values from 1 to below MIN_INTERVAL_MSEC count as MIN_INTERVAL_MSEC, 0 or less
    // removes the limit. The current interval is cut at once.
    void setIntervalLimitMSec(const long long& limit_msec);

    // 0 switches compression off, 1 to 9 starts fresh streams at that level; returns the
    // previous level (the current one when the level is refused).
    int setCompressionLevel(const int level);

    // Bytes read (> 0), 0 when nothing usable is waiting, -1 on an error. Also 0 once an exit
    // signal is recorded, and, within one handleMessage of the loop, once it has read
    // MAX_DATAGRAMS_PER_WAKE_UP datagrams (discarded ones included): the rest waits for the next
    // wake-up, which follows at once. Outside the loop no budget applies.
    int recvMessage();

    // Sends the text with its NUL as one datagram (framed at the current level); what the
    // socket returned, or 0. A failed send is reported ("sendto: " and the reason).
    int sendMessage(const char* msg);
    // The same without a report, for a send with the exit signals held (exit_signals.h): on -1
    // errno says why, and the caller reports it (printSystemError("sendto")) once the hold has
    // ended. Without a compression level it makes no call but sendto.
    int sendMessageQuietly(const char* msg);

    // Clears the alive flag and closes the socket at once, so that whatever the server sends
    // from now on finds the port closed (the server then lets the client go). Sends and
    // receives do nothing afterwards.
    void closeConnection();

    // Keeps the text as the message that ends a session, ready to go out from a signal handler
    // (framed again whenever the compression level changes).
    void setFarewellMessage(const std::string& msg);
    // Sends the farewell message, framed for the current compression level, with nothing but
    // sendto: async-signal-safe. What the socket returned, 0 when there is none.
    int sendFarewellMessage();

    // The last message received, valid until the next recvMessage.
    const char* message() const { return M_received_message.c_str(); }
};

}  // namespace orvik

#endif
