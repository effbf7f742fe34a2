#ifndef ORVIK_TESTS_SUPPORT_BLOCKED_WRITES_H
#define ORVIK_TESTS_SUPPORT_BLOCKED_WRITES_H

// For tests of a write or a wait that blocks: a full non-blocking pipe, and a wait until a
// thread sleeps in a given system call.

namespace orvik_test {

// A pipe of one page whose writing end (fds[1]) is non-blocking and full: a write to it fails
// with EAGAIN until its reading end (fds[0]) is read. Both ends close on exec. False when the
// pipe could not be made so (then nothing is left open, and both are -1).
bool fullNonBlockingPipe(int fds[2]);

// The same pipe's writing end made descriptor fd; gives the reading end, or -1 when the pipe
// could not be made so.
int fullNonBlockingPipeAs(int fd);

// Waits until the thread (a tid of this process) sleeps in the system call (a SYS_ number);
// false after kEventWait.
bool waitUntilThreadIn(long tid, long syscall_number);

}  // namespace orvik_test

#endif
