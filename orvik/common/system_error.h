#ifndef ORVIK_COMMON_SYSTEM_ERROR_H
#define ORVIK_COMMON_SYSTEM_ERROR_H

namespace orvik {

// The line of a system call that failed: call, ": " and the reason errno names, on std::cerr
// (the text perror gives). It goes through std::cerr rather than stdio's stderr, so that it
// takes the way the program's other lines take (agent_main.h: a full non-blocking pipe is
// waited for). errno is left as it was.
void printSystemError(const char* call);

// The system's reason for an error number: strerror's text, or "unknown error" for 0 (a call
// that failed without saying why).
const char* systemReason(int err);

}  // namespace orvik

#endif
