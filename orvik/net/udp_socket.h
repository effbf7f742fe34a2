#ifndef ORVIK_NET_UDP_SOCKET_H
#define ORVIK_NET_UDP_SOCKET_H

#include "orvik/net/basic_socket.h"

namespace orvik {

// Non-blocking datagram socket. Construction does the whole set-up; fd() is -1 when it failed.
// Receives take the port from which the preset peer first answers and connect the socket to it;
// later datagrams from any other source are dropped by the kernel (see
// BasicSocket::receiveDatagramPacket).
class UDPSocket : public BasicSocket {
  public:
    // Client form: any free local port, aimed at the host and port.
    UDPSocket(const char* hostname, const int port);
    // Server form: bound to the local port, no preset peer.
    explicit UDPSocket(const int port);

    ~UDPSocket() override;

    int send(const char* data, unsigned int len) override;
    int receive(char* buf, unsigned int size) override;
};

}  // namespace orvik

#endif
