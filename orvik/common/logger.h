#ifndef ORVIK_COMMON_LOGGER_H
#define ORVIK_COMMON_LOGGER_H

#include <cstdio>
#include <string>

#include "orvik/game_time.h"

namespace orvik {

//! Level-filtered debug log: one line per record, collected in memory and written in blocks.
class Logger {
  private:
    const GameTime* M_current_time;  //!< owned by the agent
    std::FILE* M_file;
    int M_flags;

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
    bool isOpen() const { return M_file != nullptr; }

    //! Empties the record buffer without writing it.
    void clear();
    //! Writes out the record buffer and empties it.
    void flush();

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
    bool isEnabled(int level) const;
};

//! The one process-wide debug log.
extern Logger dlog;

}  // namespace orvik

#endif
