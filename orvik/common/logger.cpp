#include "orvik/common/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>

namespace orvik {

namespace {

// Shared by every Logger: the record buffer and the text-record formatting area.
std::string g_str;
char g_buffer[2048];

constexpr std::string::size_type FLUSH_THRESHOLD = 24576;
constexpr std::string::size_type RESERVE_SIZE = 32768;

// Heads are printed with a bounded print: an invalidated coordinate alone has
// hundreds of digits, and the numeric part is cut at the buffer's size.
constexpr std::size_t DRAW_HEAD_SIZE = 128;
constexpr std::size_t TEXT_HEAD_SIZE = 32;

void appendColor(const char* color) {
    if (color) {
        g_str += color;
    }
}

void appendColor(char r, char g, char b) {
    char buf[8];
    std::snprintf(buf, sizeof(buf), "#%02x%02x%02x", static_cast<unsigned char>(r),
                  static_cast<unsigned char>(g), static_cast<unsigned char>(b));
    g_str += buf;
}

}  // namespace

Logger dlog;

Logger::Logger() : M_current_time(nullptr), M_file(nullptr), M_flags(0) {
    g_str.reserve(RESERVE_SIZE);
    g_buffer[0] = '\0';
}

Logger::~Logger() {
    if (M_file) {
        flush();
        std::fclose(M_file);
        M_file = nullptr;
    }
}

void Logger::setLogFlag(const GameTime* current_time, int level, bool on) {
    M_current_time = current_time;
    if (on) {
        M_flags |= level;
    } else {
        M_flags &= ~level;
    }
}

void Logger::open(const std::string& filepath) {
    if (M_file) {
        // Pending records belong to the file they were collected for.
        flush();
        std::fclose(M_file);
        M_file = nullptr;
    }
    // A symbolic link in the last place is refused, so a planted link cannot redirect the log;
    // a new file gets mode 0644 (less the umask). Only a regular file is taken: O_NONBLOCK keeps
    // a FIFO without a reader from stopping the program.
    const int fd = ::open(filepath.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    M_file = ::fdopen(fd, "w");
    if (!M_file) {
        ::close(fd);
    }
}

void Logger::clear() { g_str.clear(); }

void Logger::flush() {
    if (M_file && !g_str.empty()) {
        std::fwrite(g_str.data(), 1, g_str.size(), M_file);
        std::fflush(M_file);
    }
    g_str.clear();
}

bool Logger::isEnabled(int level) const {
    return M_file != nullptr && (level & M_flags) != 0 && M_current_time != nullptr;
}

void Logger::addText(int level, const char* msg, ...) {
    if (!isEnabled(level)) {
        return;
    }

    g_buffer[0] = '\0';
    if (msg) {
        va_list argp;
        va_start(argp, msg);
        std::vsnprintf(g_buffer, sizeof(g_buffer), msg, argp);
        va_end(argp);
    }

    char head[TEXT_HEAD_SIZE];
    std::snprintf(head, sizeof(head), "%ld %d T ", M_current_time->cycle(), level);
    g_str += head;
    g_str += g_buffer;
    g_str += '\n';

    if (g_str.size() > FLUSH_THRESHOLD) {
        flush();
    }
}

#define ORVIK_LOG_DRAW(COLOR_ARGS, FORMAT, ...)                                                 \
    do {                                                                                        \
        if (!isEnabled(level)) {                                                                \
            return;                                                                             \
        }                                                                                       \
        char head[DRAW_HEAD_SIZE];                                                              \
        std::snprintf(head, sizeof(head), FORMAT, M_current_time->cycle(), level, __VA_ARGS__); \
        g_str += head;                                                                          \
        appendColor COLOR_ARGS;                                                                 \
        g_str += '\n';                                                                          \
    } while (0)

void Logger::addPoint(int level, const double& x, const double& y, const char* color) {
    ORVIK_LOG_DRAW((color), "%ld %d p %.4f %.4f ", x, y);
}

void Logger::addPoint(int level, const double& x, const double& y, char r, char g, char b) {
    ORVIK_LOG_DRAW((r, g, b), "%ld %d p %.4f %.4f ", x, y);
}

void Logger::addLine(int level, const double& x1, const double& y1, const double& x2,
                     const double& y2, const char* color) {
    ORVIK_LOG_DRAW((color), "%ld %d l %.4f %.4f %.4f %.4f ", x1, y1, x2, y2);
}

void Logger::addLine(int level, const double& x1, const double& y1, const double& x2,
                     const double& y2, char r, char g, char b) {
    ORVIK_LOG_DRAW((r, g, b), "%ld %d l %.4f %.4f %.4f %.4f ", x1, y1, x2, y2);
}

void Logger::addRect(int level, const double& left, const double& top, const double& length,
                     const double& width, const char* color) {
    ORVIK_LOG_DRAW((color), "%ld %d r %.4f %.4f %.4f %.4f ", left, top, length, width);
}

void Logger::addRect(int level, const double& left, const double& top, const double& length,
                     const double& width, char r, char g, char b) {
    ORVIK_LOG_DRAW((r, g, b), "%ld %d r %.4f %.4f %.4f %.4f ", left, top, length, width);
}

void Logger::addTriangle(int level, const double& x1, const double& y1, const double& x2,
                         const double& y2, const double& x3, const double& y3, const char* color) {
    ORVIK_LOG_DRAW((color), "%ld %d t %.4f %.4f %.4f %.4f %.4f %.4f ", x1, y1, x2, y2, x3, y3);
}

void Logger::addTriangle(int level, const double& x1, const double& y1, const double& x2,
                         const double& y2, const double& x3, const double& y3, char r, char g,
                         char b) {
    ORVIK_LOG_DRAW((r, g, b), "%ld %d t %.4f %.4f %.4f %.4f %.4f %.4f ", x1, y1, x2, y2, x3, y3);
}

void Logger::addCircle(int level, const double& x, const double& y, const double& radius,
                       const char* color) {
    ORVIK_LOG_DRAW((color), "%ld %d c %.4f %.4f %.4f ", x, y, radius);
}

void Logger::addCircle(int level, const double& x, const double& y, const double& radius, char r,
                       char g, char b) {
    ORVIK_LOG_DRAW((r, g, b), "%ld %d c %.4f %.4f %.4f ", x, y, radius);
}

#undef ORVIK_LOG_DRAW

void Logger::addMessage(int level, const double& x, const double& y, const char* msg,
                        const char* color) {
    if (!isEnabled(level)) {
        return;
    }
    char head[DRAW_HEAD_SIZE];
    std::snprintf(head, sizeof(head), "%ld %d m %.4f %.4f ", M_current_time->cycle(), level, x, y);
    g_str += head;
    if (color) {
        g_str += "(c ";
        g_str += color;
        g_str += ") ";
    }
    if (msg) {
        g_str += msg;
    }
    g_str += '\n';
}

void Logger::addMessage(int level, const double& x, const double& y, const char* msg, char r,
                        char g, char b) {
    if (!isEnabled(level)) {
        return;
    }
    char head[DRAW_HEAD_SIZE];
    std::snprintf(head, sizeof(head), "%ld %d m %.4f %.4f ", M_current_time->cycle(), level, x, y);
    g_str += head;
    g_str += "(c ";
    appendColor(r, g, b);
    g_str += ") ";
    if (msg) {
        g_str += msg;
    }
    g_str += '\n';
}

void Logger::printDebugClientMessage(const long& cycle, const std::string& message) {
    if (!M_file) {
        return;
    }
    std::fprintf(M_file, "%%%% step %ld\n", cycle);
    std::fputs("%% debug [", M_file);
    std::fwrite(message.data(), 1, message.size(), M_file);
    std::fputs("]\n", M_file);
    std::fflush(M_file);
}

}  // namespace orvik
