#include "orvik/common/system_error.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace orvik {

void printSystemError(const char* call) {
    const int err = errno;
    std::cerr << call << ": " << std::strerror(err) << std::endl;
    errno = err;
}

}  // namespace orvik
