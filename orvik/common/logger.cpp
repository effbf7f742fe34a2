#include "orvik/common/logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace orvik {

namespace {

static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<long long>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "a signal handler reads the logger's state");

// Shared by every Logger: the record buffer, how much of it holds whole records, the
// text-record formatting area, and the logger whose file the buffer is kept in at a hard end.
// Plain arrays, so that they outlive every destructor at the program's exit.
char g_records[Logger::BUFFER_SIZE];
std::atomic<std::size_t> g_size(0);
char g_buffer[2048];
std::atomic<const Logger*> g_holder(nullptr);

// Heads are printed with a bounded print: an invalidated coordinate alone has
// hundreds of digits, and the numeric part is cut at the buffer's size.
constexpr std::size_t DRAW_HEAD_SIZE = 128;
constexpr std::size_t TEXT_HEAD_SIZE = 32;

// The length snprintf gave into a buffer of size bytes (a cut text included).
std::size_t printedSize(const int result, const std::size_t size) {
    if (result < 0) {
        return 0;
    }
    return static_cast<std::size_t>(result) < size ? static_cast<std::size_t>(result) : size - 1;
}

// Writes all bytes at the offset, resuming after a signal; the bytes written. Async-signal-safe.
std::size_t writeAt(const int fd, const char* data, const std::size_t size, long long offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
        offset += n;
    }
    return done;
}

// "#rrggbb" of three components taken as unsigned bytes.
struct ColorText {
    char text[8];
    ColorText(char r, char g, char b) {
        std::snprintf(text, sizeof(text), "#%02x%02x%02x", static_cast<unsigned char>(r),
                      static_cast<unsigned char>(g), static_cast<unsigned char>(b));
    }
};

}  // namespace

Logger dlog;

Logger::Logger()
    : M_current_time(nullptr),
      M_flags(0),
      M_fd(-1),
      M_records_at(0),
      M_block(nullptr),
      M_block_at(0),
      M_block_size(0) {
    g_buffer[0] = '\0';
}

Logger::~Logger() {
    if (isOpen()) {
        flush();
        closeFile();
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
    if (isOpen()) {
        // Pending records belong to the file they were collected for.
        flush();
        closeFile();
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
    M_records_at.store(0);
    M_block_size.store(0);
    M_fd.store(fd);
    g_holder.store(this);
}

void Logger::closeFile() {
    // The hard end lets go of the file before it closes.
    const Logger* self = this;
    g_holder.compare_exchange_strong(self, nullptr);
    const int fd = M_fd.exchange(-1);
    if (fd >= 0) {
        ::close(fd);
    }
}

void Logger::clear() { g_size.store(0); }

void Logger::flush() {
    const std::size_t size = g_size.load();
    const int fd = M_fd.load();
    std::size_t written = 0;
    if (fd >= 0 && size > 0) {
        written = writeAt(fd, g_records, size, M_records_at.load());
    }
    // Emptied before the offset moves on: a hard end in between finds nothing to write.
    g_size.store(0);
    if (written > 0) {
        M_records_at.fetch_add(static_cast<long long>(written));
    }
}

void Logger::writeHeldRecords() {
    const Logger* const holder = g_holder.load();
    if (!holder) {
        return;
    }
    const int fd = holder->M_fd.load();
    if (fd < 0) {
        return;
    }
    const long long records_at = holder->M_records_at.load();
    const std::size_t block_size = holder->M_block_size.load();
    const long long block_at = holder->M_block_at.load();
    // A block whose place the records do not yet leave free is the one being added.
    if (block_size > 0 && block_at + static_cast<long long>(block_size) <= records_at) {
        writeAt(fd, holder->M_block.load(), block_size, block_at);
    }
    writeAt(fd, g_records, g_size.load(), records_at);
}

bool Logger::isEnabled(int level) const {
    return (level & M_flags) != 0 && M_current_time != nullptr && isOpen();
}

void Logger::addRecord(const Piece* pieces, const int count) {
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += pieces[i].size;
    }
    if (g_size.load(std::memory_order_relaxed) + total > BUFFER_SIZE) {
        flush();
    }
    if (total > BUFFER_SIZE) {
        // Longer than the buffer (a long message text): joined and written at its place.
        std::string record;
        record.reserve(total);
        for (int i = 0; i < count; ++i) {
            if (pieces[i].size > 0) {
                record.append(pieces[i].data, pieces[i].size);
            }
        }
        const int fd = M_fd.load();
        const std::size_t written = writeAt(fd, record.data(), record.size(), M_records_at.load());
        M_records_at.fetch_add(static_cast<long long>(written));
        return;
    }
    const std::size_t size = g_size.load(std::memory_order_relaxed);
    char* out = g_records + size;
    for (int i = 0; i < count; ++i) {
        if (pieces[i].size > 0) {
            std::memcpy(out, pieces[i].data, pieces[i].size);
            out += pieces[i].size;
        }
    }
    // The record counts only once it is whole.
    g_size.store(size + total, std::memory_order_release);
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
    const std::size_t head_size =
        printedSize(std::snprintf(head, sizeof(head), "%ld %d T ", M_current_time->cycle(), level),
                    sizeof(head));
    const Piece pieces[] = {{head, head_size}, {g_buffer, std::strlen(g_buffer)}, {"\n", 1}};
    addRecord(pieces, 3);

    if (g_size.load(std::memory_order_relaxed) > FLUSH_THRESHOLD) {
        flush();
    }
}

#define ORVIK_LOG_DRAW(COLOR, FORMAT, ...)                                                         \
    do {                                                                                           \
        if (!isEnabled(level)) {                                                                   \
            return;                                                                                \
        }                                                                                          \
        char head[DRAW_HEAD_SIZE];                                                                 \
        const std::size_t head_size =                                                              \
            printedSize(std::snprintf(head, sizeof(head), FORMAT, M_current_time->cycle(), level,  \
                                      __VA_ARGS__),                                                \
                        sizeof(head));                                                             \
        const char* const color_text = (COLOR);                                                    \
        const Piece pieces[] = {                                                                   \
            {head, head_size}, {color_text, color_text ? std::strlen(color_text) : 0}, {"\n", 1}}; \
        addRecord(pieces, 3);                                                                      \
    } while (0)

void Logger::addPoint(int level, const double& x, const double& y, const char* color) {
    ORVIK_LOG_DRAW(color, "%ld %d p %.4f %.4f ", x, y);
}

void Logger::addPoint(int level, const double& x, const double& y, char r, char g, char b) {
    if (isEnabled(level)) {
        addPoint(level, x, y, ColorText(r, g, b).text);
    }
}

void Logger::addLine(int level, const double& x1, const double& y1, const double& x2,
                     const double& y2, const char* color) {
    ORVIK_LOG_DRAW(color, "%ld %d l %.4f %.4f %.4f %.4f ", x1, y1, x2, y2);
}

void Logger::addLine(int level, const double& x1, const double& y1, const double& x2,
                     const double& y2, char r, char g, char b) {
    if (isEnabled(level)) {
        addLine(level, x1, y1, x2, y2, ColorText(r, g, b).text);
    }
}

void Logger::addRect(int level, const double& left, const double& top, const double& length,
                     const double& width, const char* color) {
    ORVIK_LOG_DRAW(color, "%ld %d r %.4f %.4f %.4f %.4f ", left, top, length, width);
}

void Logger::addRect(int level, const double& left, const double& top, const double& length,
                     const double& width, char r, char g, char b) {
    if (isEnabled(level)) {
        addRect(level, left, top, length, width, ColorText(r, g, b).text);
    }
}

void Logger::addTriangle(int level, const double& x1, const double& y1, const double& x2,
                         const double& y2, const double& x3, const double& y3, const char* color) {
    ORVIK_LOG_DRAW(color, "%ld %d t %.4f %.4f %.4f %.4f %.4f %.4f ", x1, y1, x2, y2, x3, y3);
}

void Logger::addTriangle(int level, const double& x1, const double& y1, const double& x2,
                         const double& y2, const double& x3, const double& y3, char r, char g,
                         char b) {
    if (isEnabled(level)) {
        addTriangle(level, x1, y1, x2, y2, x3, y3, ColorText(r, g, b).text);
    }
}

void Logger::addCircle(int level, const double& x, const double& y, const double& radius,
                       const char* color) {
    ORVIK_LOG_DRAW(color, "%ld %d c %.4f %.4f %.4f ", x, y, radius);
}

void Logger::addCircle(int level, const double& x, const double& y, const double& radius, char r,
                       char g, char b) {
    if (isEnabled(level)) {
        addCircle(level, x, y, radius, ColorText(r, g, b).text);
    }
}

#undef ORVIK_LOG_DRAW

void Logger::addMessage(int level, const double& x, const double& y, const char* msg,
                        const char* color) {
    if (!isEnabled(level)) {
        return;
    }
    char head[DRAW_HEAD_SIZE];
    const std::size_t head_size =
        printedSize(std::snprintf(head, sizeof(head), "%ld %d m %.4f %.4f ",
                                  M_current_time->cycle(), level, x, y),
                    sizeof(head));
    const std::size_t color_size = color ? std::strlen(color) : 0;
    const Piece pieces[] = {{head, head_size},
                            {"(c ", color ? std::size_t(3) : 0},
                            {color, color_size},
                            {") ", color ? std::size_t(2) : 0},
                            {msg, msg ? std::strlen(msg) : 0},
                            {"\n", 1}};
    addRecord(pieces, 6);
}

void Logger::addMessage(int level, const double& x, const double& y, const char* msg, char r,
                        char g, char b) {
    if (isEnabled(level)) {
        addMessage(level, x, y, msg, ColorText(r, g, b).text);
    }
}

void Logger::printDebugClientMessage(const long& cycle, const std::string& message) {
    const int fd = M_fd.load();
    if (fd < 0) {
        return;
    }
    char head[64];
    const std::size_t head_size =
        printedSize(std::snprintf(head, sizeof(head), "%%%% step %ld\n", cycle), sizeof(head));
    std::string block(head, head_size);
    block += "%% debug [";
    block += message;
    block += "]\n";

    // The block takes the place of the buffered records, which move on behind it. A hard end
    // before the records have moved loses only the block; after it writes both.
    const long long at = M_records_at.load();
    M_block.store(block.data());
    M_block_at.store(at);
    M_block_size.store(block.size());
    M_records_at.store(at + static_cast<long long>(block.size()));
    writeAt(fd, block.data(), block.size(), at);
    M_block_size.store(0);
}

}  // namespace orvik
