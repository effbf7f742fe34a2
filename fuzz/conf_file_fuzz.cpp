// A configuration file read by ConfFileParser. The input is written to a temporary file of
// this process. The first byte picks the group: even reads without one (as the agents do),
// odd only the lines of the group "trainer". The rest is the file's content.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/options_support.h"
#include "orvik/param/conf_file_parser.h"

namespace {

std::string s_path;

void removeFile() {
    if (!s_path.empty()) {
        ::unlink(s_path.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/orvik-conf-fuzz-XXXXXX";
    const int fd = ::mkstemp(&pattern[0]);
    if (fd < 0) {
        std::perror("mkstemp");
        std::abort();
    }
    ::close(fd);
    s_path = pattern;
    std::atexit(removeFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    std::FILE* f = std::fopen(s_path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    if (size > 1) {
        std::fwrite(data + 1, 1, size - 1, f);
    }
    std::fclose(f);

    const std::string group = (data[0] & 1) ? "trainer" : "";
    orvik_fuzz::OptionMaps maps;
    orvik::ConfFileParser parser(s_path, ":=", group);
    parser.parse(maps.trainer_map);
    parser.parse(maps.kinds_map);

    std::ostringstream os;
    maps.trainer_map.printValues(os);
    maps.kinds_map.printHelp(os, true);
    return 0;
}
