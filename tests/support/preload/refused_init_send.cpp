// A sendto that refuses the init, as a firewall's rule does (EPERM), for the end-to-end tests of
// a start whose init cannot be sent: loaded with LD_PRELOAD, it fails every datagram that begins
// with "(init" and sends every other one as it is.

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>

extern "C" ssize_t sendto(int fd, const void* buf, size_t len, int flags, const struct sockaddr* to,
                          socklen_t to_len) {
    using Sendto = ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t);
    static const Sendto system_sendto = reinterpret_cast<Sendto>(::dlsym(RTLD_NEXT, "sendto"));
    if (len >= 5 && std::memcmp(buf, "(init", 5) == 0) {
        errno = EPERM;
        return -1;
    }
    return system_sendto(fd, buf, len, flags, to, to_len);
}
