// A command line read by CmdLineParser. The input is cut into arguments at every NUL byte
// (argv[0] is the program name) and parsed into the maps in the agents' order: the system
// options, the trainer's options, a map of every option kind, then an empty map; the parser's
// queries follow.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/options_support.h"
#include "orvik/param/cmd_line_parser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = orvik_fuzz::split(data, size, '\0');
    std::vector<const char*> argv;
    argv.push_back("orvik_trainer");
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);

    orvik_fuzz::OptionMaps maps;
    orvik::CmdLineParser parser(static_cast<int>(argv.size() - 1), argv.data());
    parser.parse(maps.system_map);
    parser.parse(maps.trainer_map);
    parser.parse(maps.kinds_map);
    orvik::ParamMap empty;
    parser.parse(empty);

    std::ostringstream os;
    (void)parser.count("help");
    (void)parser.failed();
    parser.print(os);
    maps.system_map.printHelp(os, true);
    maps.trainer_map.printHelp(os, true);
    maps.kinds_map.printValues(os);
    return 0;
}
