// A name resolver that does not answer, for the end-to-end tests of a program stuck in its name
// lookup: loaded with LD_PRELOAD, it takes the place of getaddrinfo. Each lookup says on
// standard error that it has begun (the test's sign that the program is in it), then sleeps a
// minute, as a resolver whose server never replies retries and waits, and fails.

#include <netdb.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern "C" int getaddrinfo(const char* /*name*/, const char* /*service*/,
                           const struct addrinfo* /*hints*/, struct addrinfo** /*result*/) {
    static const char line[] = "hanging resolver: lookup begun\n";
    const ssize_t ignored = ::write(2, line, sizeof(line) - 1);
    (void)ignored;
    struct timespec left;
    left.tv_sec = 60;
    left.tv_nsec = 0;
    // A signal whose handler returns does not cut the wait short.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return EAI_AGAIN;
}
