#include "orvik/common/logger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "orvik/common/printable_text.h"

namespace orvik {

namespace {

static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<long long>::is_always_lock_free &&
                  std::atomic<std::size_t>::is_always_lock_free &&
                  std::atomic<const char*>::is_always_lock_free,
              "a signal handler reads the logger's state");

// Shared by every Logger: the record buffer, how much of it holds whole records, the
// text-record formatting area, and the logger whose records the buffer holds (null for none),
// into whose file a hard end writes them. Plain arrays, so that they outlive every destructor
// at the program's exit.
char g_records[Logger::BUFFER_SIZE];
std::atomic<std::size_t> g_size(0);
char g_buffer[2048];
std::atomic<Logger*> g_holder(nullptr);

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

// Writes all bytes at the offset, resuming after a signal; the bytes written. When fewer, *error
// is the system's reason (0 when a write took no byte). Async-signal-safe; errno is kept.
std::size_t writeAt(const int fd, const char* data, const std::size_t size, long long offset,
                    int* error) {
    const int saved_errno = errno;
    std::size_t done = 0;
    *error = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *error = n < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::size_t>(n);
        offset += n;
    }
    errno = saved_errno;
    return done;
}

// The length of the whole lines among the first done bytes of data. Async-signal-safe.
std::size_t wholeLines(const char* data, std::size_t done) {
    while (done > 0 && data[done - 1] != '\n') {
        --done;
    }
    return done;
}

// Cuts the file back to the offset (a record boundary). Async-signal-safe.
void cutBack(const int fd, const long long offset) {
    const int saved_errno = errno;
    if (::ftruncate(fd, static_cast<off_t>(offset)) != 0) {
        // Nothing more to do: the write already failed.
    }
    errno = saved_errno;
}

// Takes the file's lock unless another holder has it (false then). A lock that fails for any
// other cause (a file system without locks) is done without: true, *error the system's reason.
bool lockUnlessHeld(const int fd, int* error) {
    *error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    if (errno == EWOULDBLOCK) {
        return false;
    }
    *error = errno;
    return true;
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
      M_stopped_fd(-1),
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
    }
    closeFile();
}

void Logger::setLogFlag(const GameTime* current_time, int level, bool on) {
    M_current_time = current_time;
    if (on) {
        M_flags |= level;
    } else {
        M_flags &= ~level;
    }
}

bool Logger::open(const std::string& filepath, std::string* reason) {
    if (isOpen()) {
        // Pending records belong to the file they were collected for.
        flush();
    }
    closeFile();
    const char* why = nullptr;
    int lock_error = 0;
    // A symbolic link in the last place is refused, so a planted link cannot redirect the log;
    // a new file gets mode 0644 (less the umask). Only a regular file is taken: O_NONBLOCK keeps
    // a FIFO without a reader from stopping the program. Not truncated before the lock is held.
    const int fd =
        ::open(filepath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st;
    if (fd < 0) {
        why = std::strerror(errno);
    } else if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
    } else if (st.st_nlink > 1) {
        // Emptying it would empty the file of its other name.
        why = "a file with more than one name (a hard link)";
    } else if (!lockUnlessHeld(fd, &lock_error)) {
        why = "another running program is writing it";
    } else if (::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
    }
    if (why) {
        if (fd >= 0) {
            ::close(fd);
        }
        if (reason) {
            *reason = why;
        }
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    M_path = filepath;
    M_records_at.store(0);
    M_block_size.store(0);
    M_fd.store(fd);
    if (lock_error != 0) {
        const std::string line = M_line_prefix + "***WARNING*** Failed to lock debug log [" +
                                 printable(M_path) + "]: " + std::strerror(lock_error) +
                                 "; logging without the lock\n";
        std::cerr.write(line.data(), static_cast<std::streamsize>(line.size())) << std::flush;
    }
    return true;
}

void Logger::stopLogging() {
    // The hard end lets go of the file first; what it held for the file goes.
    Logger* self = this;
    if (g_holder.compare_exchange_strong(self, nullptr)) {
        g_size.store(0);
    }
    const int fd = M_fd.exchange(-1);
    if (fd >= 0) {
        M_stopped_fd = fd;
    }
}

void Logger::closeFile() {
    stopLogging();
    if (M_stopped_fd >= 0) {
        ::close(M_stopped_fd);  // lets go of the lock
        M_stopped_fd = -1;
    }
}

void Logger::clear() { g_size.store(0); }

void Logger::takeBuffer() {
    Logger* const holder = g_holder.load(std::memory_order_relaxed);
    if (holder == this) {
        return;
    }
    if (holder) {
        holder->flush();
    }
    // Empty now; a hard end between the two finds nothing to write.
    g_size.store(0);
    g_holder.store(this);
}

bool Logger::writeOut(const char* data, const std::size_t size, const long long at,
                      const bool by_line) {
    const int fd = M_fd.load();
    int error = 0;
    const std::size_t done = writeAt(fd, data, size, at, &error);
    if (done == size) {
        return true;
    }
    cutBack(fd, at + static_cast<long long>(by_line ? wholeLines(data, done) : 0));
    // One write of the whole line.
    const std::string line =
        M_line_prefix + "***ERROR*** Failed to write debug log [" + printable(M_path) +
        "]: " + (error != 0 ? std::strerror(error) : "no byte written") + "; logging stops\n";
    stopLogging();
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size())) << std::flush;
    return false;
}

void Logger::flush() {
    if (g_holder.load() != this) {
        return;
    }
    const std::size_t size = g_size.load();
    if (size == 0 || !writeOut(g_records, size, M_records_at.load(), true)) {
        return;
    }
    // Emptied before the offset moves on: a hard end in between finds nothing to write.
    g_size.store(0);
    M_records_at.fetch_add(static_cast<long long>(size));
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
    int error = 0;
    // A block whose place the records do not yet leave free is the one being added.
    if (block_size > 0 && block_at + static_cast<long long>(block_size) <= records_at) {
        if (writeAt(fd, holder->M_block.load(), block_size, block_at, &error) != block_size) {
            // Records behind a block cut short would leave a gap.
            cutBack(fd, block_at);
            return;
        }
    }
    const std::size_t size = g_size.load();
    const std::size_t done = writeAt(fd, g_records, size, records_at, &error);
    if (done != size) {
        cutBack(fd, records_at + static_cast<long long>(wholeLines(g_records, done)));
    }
}

bool Logger::isEnabled(int level) const {
    return (level & M_flags) != 0 && M_current_time != nullptr && isOpen();
}

Logger::Piece Logger::printablePiece(const char* text, const std::size_t size, std::string& store) {
    for (std::size_t i = 0; i < size; ++i) {
        if (isEscapedByte(text[i])) {
            store.resize(4 * size);
            store.resize(writePrintable(text, size, &store[0]));
            return {store.data(), store.size()};
        }
    }
    return {text, size};
}

void Logger::addRecord(const Piece* pieces, const int count) {
    takeBuffer();
    std::size_t total = 0;
    for (int i = 0; i < count; ++i) {
        total += pieces[i].size;
    }
    if (g_size.load(std::memory_order_relaxed) + total > BUFFER_SIZE) {
        flush();
        if (!isOpen()) {
            return;  // the write failed: logging has stopped
        }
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
        if (writeOut(record.data(), record.size(), M_records_at.load(), false)) {
            M_records_at.fetch_add(static_cast<long long>(record.size()));
        }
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
    std::string escaped;
    const Piece pieces[] = {
        {head, head_size}, printablePiece(g_buffer, std::strlen(g_buffer), escaped), {"\n", 1}};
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
    std::string escaped;
    const Piece pieces[] = {{head, head_size},
                            {"(c ", color ? std::size_t(3) : 0},
                            {color, color_size},
                            {") ", color ? std::size_t(2) : 0},
                            printablePiece(msg, msg ? std::strlen(msg) : 0, escaped),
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
    if (!isOpen()) {
        return;
    }
    takeBuffer();
    char head[64];
    const std::size_t head_size =
        printedSize(std::snprintf(head, sizeof(head), "%%%% step %ld\n", cycle), sizeof(head));
    std::string block(head, head_size);
    block += "%% debug [";
    std::string escaped;
    const Piece text = printablePiece(message.data(), message.size(), escaped);
    block.append(text.data, text.size);
    block += "]\n";

    // The block takes the place of the buffered records, which move on behind it. A hard end
    // before the records have moved loses only the block; after it writes both.
    const long long at = M_records_at.load();
    M_block.store(block.data());
    M_block_at.store(at);
    M_block_size.store(block.size());
    M_records_at.store(at + static_cast<long long>(block.size()));
    writeOut(block.data(), block.size(), at, false);
    M_block_size.store(0);
}

}  // namespace orvik
