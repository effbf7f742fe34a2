#include "support/real_server.h"

#include <dirent.h>
#include <limits.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace orvik_test {

namespace {

using Clock = std::chrono::steady_clock;

// Tries at ports of its own before start() gives up.
constexpr int kStartTries = 5;

const char* const kLogName = "rcssserver";

// Three distinct UDP ports free on every address: bound together, then released for the server.
bool freePorts(int ports[3]) {
    int fds[3] = {-1, -1, -1};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
        fds[i] = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr;
        std::memset(&addr, 0, sizeof(addr));
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        socklen_t len = sizeof(addr);
        ok = fds[i] >= 0 && ::bind(fds[i], reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
             ::getsockname(fds[i], reinterpret_cast<sockaddr*>(&addr), &len) == 0;
        if (ok) ports[i] = ntohs(addr.sin_port);
    }
    for (int fd : fds) {
        if (fd >= 0) ::close(fd);
    }
    return ok;
}

// The inodes of the UDP sockets bound to port, from the kernel's IPv4 and IPv6 tables.
std::set<unsigned long> udpInodes(int port) {
    std::set<unsigned long> inodes;
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid
            // timeout inode ...", the local address as HEXADDR:HEXPORT.
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            unsigned long inode = 0;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >>
                  uid >> timeout >> inode)) {
                continue;
            }
            const std::size_t colon = local.rfind(':');
            if (colon == std::string::npos) continue;
            if (std::strtol(local.c_str() + colon + 1, nullptr, 16) == port) inodes.insert(inode);
        }
    }
    return inodes;
}

// The inodes of the sockets that process pid holds open.
std::set<unsigned long> socketInodes(pid_t pid) {
    std::set<unsigned long> inodes;
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return inodes;
    while (const dirent* entry = ::readdir(d)) {
        char target[64];
        const std::string path = dir + "/" + entry->d_name;
        const ssize_t n = ::readlink(path.c_str(), target, sizeof(target) - 1);
        if (n <= 0) continue;
        target[n] = '\0';
        unsigned long inode = 0;
        if (std::sscanf(target, "socket:[%lu]", &inode) == 1) inodes.insert(inode);
    }
    ::closedir(d);
    return inodes;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// The end of text, at most size bytes, for a failure message.
std::string tail(const std::string& text, std::size_t size) {
    return text.size() <= size ? text : "..." + text.substr(text.size() - size);
}

}  // namespace

std::string realServerProgram() {
    const char* value = std::getenv("RCSSSERVER");
    if (!value || !*value) return std::string();
    std::string program = value;
    // A path (not a bare name for the search path) must stay valid in the server's own folder.
    char resolved[PATH_MAX];
    if (program.find('/') != std::string::npos && ::realpath(program.c_str(), resolved)) {
        program = resolved;
    }
    return program;
}

RealServer::RealServer(std::string program) : M_program(std::move(program)) {}

RealServer::~RealServer() {
    // Before the folder goes: the server writes its logs there until it ends.
    stop();
}

bool RealServer::start(const std::vector<std::string>& options) {
    if (M_process) {
        M_error = "already started";
        return false;
    }
    M_scratch.reset(new TemporaryFolder("orvik_real_server_"));
    if (M_scratch->path().empty()) {
        M_error = "cannot make a scratch folder";
        return false;
    }
    for (int attempt = 0; attempt < kStartTries; ++attempt) {
        bool ports_taken = false;
        if (startOnce(options, &ports_taken)) return true;
        if (!ports_taken) return false;
    }
    return false;
}

bool RealServer::startOnce(const std::vector<std::string>& options, bool* ports_taken) {
    int ports[3];
    if (!freePorts(ports)) {
        M_error = std::string("no free UDP ports: ") + std::strerror(errno);
        return false;
    }
    M_port = ports[0];
    M_coach_port = ports[1];
    M_olcoach_port = ports[2];

    const std::string s = "server::";
    std::vector<std::string> argv = {
        // env runs the server in its folder with HOME there, under the same process id, and
        // stdbuf gives its output line by line: on a pipe the server would hold its lines back.
        "/usr/bin/env", "-C", folder(), "HOME=" + folder(), "stdbuf", "-oL", M_program,
        s + "port=" + std::to_string(M_port), s + "coach_port=" + std::to_string(M_coach_port),
        s + "olcoach_port=" + std::to_string(M_olcoach_port),
        // A short match that runs in real time and kicks off and ends by itself.
        s + "synch_mode=false", s + "auto_mode=true", s + "half_time=" + std::to_string(kHalfTime),
        s + "nr_normal_halfs=1", s + "nr_extra_halfs=0", s + "penalty_shoot_outs=false",
        s + "kick_off_wait=" + std::to_string(kKickOffWait),
        s + "game_over_wait=" + std::to_string(kGameOverWait),
        // The text log with every command the clients sent, the game log as plain text.
        s + "text_logging=true", s + "record_messages=true", s + "text_log_dir=" + folder(),
        s + "text_log_fixed=true", s + "text_log_fixed_name=" + kLogName,
        s + "text_log_dated=false", s + "text_log_compression=0", s + "game_logging=true",
        s + "game_log_dir=" + folder(), s + "game_log_fixed=true",
        s + "game_log_fixed_name=" + kLogName, s + "game_log_dated=false",
        s + "game_log_compression=0", s + "game_log_version=5", s + "keepaway_logging=false"};
    argv.insert(argv.end(), options.begin(), options.end());

    M_process.reset(new ChildProcess);
    if (!M_process->start(argv)) {
        M_error = "cannot start " + M_program;
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kEventWait);
    while (Clock::now() < deadline) {
        if (!M_process->running()) {
            const ProcessResult r = M_process->wait(0);
            *ports_taken = r.err.find("Address already in use") != std::string::npos;
            M_error = M_program + " ended before it listened (status " +
                      std::to_string(r.exit_status) + "): " + tail(r.out + r.err, 2000);
            return false;
        }
        if (listening()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    M_error = M_program + " did not listen on its ports within " + std::to_string(kEventWait) +
              " ms: " + describe();
    stop();
    return false;
}

bool RealServer::listening() const {
    const std::set<unsigned long> held = socketInodes(M_process->pid());
    for (int port : {M_port, M_coach_port, M_olcoach_port}) {
        bool found = false;
        for (unsigned long inode : udpInodes(port)) found = found || held.count(inode) > 0;
        if (!found) return false;
    }
    return true;
}

ProcessResult RealServer::wait(int timeout_ms) {
    return M_process ? M_process->wait(timeout_ms) : ProcessResult();
}

void RealServer::stop() {
    if (!M_process) return;
    // On SIGINT the server saves its results and logs and exits; SIGKILL at the deadline.
    M_process->signal(SIGINT);
    M_process->wait(kEventWait);
}

std::string RealServer::output() const {
    return M_process ? M_process->currentOut() : std::string();
}

std::string RealServer::textLog() const {
    return M_scratch ? readWhole(M_scratch->file(kLogName + std::string(".rcl"))) : std::string();
}

std::string RealServer::gameLog() const {
    return M_scratch ? readWhole(M_scratch->file(kLogName + std::string(".rcg"))) : std::string();
}

std::string RealServer::describe() const {
    std::ostringstream os;
    os << "server " << M_program << " in " << folder() << ", ports " << M_port << " (players) "
       << M_coach_port << " (trainer) " << M_olcoach_port << " (online coaches)";
    if (M_process) {
        os << "\n--- its output\n"
           << tail(M_process->currentOut(), 3000) << tail(M_process->currentErr(), 2000);
    }
    os << "\n--- its text log\n" << tail(textLog(), 6000);
    return os.str();
}

}  // namespace orvik_test
