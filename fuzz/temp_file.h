#ifndef ORVIK_FUZZ_TEMP_FILE_H
#define ORVIK_FUZZ_TEMP_FILE_H

// One temporary file of this process for targets whose reader takes a path: made with mkstemp
// under TMPDIR (else /tmp) and removed at exit.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace orvik_fuzz {

inline std::string& tempFilePath() {
    static std::string s_path;
    return s_path;
}

inline void removeTempFile() {
    if (!tempFilePath().empty()) {
        ::unlink(tempFilePath().c_str());
    }
}

// Makes the file on the first call (name is the start of its name) and gives its path; aborts
// when it cannot be made.
inline const std::string& makeTempFile(const char* name) {
    std::string& path = tempFilePath();
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-XXXXXX";
        const int fd = ::mkstemp(&pattern[0]);
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        ::close(fd);
        path = pattern;
        std::atexit(removeTempFile);
    }
    return path;
}

// Replaces the file's content with the bytes; false when it cannot be written.
inline bool writeTempFile(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(tempFilePath().c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

inline bool writeTempFile(const std::string& content) {
    return writeTempFile(reinterpret_cast<const uint8_t*>(content.data()), content.size());
}

}  // namespace orvik_fuzz

#endif
