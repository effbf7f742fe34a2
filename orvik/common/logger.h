#ifndef ORVIK_COMMON_LOGGER_H
#define ORVIK_COMMON_LOGGER_H

#include <atomic>
#include <cstddef>
#include <string>

#include "orvik/game_time.h"

namespace orvik {

//! Level-filtered debug log: one line per record, collected in memory and written in blocks.
//!
//! The records wait in one buffer of BUFFER_SIZE bytes, shared by every Logger and holding the
//! records of the one that added last, until a text record passes FLUSH_THRESHOLD, the buffer
//! has no room for the next record, flush is called or the logger goes. The event loop calls
//! dlog.flush() once per wake-up handled, so a death of any kind loses at most the step under
//! way of dlog; another Logger is written per step only when its owner calls flush. Every
//! byte has its place in the file from the moment it is buffered, and every write is made at
//! that place (pwrite), so writing the same bytes twice changes nothing: that lets
//! writeHeldRecords keep the records from a signal handler at any instant.
//!
//! Outside text in a record (the formatted text of a text record, the text of a message record,
//! a step block's message) is escaped as a terminal line shows it (printable_text.h), so one
//! record is one line. A write that fails or falls short cuts the file back to its last whole
//! record, says so in one line on standard error (the path and the system's reason) and stops
//! the logging: later records are dropped and nothing more is written, but the file stays open,
//! and locked, until the logger is closed (destroyed or opened again), so that no other program
//! takes the log over while this one runs.
class Logger {
  public:
    //! The record buffer's size; a record longer than it goes straight to the file.
    static const std::size_t BUFFER_SIZE = 32768;
    //! A text record that leaves more than this many characters buffered writes them out.
    static const std::size_t FLUSH_THRESHOLD = 24576;

  private:
    const GameTime* M_current_time;  //!< owned by the agent
    int M_flags;
    std::string M_path;         // the open file's, for the line of a failed write
    std::string M_line_prefix;  // put before each line printed
    int M_stopped_fd;           // the file after a failed write, kept for its lock; -1: none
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

    //! The text put before each line the logger prints (a failed write, a lock it could not
    //! take), such as the program's name; empty by default.
    void setLinePrefix(const std::string& prefix) { M_line_prefix = prefix; }

    //! Opens the regular file for writing, or creates it with mode 0644, and empties it once it
    //! holds the file's lock (flock), which it keeps while the file is open: a log that another
    //! running program (or Logger) is writing is never written over. A symbolic link at the
    //! path is not followed, and a file with another name (a hard link) is not taken. True when
    //! the file is open; on false none is, and *reason (when given) says why: the system's
    //! reason (strerror), "not a regular file", "a file with more than one name (a hard link)"
    //! or "another running program is writing it". A lock that fails for any other cause than
    //! another holder (a file system without locks) leaves the file written without it, with
    //! one warning line on standard error; nothing else is printed.
    bool open(const std::string& filepath, std::string* reason = nullptr);
    //! True while a file is open and logged to: false after a failed write as well.
    bool isOpen() const { return M_fd.load(std::memory_order_relaxed) >= 0; }

    //! Empties the record buffer without writing it.
    void clear();
    //! Writes out the record buffer and empties it, when it holds this logger's records
    //! (another logger's stay for it).
    void flush();

    //! Writes the records held in the buffer (and a step block on its way) into the file of the
    //! logger whose they are, each at its place there, and leaves the buffer as it is: a later
    //! flush writes the same bytes to the same place. For an end that cannot wait: only pwrite
    //! and, when a write falls short, ftruncate back to the last whole record (ftruncate is on
    //! the POSIX list of async-signal-safe calls, pwrite is not: on Linux it is a plain system
    //! call that takes no lock, see exit_signals.h); a failure is otherwise ignored, nothing is
    //! printed. At any instant it keeps every record but the one being added. Nothing without
    //! an open file, nothing after a failed write.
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
    //! The text as a record holds it (printable): itself when no byte needs escaping, else its
    //! escaped copy in store.
    static Piece printablePiece(const char* text, std::size_t size, std::string& store);
    //! Makes the buffer this logger's: the records of the one that held it go to its file first.
    void takeBuffer();
    //! Buffers one record made of the pieces (flushing first when it does not fit).
    void addRecord(const Piece* pieces, int count);
    //! Writes size bytes of whole records at their place at; true when all went out. Otherwise
    //! cuts the file back to its last whole record (the last line end written when by_line,
    //! else at), says so and stops the logging.
    bool writeOut(const char* data, std::size_t size, long long at, bool by_line);
    //! Drops the records held for the file and writes nothing more to it; the file stays open
    //! (and locked) until closeFile.
    void stopLogging();
    //! Closes the file (a stopped one too) and drops the records held for it.
    void closeFile();
};

//! The one process-wide debug log.
extern Logger dlog;

}  // namespace orvik

#endif
