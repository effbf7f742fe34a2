#ifndef ORVIK_TESTS_SUPPORT_SIGNAL_PROGRAMS_H
#define ORVIK_TESTS_SUPPORT_SIGNAL_PROGRAMS_H

// The two programs as the end-to-end tests of signals, terminal streams and the command line run
// them, and the helpers those tests share. Header only: the programs' paths (ORVIK_COACH_BIN,
// ORVIK_TRAINER_BIN) are given to the end-to-end test programs alone.

#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace orvik_test {

struct SignalProgram {
    const char* name;
    const char* binary;
    std::vector<std::string> options;  // before the host and port
    const char* config_option;
    const char* killed_text;  // the killed line and its line end
    const char* init_reply;
    const char* time_over;
    const char* output_line;  // the one line for a standard output that cannot be written
    bool says_bye;
    const char* init;  // the init it sends with its options
};

inline const SignalProgram kSignalCoach = {
    "coach",
    ORVIK_COACH_BIN,
    {"-t", "Orcas"},
    "--coach-config",
    "Killed. Exiting...\n",
    "(init l ok)",
    "(hear 1 referee time_over)",
    "Orcas coach: ***ERROR*** standard output could not be written: ",
    true,
    "(init Orcas (version 13))"};
inline const SignalProgram kSignalTrainer = {
    "trainer",
    ORVIK_TRAINER_BIN,
    {"-t", "Blue"},
    "--trainer-config",
    "Killed. Exiting trainer...\n",
    "(init ok)",
    "(hear referee 1 time_over)",
    "trainer: ***ERROR*** standard output could not be written: ",
    false,
    "(init (version 13))"};
inline const SignalProgram* const kSignalPrograms[] = {&kSignalCoach, &kSignalTrainer};

// The program's command line against host and port, with the extra options at its end.
inline std::vector<std::string> commandLine(const SignalProgram& program, const std::string& host,
                                            int port, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {program.binary};
    args.insert(args.end(), program.options.begin(), program.options.end());
    args.insert(args.end(), {"--host", host, "--port", std::to_string(port)});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// ASAN_OPTIONS for a sanitizer build that loads another library first: its check of the load
// order would refuse to start. Nothing to the plain build.
inline std::string asanOptionsWithAPreload() {
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options ? options : "";
    if (!value.empty()) value += ":";
    return value + "verify_asan_link_order=0";
}

// The command line that runs argv with the library loaded first (LD_PRELOAD), through env: env
// runs the program in its own place, so a signal to the child goes to the program itself.
inline std::vector<std::string> withPreload(const char* library,
                                            const std::vector<std::string>& argv) {
    std::vector<std::string> args = {"/usr/bin/env", std::string("LD_PRELOAD=") + library,
                                     "ASAN_OPTIONS=" + asanOptionsWithAPreload()};
    args.insert(args.end(), argv.begin(), argv.end());
    return args;
}

// The number of the system call the process sleeps in; -1 while it runs, or when unknown.
inline long blockedSyscall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    if (!(in >> first) || first.empty() || first.find_first_not_of("0123456789") != first.npos) {
        return -1;
    }
    return std::stol(first);
}

// Waits until the process sleeps in the system call (and has stayed in it for a moment).
inline bool waitUntilBlockedIn(pid_t pid, long syscall_number, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        seen = blockedSyscall(pid) == syscall_number ? seen + 1 : 0;
        if (seen == 5) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace orvik_test

#endif
