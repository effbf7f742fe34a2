// A name resolver that answers only once a signal has cut its wait short, for the end-to-end
// tests of a signal during the name lookup that still comes back in time: loaded with
// LD_PRELOAD, it takes the place of getaddrinfo and freeaddrinfo. Each lookup says on standard
// error that it has begun, then waits up to a minute; when a signal handler returns, it answers
// at once with 127.0.0.1 for any name, as a resolver whose reply comes right after the signal.

#include <netdb.h>
#include <netinet/in.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// One allocation for the answer and its address, freed by freeaddrinfo below.
struct Answer {
    struct addrinfo info;
    struct sockaddr_in address;
};

}  // namespace

extern "C" int getaddrinfo(const char* /*name*/, const char* /*service*/,
                           const struct addrinfo* hints, struct addrinfo** result) {
    static const char line[] = "interrupted resolver: lookup begun\n";
    const ssize_t ignored = ::write(2, line, sizeof(line) - 1);
    (void)ignored;
    struct timespec left;
    left.tv_sec = 60;
    left.tv_nsec = 0;
    if (::nanosleep(&left, &left) == 0 || errno != EINTR) {
        return EAI_AGAIN;
    }
    Answer* answer = static_cast<Answer*>(std::calloc(1, sizeof(Answer)));
    if (!answer) {
        return EAI_MEMORY;
    }
    answer->address.sin_family = AF_INET;
    answer->address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    answer->info.ai_family = AF_INET;
    answer->info.ai_socktype = hints ? hints->ai_socktype : 0;
    answer->info.ai_addrlen = sizeof(answer->address);
    answer->info.ai_addr = reinterpret_cast<struct sockaddr*>(&answer->address);
    *result = &answer->info;
    return 0;
}

extern "C" void freeaddrinfo(struct addrinfo* result) {
    // info is Answer's first member: the answer starts where it does.
    std::free(reinterpret_cast<Answer*>(result));
}
