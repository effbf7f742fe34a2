// A configuration file read by ConfFileParser. The input is written to a temporary file of
// this process. The first byte picks the group: even reads without one (as the agents do),
// odd only the lines of the group "trainer". The rest is the file's content.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/options_support.h"
#include "fuzz/temp_file.h"
#include "orvik/param/conf_file_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    orvik_fuzz::makeTempFile("orvik-conf-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || !orvik_fuzz::writeTempFile(data + 1, size - 1)) {
        return 0;
    }

    const std::string group = (data[0] & 1) ? "trainer" : "";
    orvik_fuzz::OptionMaps maps;
    orvik::ConfFileParser parser(orvik_fuzz::tempFilePath(), ":=", group);
    parser.parse(maps.trainer_map);
    parser.parse(maps.kinds_map);

    std::ostringstream os;
    maps.trainer_map.printValues(os);
    maps.kinds_map.printHelp(os, true);
    return 0;
}
