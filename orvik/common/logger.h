#ifndef ORVIK_COMMON_LOGGER_H
#define ORVIK_COMMON_LOGGER_H

#include <atomic>
#include <cstddef>
#include <string>

#include "orvik/game_time.h"

namespace orvik {

//! Level-filtered debug log: one line per record, collected in memory and written in blocks.
//!
//! The records wait in one buffer of BUFFER_SIZE bytes, shared by every Logger, until a text
//! record passes FLUSH_THRESHOLD, the buffer has no room for the next record, flush is called
//! or the logger goes. Every byte has its place in the file from the moment it is buffered, and
//! every write is made at that place (pwrite), so writing the same bytes twice changes nothing:
//! that lets writeHeldRecords keep the records from a signal handler at any instant.
class Logger {
  public:
    //! The record buffer's size; a record longer than it goes straight to the file.
    static const std::size_t BUFFER_SIZE = 32768;
    //! A text record that leaves more than this many characters buffered writes them out.
    static const std::size_t FLUSH_THRESHOLD = 24576;

  private:
    const GameTime* M_current_time;  //!< owned by the agent
    int M_flags;
    // Read by writeHeldRecords from a signal handler, so each change is one atomic store.
    std::atomic<int> M_fd;                // the log file, -1 while none is open
    std::atomic<long long> M_records_at;  // the file offset of the buffer's first byte
    // A step block of printDebugClientMessage on its way to the file, ahead of the records.
    std::atomic<const char*> M_block;
    std::atomic<long long> M_block_at;
    std::atomic<std::size_t> M_block_size;  // 0: none

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

  public:
    Logger();
    ~Logger();

    //! Stores the time pointer and sets (on) or clears (!on) the level bits.
    void setLogFlag(const GameTime* current_time, int level, bool on);

    //! Opens the regular file for writing, truncating it, or creates it with mode 0644; a
    //! symbolic link at the path is not followed. On failure no file is open.
    void open(const std::string& filepath);
    bool isOpen() const { return M_fd.load(std::memory_order_relaxed) >= 0; }

    //! Empties the record buffer without writing it.
    void clear();
    //! Writes out the record buffer and empties it.
    void flush();

    //! Writes the records held in the buffer (and a step block on its way) into the file of the
    //! logger that opened one last, each at its place there, and leaves the buffer as it is: a
    //! later flush writes the same bytes to the same place. For an end that cannot wait: only
    //! pwrite, so it is async-signal-safe, and at any instant it keeps every record but the one
    //! being added. Nothing without an open file.
    static void writeHeldRecords();

    void addText(int level, const char* msg, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

    void addPoint(int level, const double& x, const double& y, const char* color = nullptr);
    void addPoint(int level, const double& x, const double& y, char r, char g, char b);

    void addLine(int level, const double& x1, const double& y1, const double& x2, const double& y2,
                 const char* color = nullptr);
    void addLine(int level, const double& x1, const double& y1, const double& x2, const double& y2,
                 char r, char g, char b);

    //! The four numbers are written in the order given (for example a corner and the extents).
    void addRect(int level, const double& left, const double& top, const double& length,
                 const double& width, const char* color = nullptr);
    void addRect(int level, const double& left, const double& top, const double& length,
                 const double& width, char r, char g, char b);

    void addTriangle(int level, const double& x1, const double& y1, const double& x2,
                     const double& y2, const double& x3, const double& y3,
                     const char* color = nullptr);
    void addTriangle(int level, const double& x1, const double& y1, const double& x2,
                     const double& y2, const double& x3, const double& y3, char r, char g, char b);

    void addCircle(int level, const double& x, const double& y, const double& radius,
                   const char* color = nullptr);
    void addCircle(int level, const double& x, const double& y, const double& radius, char r,
                   char g, char b);

    void addMessage(int level, const double& x, const double& y, const char* msg,
                    const char* color = nullptr);
    void addMessage(int level, const double& x, const double& y, const char* msg, char r, char g,
                    char b);

    //! Writes a step block straight to the file, ahead of any buffered records.
    void printDebugClientMessage(const long& cycle, const std::string& message);

  private:
    struct Piece {
        const char* data;
        std::size_t size;
    };

    bool isEnabled(int level) const;
    //! Buffers one record made of the pieces (flushing first when it does not fit).
    void addRecord(const Piece* pieces, int count);
    void closeFile();
};

//! The one process-wide debug log.
extern Logger dlog;

}  // namespace orvik

#endif
