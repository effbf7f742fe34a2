/*
 * Builds client and server datagram sockets from BasicSocket's set-up steps and maps send and
 * receive onto its datagram calls.
 */
#include "orvik/net/udp_socket.h"

namespace orvik {

UDPSocket::UDPSocket(const char* hostname, const int port) : BasicSocket() {
    if (!open(BasicSocket::DATAGRAM) || !bind(0) || !setAddr(hostname, port) ||
        setNonBlocking() == -1) {
        // Any failed step leaves fd() at -1; close() gives 0 when setAddr has already closed the
        // socket.
        close();
    }
}

UDPSocket::UDPSocket(const int port) : BasicSocket() {
    if (!open(BasicSocket::DATAGRAM) || !bind(port) || setNonBlocking() == -1) {
        close();
    }
}

UDPSocket::~UDPSocket() {}

int UDPSocket::send(const char* data, unsigned int len) { return sendDatagramPacket(data, len); }

int UDPSocket::receive(char* buf, unsigned int size) {
    return receiveDatagramPacket(buf, size, true);
}

}  // namespace orvik
