#include "orvik/common/logger.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "orvik/geom/vector_2d.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/guards.h"

using orvik::GameTime;
using orvik::Logger;

namespace {

// What the pwrite of this test program does while armed (only the logger calls it here):
// before the next call, `during` runs once (as a signal handler would, in the middle of the
// write); a write that would reach past `room` bytes of the file takes only the bytes below it,
// and one at or past it fails with `error`, as a full disk or a file-size limit does.
struct PwriteFake {
    bool armed = false;
    long long room = std::numeric_limits<long long>::max();
    int error = ENOSPC;
    std::function<void()> during;

    void disarm() { *this = PwriteFake(); }
};

PwriteFake g_pwrite;

// Disarms the fake however a test ends.
struct PwriteFakeReset {
    ~PwriteFakeReset() { g_pwrite.disarm(); }
};

// While not 0, every flock of this test program (only the logger calls it here) fails with it.
int g_flock_error = 0;

struct FlockFakeReset {
    ~FlockFakeReset() { g_flock_error = 0; }
};

}  // namespace

// Takes the place of the C library's pwrite in this program (the library's logger calls it too).
extern "C" ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    static const Pwrite system_pwrite = reinterpret_cast<Pwrite>(::dlsym(RTLD_NEXT, "pwrite"));
    if (g_pwrite.armed) {
        if (g_pwrite.during) {
            const std::function<void()> during = g_pwrite.during;
            g_pwrite.during = nullptr;
            during();
        }
        if (offset >= g_pwrite.room) {
            errno = g_pwrite.error;
            return -1;
        }
        if (static_cast<long long>(offset + static_cast<off_t>(count)) > g_pwrite.room) {
            count = static_cast<size_t>(g_pwrite.room - offset);
        }
    }
    return system_pwrite(fd, buf, count, offset);
}

// Takes the place of the C library's flock in this program, as pwrite above.
extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const Flock system_flock = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    if (g_flock_error != 0) {
        errno = g_flock_error;
        return -1;
    }
    return system_flock(fd, operation);
}

namespace {

// The descriptor of this process that holds the file at the path; -1 for none.
int descriptorOf(const std::string& path) {
    struct stat file;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int found = -1;
    if (stat(path.c_str(), &file) == 0) {
        while (const dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            struct stat st;
            if (entry->d_name[0] != '.' && fd != dirfd(dir) && fstat(fd, &st) == 0 &&
                st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
                found = fd;
                break;
            }
        }
    }
    closedir(dir);
    return found;
}

class LoggerTest : public testing::Test {
  protected:
    void SetUp() override {
        char path[] = "/tmp/orvik_logger_XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        M_path = path;
        M_time.assign(12, 0);
    }
    void TearDown() override { std::remove(M_path.c_str()); }

    std::string contents() const { return orvik_test::readFile(M_path); }

    //! A logger with the file open, level bit 4 on and the time at cycle 12.
    void openWithLevel4(Logger& log) {
        log.open(M_path);
        log.setLogFlag(&M_time, 4, true);
    }

    std::string M_path;
    GameTime M_time;
};

}  // namespace

TEST_F(LoggerTest, NoFileDropsRecords) {
    {
        Logger log;
        log.setLogFlag(&M_time, 4, true);
        log.addText(4, "x=%d", 5);
        log.addPoint(4, 1.0, 2.0, "red");
        // Opening now writes nothing that was offered before.
        log.open(M_path);
        log.flush();
    }
    EXPECT_EQ(contents(), "");
}

TEST_F(LoggerTest, NoTimeDropsRecords) {
    {
        Logger log;
        log.open(M_path);
        log.setLogFlag(nullptr, 4, true);
        log.addText(4, "x=%d", 5);
        log.flush();
    }
    EXPECT_EQ(contents(), "");
}

TEST_F(LoggerTest, LevelFiltering) {
    Logger log;
    openWithLevel4(log);
    log.setLogFlag(&M_time, 0x10, true);
    log.addText(4, "x=%d", 5);
    log.addText(2, "dropped");
    log.addText(0x10, "sixteen");
    log.addText(-1, "all");
    log.addText(0x14, "either");
    log.setLogFlag(&M_time, 0x10, false);
    log.addText(0x10, "cleared");
    log.addText(0, "none");
    log.flush();
    EXPECT_EQ(contents(),
              "12 4 T x=5\n"
              "12 16 T sixteen\n"
              "12 -1 T all\n"
              "12 20 T either\n");
}

TEST_F(LoggerTest, TimeReadAtEachRecord) {
    Logger log;
    openWithLevel4(log);
    log.addText(4, "a");
    M_time.assign(13, 2);
    log.addText(4, "b");
    log.flush();
    EXPECT_EQ(contents(), "12 4 T a\n13 4 T b\n");
}

TEST_F(LoggerTest, DrawingRecordsByName) {
    Logger log;
    openWithLevel4(log);
    log.addPoint(4, 1.5, -2, "red");
    log.addPoint(4, 1.5, -2, nullptr);
    log.addLine(4, 0, 1, 2, 3, "blue");
    log.addRect(4, -52.5, -34, 105, 68, "white");
    log.addTriangle(4, 0, 0, 1, 0, 0, 1, "green");
    log.addCircle(4, 1, 2, 0.5, "#00ff00");
    log.addMessage(4, 3, 4, "hello", "black");
    log.addMessage(4, 3, 4, "plain", nullptr);
    log.addPoint(2, 9, 9, "dropped");
    log.flush();
    EXPECT_EQ(contents(),
              "12 4 p 1.5000 -2.0000 red\n"
              "12 4 p 1.5000 -2.0000 \n"
              "12 4 l 0.0000 1.0000 2.0000 3.0000 blue\n"
              "12 4 r -52.5000 -34.0000 105.0000 68.0000 white\n"
              "12 4 t 0.0000 0.0000 1.0000 0.0000 0.0000 1.0000 green\n"
              "12 4 c 1.0000 2.0000 0.5000 #00ff00\n"
              "12 4 m 3.0000 4.0000 (c black) hello\n"
              "12 4 m 3.0000 4.0000 plain\n");
}

TEST_F(LoggerTest, DrawingRecordsByComponents) {
    const char r = static_cast<char>(255), g = static_cast<char>(128), b = 0;
    Logger log;
    openWithLevel4(log);
    log.addMessage(4, 0, 0, "hi", r, g, b);
    log.addPoint(4, 1, 1, r, g, b);
    log.addLine(4, 0, 0, 1, 1, 0, 0, 0);
    log.addRect(4, 0, 0, 1, 1, 1, 2, 3);
    log.addTriangle(4, 0, 0, 1, 0, 0, 1, r, r, r);
    log.addCircle(4, 0, 0, 1, 16, 32, 64);
    log.flush();
    EXPECT_EQ(contents(),
              "12 4 m 0.0000 0.0000 (c #ff8000) hi\n"
              "12 4 p 1.0000 1.0000 #ff8000\n"
              "12 4 l 0.0000 0.0000 1.0000 1.0000 #000000\n"
              "12 4 r 0.0000 0.0000 1.0000 1.0000 #010203\n"
              "12 4 t 0.0000 0.0000 1.0000 0.0000 0.0000 1.0000 #ffffff\n"
              "12 4 c 0.0000 0.0000 1.0000 #102040\n");
}

TEST_F(LoggerTest, LongHeadsAreCut) {
    const double big = orvik::Vector2D::ERROR_VALUE;
    Logger log;
    openWithLevel4(log);
    log.addPoint(4, big, big, "red");
    log.addMessage(4, big, big, "text", "red");
    log.flush();
    const std::string out = contents();
    const std::string::size_type nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(out.substr(0, nl), out.substr(0, 127) + "red");
    EXPECT_EQ(out.compare(0, 9, "12 4 p 17"), 0);
    const std::string second = out.substr(nl + 1);
    EXPECT_EQ(second, second.substr(0, 127) + "(c red) text\n");
}

TEST_F(LoggerTest, TextIsCutAndNotReinterpreted) {
    Logger log;
    openWithLevel4(log);
    const std::string long_text(5000, 'a');
    log.addText(4, "%s", long_text.c_str());
    log.addText(4, "%s", "%d%n%s");
    log.addMessage(4, 0, 0, "%n%s%x", "%s");
    log.flush();
    EXPECT_EQ(contents(), "12 4 T " + std::string(2047, 'a') + "\n" +
                              "12 4 T %d%n%s\n"
                              "12 4 m 0.0000 0.0000 (c %s) %n%s%x\n");
}

TEST_F(LoggerTest, TextRecordFlushesPastThreshold) {
    Logger log;
    openWithLevel4(log);
    const std::string payload(92, 'x');  // 100 characters per line with "12 4 T " and '\n'
    std::string expected;
    int written = 0;
    while (expected.size() <= 24576) {
        EXPECT_EQ(contents(), "") << "flushed early after " << written << " records";
        log.addText(4, "%s", payload.c_str());
        expected += "12 4 T " + payload + "\n";
        ++written;
    }
    ASSERT_EQ(expected.size(), 24600u);
    EXPECT_EQ(contents(), expected);

    // The buffer was emptied: the next flush writes only what followed.
    log.addText(4, "next");
    log.flush();
    EXPECT_EQ(contents(), expected + "12 4 T next\n");
}

TEST_F(LoggerTest, DrawingRecordsDoNotFlush) {
    Logger log;
    openWithLevel4(log);
    for (int i = 0; i < 1000; ++i) {
        log.addPoint(4, i, i, "red");
    }
    EXPECT_EQ(contents(), "");
    log.flush();
    EXPECT_GT(contents().size(), 24576u);
}

TEST_F(LoggerTest, ClearDropsBuffer) {
    Logger log;
    openWithLevel4(log);
    log.addText(4, "gone");
    log.clear();
    log.addText(4, "kept");
    log.flush();
    EXPECT_EQ(contents(), "12 4 T kept\n");
}

TEST_F(LoggerTest, DebugClientMessageGoesStraightToFile) {
    Logger log;
    openWithLevel4(log);
    log.addText(4, "pending");
    log.printDebugClientMessage(7, "abc");
    EXPECT_EQ(contents(), "%% step 7\n%% debug [abc]\n");
    log.flush();
    EXPECT_EQ(contents(), "%% step 7\n%% debug [abc]\n12 4 T pending\n");
}

TEST_F(LoggerTest, DebugClientMessageNeedsFileOnly) {
    {
        Logger log;
        log.printDebugClientMessage(1, "nothing");  // no file: nothing happens
        log.open(M_path);
        log.printDebugClientMessage(2, "%s");  // no level or time needed
    }
    EXPECT_EQ(contents(), "%% step 2\n%% debug [%s]\n");
}

TEST_F(LoggerTest, DestructionFlushesAndCloses) {
    {
        Logger log;
        openWithLevel4(log);
        log.addText(4, "last words");
    }
    EXPECT_EQ(contents(), "12 4 T last words\n");
}

TEST_F(LoggerTest, OpenTruncatesAndFailureLeavesSilent) {
    {
        std::ofstream out(M_path);
        out << "old content\n";
    }
    {
        Logger log;
        openWithLevel4(log);
        log.addText(4, "new");
    }
    EXPECT_EQ(contents(), "12 4 T new\n");

    Logger bad;
    bad.open("/nonexistent-dir/x/y.log");
    bad.setLogFlag(&M_time, 4, true);
    bad.addText(4, "dropped");
    bad.printDebugClientMessage(1, "dropped");
    bad.flush();
}

TEST_F(LoggerTest, ReopenWritesPendingToOldFile) {
    const std::string second = M_path + ".second";
    {
        Logger log;
        openWithLevel4(log);
        log.addText(4, "first");
        log.open(second);
        log.addText(4, "second");
    }
    EXPECT_EQ(contents(), "12 4 T first\n");
    EXPECT_EQ(orvik_test::readFile(second), "12 4 T second\n");
    std::remove(second.c_str());
}

TEST(GlobalLogger, SilentUntilOpened) {
    // The global instance drops everything while no file is open.
    const orvik_test::DebugLogReset reset;
    GameTime t(1, 0);
    orvik::dlog.setLogFlag(&t, -1, true);
    orvik::dlog.addText(1, "dropped");
    orvik::dlog.addPoint(1, 0, 0, "red");
    orvik::dlog.printDebugClientMessage(1, "dropped");
}

TEST_F(LoggerTest, OpenFollowsNoLinkAndTakesOnlyRegularFiles) {
    const orvik_test::TemporaryFolder dir("orvik_logger_dir_");
    ASSERT_NE(dir.path(), "");
    const std::string target = dir.file("target");
    const std::string link = dir.file("link");
    const std::string fifo = dir.file("fifo");
    const std::string fresh = dir.file("fresh.log");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    Logger log;
    log.open(link);
    EXPECT_FALSE(log.isOpen());
    struct stat st;
    EXPECT_NE(::lstat(target.c_str(), &st), 0);
    log.open(fifo);
    EXPECT_FALSE(log.isOpen());
    log.open(dir.path());
    EXPECT_FALSE(log.isOpen());

    const mode_t old_mask = umask(022);
    log.open(fresh);
    umask(old_mask);
    ASSERT_TRUE(log.isOpen());
    ASSERT_EQ(::lstat(fresh.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    log.setLogFlag(&M_time, 4, true);
    log.addText(4, "x");
    log.open("");
    EXPECT_FALSE(log.isOpen());
    std::ifstream in(fresh);
    std::string line;
    EXPECT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "12 4 T x");
}

// The held records can be written at any moment, any number of times: each lands at its place,
// and neither a later flush nor a step block leaves a copy of one.
TEST_F(LoggerTest, HeldRecordsAreWrittenAtTheirPlace) {
    {
        Logger log;
        openWithLevel4(log);
        log.addText(4, "a");
        Logger::writeHeldRecords();
        EXPECT_EQ(contents(), "12 4 T a\n");
        log.addText(4, "b");
        Logger::writeHeldRecords();
        Logger::writeHeldRecords();
        EXPECT_EQ(contents(), "12 4 T a\n12 4 T b\n");
        log.printDebugClientMessage(7, "abc");
        Logger::writeHeldRecords();
        EXPECT_EQ(contents(), "%% step 7\n%% debug [abc]\n12 4 T a\n12 4 T b\n");
        log.flush();
        log.addPoint(4, 1, 2, "red");
        Logger::writeHeldRecords();
        log.flush();
        EXPECT_EQ(contents(),
                  "%% step 7\n%% debug [abc]\n12 4 T a\n12 4 T b\n12 4 p 1.0000 2.0000 red\n");
    }
    // A logger that has gone is no longer written to.
    Logger::writeHeldRecords();
    EXPECT_EQ(contents(),
              "%% step 7\n%% debug [abc]\n12 4 T a\n12 4 T b\n12 4 p 1.0000 2.0000 red\n");
}

// The buffer is bounded: a record that does not fit writes it out first, and one longer than
// the whole buffer goes straight to the file, in its order.
TEST_F(LoggerTest, ARecordThatDoesNotFitIsWrittenInOrder) {
    Logger log;
    openWithLevel4(log);
    log.addText(4, "first");
    const std::string long_text(Logger::BUFFER_SIZE, 'm');
    log.addMessage(4, 0, 0, long_text.c_str(), nullptr);
    const std::string both = "12 4 T first\n12 4 m 0.0000 0.0000 " + long_text + "\n";
    EXPECT_EQ(contents(), both);
    log.addText(4, "last");
    log.flush();
    EXPECT_EQ(contents(), both + "12 4 T last\n");
}

// A record longer than the threshold that still fits the buffer is buffered behind the records
// before it, not written ahead of them.
TEST_F(LoggerTest, ARecordPastTheThresholdThatFitsTheBufferKeepsItsPlace) {
    Logger log;
    openWithLevel4(log);
    log.addText(4, "first");
    const std::string long_text(Logger::FLUSH_THRESHOLD + 100, 'm');
    log.addMessage(4, 0, 0, long_text.c_str(), nullptr);
    log.addText(4, "last");
    log.flush();
    EXPECT_EQ(contents(), "12 4 T first\n12 4 m 0.0000 0.0000 " + long_text + "\n12 4 T last\n");
}

// Outside text reaches the file as a terminal line shows it: one record, one line; printable
// text is kept byte for byte.
TEST_F(LoggerTest, OutsideTextIsEscapedOnItsLine) {
    Logger log;
    openWithLevel4(log);
    const std::string heard = "(hear 1 1 our \"a\nb\x1b[2J\x7f\")";
    log.addText(4, "heard [%s]", heard.c_str());
    log.addMessage(4, 1, 2, "x\r\ny", "red");
    log.addText(4, "kept %s", "(say \"ok ~!\")");
    log.printDebugClientMessage(3, "m\nn\x1b");
    log.flush();
    EXPECT_EQ(contents(),
              "%% step 3\n%% debug [m\\x0an\\x1b]\n"
              "12 4 T heard [(hear 1 1 our \"a\\x0ab\\x1b[2J\\x7f\")]\n"
              "12 4 m 1.0000 2.0000 (c red) x\\x0d\\x0ay\n"
              "12 4 T kept (say \"ok ~!\")\n");
}

// A write that fails or falls short gives one line naming the log and the reason, leaves the
// file on its last whole record, and stops the logging.
TEST_F(LoggerTest, AWriteThatFailsCutsBackToAWholeRecordAndStops) {
    const std::string a = "12 4 T aaaa\n";
    const std::string long_text(Logger::BUFFER_SIZE, 'm');
    const struct {
        const char* name;
        long long room;  // bytes the file takes
        int error;
        bool step_block;   // a step block first, else two records buffered
        bool long_record;  // then a record longer than the buffer
        std::string kept;
    } cases[] = {
        {"the first write fails", 0, EIO, false, false, ""},
        {"cut inside the second record", 14, ENOSPC, false, false, a},
        {"cut after the first record", 12, EFBIG, false, false, a},
        {"cut inside a step block", 12, ENOSPC, true, false, ""},
        {"cut inside a long record", 40, ENOSPC, false, true, a + a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string err;
        {
            const PwriteFakeReset reset;
            Logger log;
            openWithLevel4(log);
            g_pwrite.armed = true;
            g_pwrite.room = c.room;
            g_pwrite.error = c.error;
            orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
            if (c.step_block) {
                log.printDebugClientMessage(7, "abc");
            }
            log.addText(4, "aaaa");
            log.addText(4, "aaaa");
            if (c.long_record) {
                log.addMessage(4, 0, 0, long_text.c_str(), nullptr);
            }
            log.flush();
            EXPECT_FALSE(log.isOpen());
            // Nothing more is written, nothing more is said.
            g_pwrite.disarm();
            log.addText(4, "dropped");
            log.printDebugClientMessage(8, "dropped");
            log.flush();
            Logger::writeHeldRecords();
            // The file stays the logger's until it is closed: no other takes it over.
            Logger second;
            std::string reason;
            EXPECT_FALSE(second.open(M_path, &reason));
            EXPECT_EQ("another running program is writing it", reason);
            err = captured.err();
        }
        EXPECT_EQ("***ERROR*** Failed to write debug log [" + M_path +
                      "]: " + std::strerror(c.error) + "; logging stops\n",
                  err);
        EXPECT_EQ(c.kept, contents());
        // Once closed, the file is let go.
        Logger next;
        EXPECT_TRUE(next.open(M_path));
    }
}

// Under a file-size limit (SIGXFSZ ignored, as the programs run) the write past the limit fails
// with EFBIG: the log keeps the whole records below the limit.
TEST_F(LoggerTest, AFileSizeLimitEndsTheLogOnAWholeRecord) {
    std::string err;
    std::string reason;
    bool taken_over = true;
    {
        Logger log;
        log.setLinePrefix("Blue coach: ");
        openWithLevel4(log);
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        bool limited = false;
        bool open = true;
        {
            const orvik_test::FileSizeLimit limit(1000);
            limited = limit.set();
            const std::string payload(92, 'x');  // 100 characters per record
            for (int i = 0; i < 30; ++i) {
                log.addText(4, "%s", payload.c_str());
            }
            log.flush();
            open = log.isOpen();
        }
        // A second program of the same log (a second coach of the team) leaves it alone.
        Logger second;
        taken_over = second.open(M_path, &reason);
        err = captured.err();
        ASSERT_TRUE(limited);
        EXPECT_FALSE(open);
    }
    EXPECT_EQ("Blue coach: ***ERROR*** Failed to write debug log [" + M_path +
                  "]: " + std::strerror(EFBIG) + "; logging stops\n",
              err);
    EXPECT_FALSE(taken_over);
    EXPECT_EQ("another running program is writing it", reason);
    std::string ten;
    for (int i = 0; i < 10; ++i) {
        ten += "12 4 T " + std::string(92, 'x') + "\n";
    }
    EXPECT_EQ(ten, contents());
}

// A logger stopped by a failed write lets go of its file when it opens another.
TEST_F(LoggerTest, AStoppedLoggerLetsGoOfItsFileWhenReopened) {
    const PwriteFakeReset reset;
    const std::string other = M_path + ".other";
    Logger log;
    openWithLevel4(log);
    log.addText(4, "kept");
    log.flush();
    g_pwrite.armed = true;
    g_pwrite.room = 0;
    {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        log.addText(4, "lost");
        log.flush();
    }
    g_pwrite.disarm();
    ASSERT_FALSE(log.isOpen());
    Logger second;
    EXPECT_FALSE(second.open(M_path));
    EXPECT_EQ("12 4 T kept\n", contents());
    ASSERT_TRUE(log.open(other));
    EXPECT_TRUE(second.open(M_path));
    log.open("");
    std::remove(other.c_str());
}

// A logger stopped by a failed write closes its file once: after the close (here a failed
// open), the number that another file takes stays that file's, however the logger is closed or
// opened next.
TEST_F(LoggerTest, AStoppedLoggerClosesItsFileOnce) {
    enum class Next { Destroyed, OpenFails, Opens };
    const struct {
        const char* name;
        Next next;
    } cases[] = {{"destroyed", Next::Destroyed},
                 {"an open that fails", Next::OpenFails},
                 {"an open", Next::Opens}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PwriteFakeReset reset;
        const std::string other = M_path + ".other";
        int number = -1;
        {
            std::unique_ptr<Logger> log(new Logger);
            openWithLevel4(*log);
            number = descriptorOf(M_path);
            ASSERT_GE(number, 0);
            g_pwrite.armed = true;
            g_pwrite.room = 0;
            {
                orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
                log->addText(4, "lost");
                log->flush();
            }
            g_pwrite.disarm();
            ASSERT_FALSE(log->isOpen());
            EXPECT_FALSE(log->open(""));
            ASSERT_EQ(-1, fcntl(number, F_GETFD));
            // Another file takes the number.
            const int fd = open(other.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            if (fd != number) {
                ASSERT_EQ(number, dup2(fd, number));
                close(fd);
            }
            switch (c.next) {
                case Next::Destroyed:
                    log.reset();
                    break;
                case Next::OpenFails:
                    EXPECT_FALSE(log->open(""));
                    break;
                case Next::Opens:
                    EXPECT_TRUE(log->open(M_path));
                    break;
            }
            EXPECT_NE(-1, fcntl(number, F_GETFD));
        }
        EXPECT_NE(-1, fcntl(number, F_GETFD));
        EXPECT_EQ(number, descriptorOf(other));
        close(number);
        std::remove(other.c_str());
    }
}

// A lock that fails for another cause than another holder (NFS without its lock service, a
// file system without locks) is done without: the log is emptied and written, after one
// warning line. Only a lock that another holds refuses the log.
TEST_F(LoggerTest, ALockThatFailsOtherwiseLogsWithoutIt) {
    const struct {
        int error;
        bool opens;
    } cases[] = {{ENOLCK, true}, {ENOSYS, true}, {EOPNOTSUPP, true}, {EWOULDBLOCK, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        {
            std::ofstream out(M_path);
            out << "old content\n";
        }
        const FlockFakeReset reset;
        std::string err;
        std::string reason;
        {
            Logger log;
            log.setLinePrefix("Blue coach: ");
            orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
            g_flock_error = c.error;
            EXPECT_EQ(c.opens, log.open(M_path, &reason));
            g_flock_error = 0;
            EXPECT_EQ(c.opens, log.isOpen());
            log.setLogFlag(&M_time, 4, true);
            log.addText(4, "new");
            log.flush();
            err = captured.err();
        }
        if (c.opens) {
            EXPECT_EQ("Blue coach: ***WARNING*** Failed to lock debug log [" + M_path +
                          "]: " + std::strerror(c.error) + "; logging without the lock\n",
                      err);
            EXPECT_EQ("", reason);
            EXPECT_EQ("12 4 T new\n", contents());
        } else {
            EXPECT_EQ("", err);
            EXPECT_EQ("another running program is writing it", reason);
            EXPECT_EQ("old content\n", contents());
        }
    }
}

// A hard end that comes while a step block is being written keeps the block and the records
// behind it.
TEST_F(LoggerTest, AHardEndDuringAStepBlocksWriteKeepsTheBlock) {
    const PwriteFakeReset reset;
    Logger log;
    openWithLevel4(log);
    log.addText(4, "held");
    std::string at_the_end;
    g_pwrite.armed = true;
    g_pwrite.during = [&] {
        Logger::writeHeldRecords();
        at_the_end = contents();
    };
    log.printDebugClientMessage(7, "abc");
    EXPECT_EQ("%% step 7\n%% debug [abc]\n12 4 T held\n", at_the_end);
}

// With two loggers open, a hard end writes the held records into the file of the logger that
// added them, whichever of the two was opened last or closed first.
TEST_F(LoggerTest, AHardEndKeepsTheRecordsOfTheLoggerThatHoldsThem) {
    const std::string other = M_path + ".other";
    const struct {
        const char* name;
        int closed;                 // 0 none, 1 the first logger, 2 the second, before the records
        int adds;                   // the logger that adds the records
        bool before;                // the other logger adds a record first
        std::string first, second;  // the two files after the hard end
    } cases[] = {
        {"the second closed first", 2, 1, false, "12 4 T rec\n", ""},
        {"the first closed first", 1, 2, false, "", "12 4 T rec\n"},
        {"both open, the first adds", 0, 1, false, "12 4 T rec\n", ""},
        {"both open, the second adds", 0, 2, false, "", "12 4 T rec\n"},
        {"both add, the first last", 0, 1, true, "12 4 T rec\n", "12 4 T before\n"},
        {"both add, the second last", 0, 2, true, "12 4 T before\n", "12 4 T rec\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Logger> loggers[2] = {std::unique_ptr<Logger>(new Logger),
                                              std::unique_ptr<Logger>(new Logger)};
        ASSERT_TRUE(loggers[0]->open(M_path));
        ASSERT_TRUE(loggers[1]->open(other));
        for (auto& log : loggers) {
            log->setLogFlag(&M_time, 4, true);
        }
        if (c.closed) {
            loggers[c.closed - 1].reset();
        }
        if (c.before) {
            loggers[2 - c.adds]->addText(4, "before");
        }
        loggers[c.adds - 1]->addText(4, "rec");
        Logger::writeHeldRecords();
        EXPECT_EQ(c.first, contents());
        EXPECT_EQ(c.second, orvik_test::readFile(other));
        // Held only: the loggers go without writing them again.
        for (auto& log : loggers) {
            if (log) log->clear();
        }
    }
    std::remove(other.c_str());
}

// A log that another logger (another running program) holds is neither emptied nor written;
// once it is let go, the next open takes it.
TEST_F(LoggerTest, ALogThatAnotherHoldsIsNotWrittenOver) {
    Logger first;
    openWithLevel4(first);
    first.addText(4, "first");
    first.flush();
    {
        Logger second;
        std::string reason;
        EXPECT_FALSE(second.open(M_path, &reason));
        EXPECT_EQ("another running program is writing it", reason);
        EXPECT_FALSE(second.isOpen());
        second.setLogFlag(&M_time, 4, true);
        second.addText(4, "second");
        second.flush();
    }
    first.addText(4, "again");
    first.flush();
    EXPECT_EQ("12 4 T first\n12 4 T again\n", contents());

    first.open("");
    Logger third;
    EXPECT_TRUE(third.open(M_path));
    EXPECT_EQ("", contents());
}

// A log that cannot be opened says why.
TEST_F(LoggerTest, AFailedOpenGivesTheReason) {
    const orvik_test::TemporaryFolder dir("orvik_logger_dir_");
    ASSERT_NE(dir.path(), "");
    const std::string link = dir.file("link");
    const std::string fifo = dir.file("fifo");
    const std::string named = dir.file("named");
    const std::string second_name = dir.file("second_name");
    ASSERT_EQ(symlink(dir.file("target").c_str(), link.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    {
        std::ofstream out(named);
        out << "another file\n";
    }
    ASSERT_EQ(::link(named.c_str(), second_name.c_str()), 0);
    const char* const hard_link = "a file with more than one name (a hard link)";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("none/x.log"), std::strerror(ENOENT)},
        {link, std::strerror(ELOOP)},
        {dir.path(), std::strerror(EISDIR)},
        {fifo, std::strerror(ENXIO)},  // no reader
        {second_name, hard_link},
        {named, hard_link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Logger log;
        std::string reason;
        EXPECT_FALSE(log.open(c.path, &reason));
        EXPECT_EQ(c.reason, reason);
        EXPECT_FALSE(log.isOpen());
    }
    // The file of the two names is neither emptied nor written.
    EXPECT_EQ("another file\n", orvik_test::readFile(named));
    // A FIFO with a reader opens, and is no regular file.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Logger log;
    std::string reason;
    EXPECT_FALSE(log.open(fifo, &reason));
    EXPECT_EQ("not a regular file", reason);
    ::close(reader);
}

// A hard end whose write falls short leaves the file on its last whole record, and writes no
// record behind a step block it could not write whole; it prints nothing.
TEST_F(LoggerTest, AHardEndThatFallsShortEndsOnAWholeRecord) {
    const std::string a = "12 4 T aaaa\n";
    const std::string block = "%% step 7\n%% debug [abc]\n";
    const struct {
        const char* name;
        long long room;
        bool block_on_its_way;
        std::string kept;
    } cases[] = {
        {"cut inside the second record", 14, false, a},
        {"cut inside the block", 12, true, ""},
        {"cut inside the records behind the block", 27, true, block},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PwriteFakeReset reset;
        Logger log;
        openWithLevel4(log);
        log.addText(4, "aaaa");
        log.addText(4, "aaaa");
        std::string at_the_end;
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        g_pwrite.armed = true;
        g_pwrite.room = c.room;
        if (c.block_on_its_way) {
            g_pwrite.during = [&] {
                Logger::writeHeldRecords();
                at_the_end = contents();
                // The program would be gone: the block's own write finds room.
                g_pwrite.room = std::numeric_limits<long long>::max();
            };
            log.printDebugClientMessage(7, "abc");
        } else {
            Logger::writeHeldRecords();
            at_the_end = contents();
        }
        g_pwrite.disarm();
        EXPECT_EQ("", captured.err());
        EXPECT_EQ(c.kept, at_the_end);
        log.clear();
    }
}

// A logger's flush writes only its own records: those that another logger holds in the shared
// buffer stay there for it, and go to its own file.
TEST_F(LoggerTest, AFlushWritesNoRecordOfAnotherLogger) {
    const std::string other = M_path + ".other";
    {
        Logger a;
        Logger b;
        openWithLevel4(a);
        ASSERT_TRUE(b.open(other));
        b.setLogFlag(&M_time, 4, true);
        a.addText(4, "of a");
        b.flush();
        EXPECT_EQ("", orvik_test::readFile(other));
        EXPECT_EQ("", contents());
        b.addText(4, "of b");
        b.flush();
        EXPECT_EQ("12 4 T of a\n", contents());
        EXPECT_EQ("12 4 T of b\n", orvik_test::readFile(other));
    }
    std::remove(other.c_str());
}

// Wherever the bytes to escape are in a text, its record shows each of them escaped on the
// record's one line: the only one last or first, or every byte one to escape (each takes its
// longest form, four bytes).
TEST_F(LoggerTest, EveryByteToEscapeIsEscapedWhereverItIs) {
    std::string controls;  // every byte that escapes but NUL, over and over
    std::string shown;
    for (int round = 0; round < 8; ++round) {
        for (int c = 1; c < 256; ++c) {
            if (c < 0x20 || c >= 0x7f) {
                controls += static_cast<char>(c);
                char escaped[5];
                std::snprintf(escaped, sizeof(escaped), "\\x%02x", c);
                shown += escaped;
            }
        }
    }
    ASSERT_EQ(4 * controls.size(), shown.size());
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"the last byte", "said\n", "said\\x0a"},
        {"the first byte", "\x1bsaid", "\\x1bsaid"},
        {"the one byte", "\x7f", "\\x7f"},
        {"every byte", controls, shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Logger log;
            openWithLevel4(log);
            log.printDebugClientMessage(3, c.text);
            log.addText(4, "%s", c.text.c_str());
            log.addMessage(4, 0, 0, c.text.c_str(), nullptr);
        }
        EXPECT_EQ("%% step 3\n%% debug [" + c.shown + "]\n12 4 T " + c.shown +
                      "\n12 4 m 0.0000 0.0000 " + c.shown + "\n",
                  contents());
    }
}
