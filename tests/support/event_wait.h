#ifndef ORVIK_TESTS_SUPPORT_EVENT_WAIT_H
#define ORVIK_TESTS_SUPPORT_EVENT_WAIT_H

namespace orvik_test {

// How long a test waits for an event it expects (a program's start, its init, a datagram, its
// end), in milliseconds. The wait ends when the event comes, so the limit costs nothing on a
// quiet machine and is reached only by a program that truly hangs, however busy the machine.
// A check that something does NOT happen keeps a short window of its own, and its verdict must
// not turn on the machine's speed.
constexpr int kEventWait = 60000;

}  // namespace orvik_test

#endif
