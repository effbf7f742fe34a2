/*
 * Turns error numbers into reasons and prints a failed call's line, restoring errno because
 * writing to std::cerr may change it.
 */
#include "orvik/common/system_error.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace orvik {

const char* systemReason(const int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

void printSystemError(const char* call) {
    const int err = errno;
    std::cerr << call << ": " << std::strerror(err) << std::endl;
    errno = err;
}

}  // namespace orvik
