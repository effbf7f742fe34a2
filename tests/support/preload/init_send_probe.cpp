// A probe of the init's send, for the end-to-end test of the rule that no exit signal comes
// between the check before the init and the init's send: loaded with LD_PRELOAD, it takes the
// place of sendto. At a datagram that begins with "(init" it says on standard error whether
// SIGINT, SIGTERM and SIGHUP are all held back in the calling thread, then raises SIGTERM in
// that thread, as a signal that comes while the init is on its way, and sends the datagram.
// Every other datagram goes out as it is.

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstring>

extern "C" ssize_t sendto(int fd, const void* buf, size_t len, int flags, const struct sockaddr* to,
                          socklen_t to_len) {
    using Sendto = ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t);
    static const Sendto system_sendto = reinterpret_cast<Sendto>(::dlsym(RTLD_NEXT, "sendto"));
    if (len >= 5 && std::memcmp(buf, "(init", 5) == 0) {
        sigset_t mask;
        sigemptyset(&mask);
        const bool held = ::pthread_sigmask(SIG_BLOCK, nullptr, &mask) == 0 &&
                          sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 &&
                          sigismember(&mask, SIGHUP) == 1;
        static const char held_line[] = "init send probe: the exit signals are held\n";
        static const char let_in_line[] = "init send probe: the exit signals are let in\n";
        const ssize_t ignored = held ? ::write(2, held_line, sizeof(held_line) - 1)
                                     : ::write(2, let_in_line, sizeof(let_in_line) - 1);
        (void)ignored;
        ::raise(SIGTERM);
    }
    return system_sendto(fd, buf, len, flags, to, to_len);
}
