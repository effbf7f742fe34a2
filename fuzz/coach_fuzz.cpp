// The coach's whole message handling: datagrams, separated by NUL bytes, each handed to the
// agent's dispatcher as the event loop hands over a received datagram, followed by the rest of
// the message handler (the action step of the sample coach after a "(think)") and, when asked,
// by a timeout of one loop interval (the action step from the timer, the server-gone rule).
// The sample coach's spoken-message parsers decode what the players say. The first byte picks
// the options: bit 0 version 7 (else 13), bit 1 "hear_say" off, bit 2 "use_eye" off, bit 3 a
// timeout after each datagram, bit 4 "compression" 3, bit 5 "use_team_graphic" on with a
// 16 x 16 logo to upload, bit 6 "debug" and every debug switch on, bit 7 a configuration file:
// the first datagram is then the content of a file named with "--coach-config". The command
// line wins over the file, so the file's values count for the options the first byte leaves
// alone (the team name among them); the log's folder and extension are the target's own
// whenever either may turn the log on. After each input of a coach that logs, every line of
// the log must be one whole record of printable text. The coach is of the default team
// (ZORLEN_base) unless the file names another; it decodes and logs its own players' speech.
// The client has no socket, so commands go nowhere.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/temp_file.h"
#include "orvik/coach/coach_config.h"
#include "orvik/common/basic_client.h"
#include "orvik/common/logger.h"
#include "sample_coach.h"

namespace {

// The folder of the debug logs, made under TMPDIR (else /tmp) on the first call and removed
// with what it holds at exit.
std::string& logFolder() {
    static std::string s_path;
    return s_path;
}

// The names of the files in the log folder.
std::vector<std::string> logFiles() {
    std::vector<std::string> files;
    if (DIR* dir = ::opendir(logFolder().c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                files.push_back(logFolder() + "/" + name);
            }
        }
        ::closedir(dir);
    }
    return files;
}

void removeLogFolder() {
    for (const std::string& file : logFiles()) {
        ::unlink(file.c_str());
    }
    ::rmdir(logFolder().c_str());
}

const std::string& makeLogFolder() {
    std::string& path = logFolder();
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/coach_fuzz_log-XXXXXX";
        if (!::mkdtemp(&pattern[0])) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
        std::atexit(removeLogFolder);
    }
    return path;
}

// A signed decimal number at text[*at], which moves past it.
bool skipNumber(const std::string& text, std::size_t* at) {
    std::size_t i = *at;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    *at = i;
    return i > digits;
}

// True for a line (without its end) that is one whole record: a step block's "%% step CYCLE"
// or "%% debug [TEXT]", or "CYCLE LEVEL K " and the rest of a record of kind K. A record that a
// raw line break split leaves a line that is none of them.
bool isWholeRecord(const std::string& line) {
    static const std::string kStep = "%% step ";
    static const std::string kDebug = "%% debug [";
    std::size_t at = 0;
    if (line.compare(0, kStep.size(), kStep) == 0) {
        at = kStep.size();
        return skipNumber(line, &at) && at == line.size();
    }
    if (line.compare(0, kDebug.size(), kDebug) == 0) {
        return line.back() == ']';
    }
    if (!skipNumber(line, &at) || at >= line.size() || line[at++] != ' ' ||
        !skipNumber(line, &at) || at + 3 > line.size() || line[at] != ' ' || line[at + 2] != ' ') {
        return false;
    }
    const char kind = line[at + 1];
    return kind == 'T' || kind == 'p' || kind == 'l' || kind == 'r' || kind == 't' || kind == 'c' ||
           kind == 'm';
}

// Every log in the folder ends on a whole line, holds no byte outside printable ASCII but the
// line ends, and each of its lines is one whole record; the logs are emptied for the next input.
void checkLogs() {
    for (const std::string& file : logFiles()) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (!text.empty() && text.back() != '\n') {
            std::fprintf(stderr, "debug log %s ends in the middle of a line\n", file.c_str());
            std::abort();
        }
        for (const char c : text) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (c != '\n' && (u < 0x20 || u >= 0x7f)) {
                std::fprintf(stderr, "debug log %s holds the byte 0x%02x\n", file.c_str(), u);
                std::abort();
            }
        }
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t end = text.find('\n', begin);
            const std::string line = text.substr(begin, end - begin);
            if (!isWholeRecord(line)) {
                std::fprintf(stderr, "debug log %s holds a line that is no whole record: %s\n",
                             file.c_str(), line.c_str());
                std::abort();
            }
            begin = end + 1;
        }
        ::unlink(file.c_str());
    }
}

class FuzzCoach : public SampleCoach {
  public:
    // A 16 x 16 logo of two colours (four tiles).
    void loadLogo() {
        static const char* const kLogo[] = {
            "16 16 2 1",        ". c #FFFFFF",      "# c #000000",      "....####.#.#.#.#",
            "....####.#.#.#.#", "....####.#.#.#.#", "....####.#.#.#.#", "....####.#.#.#.#",
            "....####.#.#.#.#", "....####.#.#.#.#", "....####.#.#.#.#", "..##..##########",
            "..##..##########", "..##..##########", "..##..##########", "..##..##########",
            "..##..##########", "..##..##########", "..##..##########", nullptr};
        teamGraphic().createXpmTiles(kLogo);
    }
    void receive(const char* msg, bool timeout) {
        parse(msg);
        handleMessage();
        if (timeout) {
            handleTimeout(1, 50);
        }
    }
    void exit() { handleExit(); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    orvik_fuzz::makeTempFile("orvik-coach-fuzz-conf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    orvik_fuzz::resetSingletons();

    const uint8_t options = data[0];
    std::vector<const char*> argv = {"orvik_coach",
                                     "--version",
                                     (options & 1) ? "7" : "13",
                                     "--hear_say",
                                     (options & 2) ? "off" : "on",
                                     "--use_eye",
                                     (options & 4) ? "off" : "on",
                                     "--compression",
                                     (options & 16) ? "3" : "-1",
                                     "--use_team_graphic",
                                     (options & 32) ? "on" : "off"};
    std::vector<std::string> datagrams = orvik_fuzz::split(data + 1, size - 1, '\0');
    const bool with_file = (options & 128) != 0;
    if (with_file) {
        if (!orvik_fuzz::writeTempFile(datagrams.front())) {
            return 0;
        }
        datagrams.erase(datagrams.begin());
        argv.push_back("--coach-config");
        argv.push_back(orvik_fuzz::tempFilePath().c_str());
    }
    const bool debug_all = (options & 64) != 0;
    std::vector<std::string> log_options;
    if (debug_all || with_file) {
        // The log's path is made of these and the team name: it stays in the target's folder.
        log_options = {"--log_dir", makeLogFolder(), "--log_ext", ".log"};
    }
    if (debug_all) {
        log_options.push_back("--debug");
        for (const orvik::CoachConfig::DebugSwitch& s : orvik::CoachConfig::DEBUG_SWITCHES) {
            log_options.push_back(std::string("--") + s.name);
        }
    }
    for (const std::string& option : log_options) {
        argv.push_back(option.c_str());
    }
    const bool timeouts = (options & 8) != 0;
    orvik::BasicClient client;
    FuzzCoach coach;
    if (!coach.init(&client, static_cast<int>(argv.size()), argv.data())) {
        return 0;
    }
    // The file too may turn the log on.
    const bool logged = coach.config().debug();
    client.setServerAlive(true);
    if (options & 32) {
        coach.loadLogo();
    }

    for (const std::string& datagram : datagrams) {
        if (datagram.empty()) {
            continue;
        }
        coach.receive(datagram.c_str(), timeouts);
        if (logged) {
            orvik::dlog.flush();  // as the event loop does after each wake-up
        }
        if (!client.isServerAlive()) {
            break;
        }
    }
    coach.exit();
    if (logged) {
        // The program's end: the log written out and closed, and dlog no longer points at the
        // coach's time.
        orvik::dlog.setLogFlag(nullptr, -1, false);
        orvik::dlog.open("");
        checkLogs();
    }
    return 0;
}
