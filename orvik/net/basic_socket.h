#ifndef ORVIK_NET_BASIC_SOCKET_H
#define ORVIK_NET_BASIC_SOCKET_H

#include <boost/scoped_ptr.hpp>

namespace orvik {

struct AddrImpl;

// True for an error number that a connected datagram socket hands back only because an ICMP
// error came back for an earlier datagram: the peer's port closed (ECONNREFUSED), a network or
// host unreachable or a firewall's "administratively prohibited" (ENETUNREACH, EHOSTUNREACH,
// EHOSTDOWN, ENONET), the protocol unreachable (ENOPROTOOPT), a parameter problem (EPROTO),
// "fragmentation needed" (EMSGSIZE), a failed source route (EOPNOTSUPP). The report clears the
// error; the socket is fine. Async-signal-safe.
bool isIcmpReportedError(const int err);

// The tries of one datagram while each fails with an error that only an ICMP report causes
// (isIcmpReportedError). A failed try takes one report off the socket and sends nothing; a report
// that arrives before the next try fails that one too, so under a stream of reports a single
// retry is not enough. Tries follow each other within microseconds: a flood of reports from
// several threads on the same host fails at most three in a row, and no path to a remote peer
// brings them denser. The bound keeps a local failure that gives such a number (a network
// without a route) from holding the caller.
const int MAX_ICMP_REPORTED_SEND_TRIES = 8;

// The ports a peer may have (setAddr refuses any other); the agents' port options take these.
const int MIN_PORT = 1;
const int MAX_PORT = 65535;

// One IPv4 socket descriptor together with a preset peer address.
class BasicSocket {
  public:
    enum SocketType {
        DATAGRAM = 0,
        STREAM = 1,
    };

  private:
    int M_fd;
    boost::scoped_ptr<AddrImpl> M_addr;

    BasicSocket(const BasicSocket&) = delete;
    BasicSocket& operator=(const BasicSocket&) = delete;

  protected:
    BasicSocket();

  public:
    virtual ~BasicSocket();

    virtual int send(const char* data, unsigned int len) = 0;
    virtual int receive(char* buf, unsigned int size) = 0;

    // The descriptor, -1 when closed.
    int fd() const { return M_fd; }

    bool open(const SocketType type);
    // Binds to the port (0: any free port) on every local address.
    bool bind(const int port);
    // Resolves the host and presets it with the port (MIN_PORT to MAX_PORT; another value is
    // refused with a message and closes the socket) as the peer of later sends. A host that
    // does not resolve is named escaped (printable_text.h).
    bool setAddr(const char* hostname, const int port);
    int setNonBlocking();
    int connectToPresetAddr();
    // 0 when nothing was open, else the result of the system close.
    int close();

    // The count sent, or -1 (reported) when the system sent another count.
    int sendDatagramPacket(const char* data, const unsigned int len);
    // The same without a report: only sendto, so a signal handler may call it. An ICMP error
    // that the connected socket holds from an earlier datagram (isIcmpReportedError) is cleared
    // by the try it fails; the datagram is tried again while the error is of that kind, at most
    // MAX_ICMP_REPORTED_SEND_TRIES times in all, and the last failure is the result. Any other
    // failure, and a datagram too long for UDP over IPv4 (EMSGSIZE for itself), ends the send
    // at its first try.
    int sendDatagramPacketQuietly(const char* data, const unsigned int len);
    // The count received, 0 when nothing is waiting, -1 on an error. While a peer address is
    // preset, datagrams from any other address are discarded unread by the caller. With
    // adopt_port, the source port of the first accepted datagram (when not 0) becomes the peer
    // port, and the socket is connected to that address and port: from then on the kernel
    // drops datagrams from any other source before they take room in the receive queue (the
    // check here still drops those that were queued before), and sends still go to the preset
    // address. An ICMP error for an earlier datagram (the port closing behind a connected
    // socket, a firewall's refusal: isIcmpReportedError) is no error here: the receive reads on
    // (nothing lost, nothing handed on). One call discards at most a few hundred datagrams and
    // then gives 0, even if more are waiting.
    int receiveDatagramPacket(char* buf, const unsigned int size, const bool adopt_port);

    int writeToStream(const char* data, const unsigned int len);
    int readFromStream(char* buf, const unsigned int size);
};

}  // namespace orvik

#endif
