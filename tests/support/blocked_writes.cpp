/*
 * Makes a one-page pipe whose non-blocking writing end is full, optionally moved onto a chosen
 * descriptor. It also polls a thread's /proc syscall file until that thread sleeps in a given
 * system call.
 */
#include "support/blocked_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "support/event_wait.h"
#include "support/fixtures.h"

namespace orvik_test {

bool fullNonBlockingPipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fds[0] = fds[1] = -1;
        return false;
    }
    if (fcntl(fds[1], F_SETPIPE_SZ, 4096) < 0 ||
        fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK) != 0) {
        close(fds[0]);
        close(fds[1]);
        fds[0] = fds[1] = -1;
        return false;
    }
    // A 4096-byte pipe write goes in whole or not at all, so the page writes stop once less than a
    // page is free, and single bytes then fill the rest.
    const std::string page(4096, '.');
    while (write(fds[1], page.data(), page.size()) > 0) {
    }
    while (write(fds[1], ".", 1) > 0) {
    }
    // The last write must have failed because the pipe is full; any other error gives up on the
    // pipe.
    if (errno != EAGAIN) {
        close(fds[0]);
        close(fds[1]);
        fds[0] = fds[1] = -1;
        return false;
    }
    return true;
}

int fullNonBlockingPipeAs(const int fd) {
    int fds[2];
    if (!fullNonBlockingPipe(fds)) {
        return -1;
    }
    if (dup2(fds[1], fd) != fd) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    // When pipe2 already gave fd itself, dup2 left it alone, and closing it would close the
    // result.
    if (fds[1] != fd) {
        close(fds[1]);
    }
    return fds[0];
}

bool waitUntilThreadIn(const long tid, const long syscall_number) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
    const std::string head = std::to_string(syscall_number) + " ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWait);
    // While the thread sleeps in the call, the file starts with the call's number and a space. It
    // is polled every millisecond until kEventWait runs out.
    while (readFile(path).compare(0, head.size(), head) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace orvik_test
