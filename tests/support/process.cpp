/*
 * Runs a test's child program with fork and execv and captures its output through two pipes, which
 * a reader thread drains into a result shared under a mutex. running(), wait() and the destructor
 * reap the child through finish(). wait() also joins the reader, so the output it returns is
 * complete. start refuses once M_pid is set, so each object starts at most one child.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace orvik_test {

ChildProcess::~ChildProcess() {
    if (M_pid > 0 && !M_reaped) {
        // A zero timeout's deadline has already passed, so a child still running is killed with
        // SIGKILL and reaped at once.
        wait(0);
    }
    if (M_reader.joinable()) M_reader.join();
}

void resetSignalActions() {
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current;
        // A signal that cannot be asked about (the thread library's) is nobody's to reset.
        if (::sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

bool ChildProcess::start(const std::vector<std::string>& argv) { return start(argv, Streams()); }

bool ChildProcess::start(const std::vector<std::string>& argv, const Streams& streams) {
    if (argv.empty() || M_pid > 0) return false;

    std::vector<char*> args;
    // execv takes non-const char*, but it does not write the strings; argv lives until the exec.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int out_pipe[2];
    int err_pipe[2];
    // O_CLOEXEC keeps these pipe ends out of the started program, except the copies dup2 puts on 1
    // and 2, since dup2 clears the flag on the copy.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return false;
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return false;
    }

    const pid_t pid = ::fork();
    if (pid < 0) {
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) ::close(fd);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls here: the parent may run other threads.
        resetSignalActions();
        // null_fd itself has O_CLOEXEC, so only its copy on descriptor 0 survives the exec.
        const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (null_fd >= 0) ::dup2(null_fd, 0);
        // The captured pipe that the child does not get has no writer once it runs: its
        // reader ends at once.
        ::dup2(streams.out >= 0 ? streams.out : out_pipe[1], 1);
        ::dup2(streams.err >= 0 ? streams.err : err_pipe[1], 2);
        // Closing after the dup2 calls means a listed 1 or 2 stays closed even though a pipe was
        // put there first.
        for (const int fd : streams.closed) ::close(fd);
        ::execv(args[0], args.data());
        // Reached only when execv fails; _exit skips the atexit handlers and stdio buffers copied
        // from the parent, and 127 is the status.
        static const char msg[] = "exec failed\n";
        ssize_t ignored = ::write(2, msg, sizeof(msg) - 1);
        (void)ignored;
        ::_exit(127);
    }

    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    M_pid = pid;
    M_reaped = false;
    M_result = ProcessResult();
    M_result.started = true;
    // The write ends were closed just before, so each read end sees end of file once every process
    // holding a write end is gone.
    M_reader = std::thread(&ChildProcess::readOutput, this, out_pipe[0], err_pipe[0]);
    return true;
}

void ChildProcess::readOutput(int out_fd, int err_fd) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_count = 2;
    char buf[4096];
    while (open_count > 0) {
        // A 100 ms timeout or an interrupted poll just polls again; the loop ends only when both
        // streams have ended.
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof(buf));
            // A read of 0 (end of file) or -1 (error) closes that stream; a stream the child got
            // through Streams has no writer after the exec, so it closes almost at once.
            if (n > 0) {
                std::lock_guard<std::mutex> lock(M_mutex);
                (i == 0 ? M_result.out : M_result.err).append(buf, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

void ChildProcess::finish(int status) {
    // M_reaped is touched only by the waiting thread, so it sits outside the lock; the result
    // fields are shared with the reader.
    M_reaped = true;
    std::lock_guard<std::mutex> lock(M_mutex);
    // A status holds either an exit code or a signal: a child killed by SIGKILL keeps exit_status
    // -1 and gets term_signal SIGKILL.
    if (WIFEXITED(status)) M_result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) M_result.term_signal = WTERMSIG(status);
}

bool ChildProcess::running() {
    if (M_pid <= 0 || M_reaped) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, so only a return of its pid reaps it.
    if (::waitpid(M_pid, &status, WNOHANG) == M_pid) {
        finish(status);
        return false;
    }
    return true;
}

bool ChildProcess::signal(int sig) {
    if (!running()) return false;
    return ::kill(M_pid, sig) == 0;
}

ProcessResult ChildProcess::wait(int timeout_ms) {
    if (M_pid <= 0) return ProcessResult();
    // With timeout_ms 5000 the loop checks every 5 ms for up to 5 s, then sends SIGKILL; the
    // blocking waitpid that follows ends because SIGKILL cannot be caught.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(M_pid, SIGKILL);
            int status = 0;
            ::waitpid(M_pid, &status, 0);
            finish(status);
            std::lock_guard<std::mutex> lock(M_mutex);
            M_result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Joining after the reap makes the result hold all output up to the pipes' close; a later call
    // finds the reader joined and M_reaped set, and returns the same result.
    if (M_reader.joinable()) M_reader.join();
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_result;
}

std::string ChildProcess::currentOut() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_result.out;
}

std::string ChildProcess::currentErr() const {
    std::lock_guard<std::mutex> lock(M_mutex);
    return M_result.err;
}

ProcessResult runProcess(const std::vector<std::string>& argv, int timeout_ms) {
    ChildProcess child;
    if (!child.start(argv)) return ProcessResult();
    return child.wait(timeout_ms);
}

}  // namespace orvik_test
