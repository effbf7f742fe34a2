/*
 * Checks AudioMemory, which keeps what teammates were heard to say, with one list and one time per
 * kind of message. A set call at the same game time as that kind's last call adds a record to the
 * list, and a call at any other time empties the list first and takes the new time. Kinds never
 * share lists or times. When enabled, each set call writes a debug line to dlog at level 4, and a
 * free message also writes a parser line at level 2. Each kind tested holds at most
 * MAX_RECORDS_PER_TIME records for one time.
 */
#include "orvik/common/audio_memory.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "orvik/common/logger.h"
#include "support/captured_output.h"
#include "support/log_file.h"
#include "support/program_session.h"

using orvik::AngleDeg;
using orvik::AudioMemory;
using orvik::GameTime;
using orvik::Vector2D;

namespace {

// Sends dlog's levels 2 and 4 to a temporary file for the test's duration.
class AudioMemoryLogTest : public testing::Test {
  protected:
    // Levels 2 and 4 match the prefixes of the expected lines below: "12 4" for the memory's own
    // records and "12 2" for the free message parser, all at cycle 12.
    orvik_test::LogFile M_log{"audio_memory_test", GameTime(12, 0), 2 | 4};
};

}  // namespace

TEST(AudioMemoryTest, InitialTimes) {
    AudioMemory m;
    // The ball time starts at -1 and the pass and free message times at 0, yet
    // FirstMessageAtTimeZero shows that a first record at time 0 is kept for the ball and the pass
    // alike.
    EXPECT_EQ(GameTime(-1, 0), m.ballTime());
    EXPECT_EQ(GameTime(0, 0), m.passTime());
    EXPECT_EQ(GameTime(0, 0), m.freeMessageTime());
    EXPECT_TRUE(m.ball().empty());
}

TEST(AudioMemoryTest, SameTimeAccumulatesOtherTimeReplaces) {
    AudioMemory m;
    // Two senders at (6,0) are both kept, in the order they were heard.
    m.setBall(3, Vector2D(1, 2), Vector2D(0, 0), GameTime(6, 0));
    m.setBall(4, Vector2D(5, 6), Vector2D(0, 0), GameTime(6, 0));
    ASSERT_EQ(2u, m.ball().size());
    EXPECT_EQ(3, m.ball()[0].sender_);
    EXPECT_EQ(4, m.ball()[1].sender_);
    EXPECT_EQ(GameTime(6, 0), m.ballTime());

    m.setBall(5, Vector2D(7, 8), Vector2D(1, 1), GameTime(5, 0));  // earlier time replaces too
    ASSERT_EQ(1u, m.ball().size());
    EXPECT_EQ(5, m.ball()[0].sender_);
    EXPECT_EQ(GameTime(5, 0), m.ballTime());

    m.setBall(6, Vector2D(), Vector2D(), GameTime(5, 1));  // only the stopped count differs
    ASSERT_EQ(1u, m.ball().size());
    EXPECT_EQ(6, m.ball()[0].sender_);
}

TEST(AudioMemoryTest, FirstMessageAtTimeZero) {
    AudioMemory m;
    m.setBall(1, Vector2D(), Vector2D(), GameTime(0, 0));
    EXPECT_EQ(1u, m.ball().size());
    EXPECT_EQ(GameTime(0, 0), m.ballTime());
    m.setPass(2, 9, Vector2D(3, 4), GameTime(0, 0));
    ASSERT_EQ(1u, m.pass().size());
    EXPECT_EQ(9, m.pass()[0].receiver_);
    EXPECT_EQ(GameTime(0, 0), m.passTime());
}

TEST(AudioMemoryTest, InterceptSplitsByUnum) {
    AudioMemory m;
    // Unum 11 goes to our list; the next call shows unum 12 going to the opponent list, stored as
    // unum 1.
    m.setIntercept(2, 11, 3, GameTime(4, 0));
    ASSERT_EQ(1u, m.ourIntercept().size());
    EXPECT_EQ(11, m.ourIntercept()[0].unum_);
    EXPECT_EQ(2, m.ourIntercept()[0].cycle_);
    EXPECT_TRUE(m.oppIntercept().empty());
    // Our list and the opponent list keep separate times, so adding an opponent at (5,0) leaves
    // our list and its time (4,0) as they were.
    EXPECT_EQ(GameTime(0, 0), m.oppInterceptTime());

    m.setIntercept(2, 12, 0, GameTime(5, 0));
    ASSERT_EQ(1u, m.oppIntercept().size());
    EXPECT_EQ(1, m.oppIntercept()[0].unum_);
    EXPECT_EQ(0, m.oppIntercept()[0].cycle_);
    EXPECT_EQ(1u, m.ourIntercept().size());
    EXPECT_EQ(GameTime(4, 0), m.ourInterceptTime());

    // A cycle of the smallest int is stored as 0, and because it comes at (4,0), our list's time,
    // it is appended rather than replacing.
    m.setIntercept(2, 1, std::numeric_limits<int>::min(), GameTime(4, 0));
    EXPECT_EQ(0, m.ourIntercept().back().cycle_);
}

TEST(AudioMemoryTest, KindsAreIndependent) {
    AudioMemory m;
    const GameTime t(9, 0);
    // The ball is set at (9,0) and every other kind at (10,0); the ball's list and time stay
    // unchanged, so a set call of one kind never clears another kind.
    m.setBall(1, Vector2D(), Vector2D(), t);
    m.setOpponentGoalie(1, Vector2D(40, 0), AngleDeg(90), GameTime(10, 0));
    // A negative stamina of -1.0 is stored as given.
    m.setPlayer(1, 15, Vector2D(1, 1), AngleDeg(-30), -1.0, GameTime(10, 0));
    m.setOffsideLine(1, 20.5, GameTime(10, 0));
    m.setDefenseLine(1, -20.5, GameTime(10, 0));
    m.setWaitRequest(1, GameTime(10, 0));
    m.setPassRequest(1, Vector2D(2, 3), GameTime(10, 0));
    m.setStamina(1, 0.5, GameTime(10, 0));
    m.setRecovery(1, 0.9, GameTime(10, 0));
    m.setDribbleTarget(1, Vector2D(4, 5), 3, GameTime(10, 0));
    // An empty text still becomes a record and updates the free message time.
    m.setFreeMessage(1, "", GameTime(10, 0));
    EXPECT_EQ(1u, m.ball().size());
    EXPECT_EQ(t, m.ballTime());
    EXPECT_EQ(15, m.player()[0].unum_);
    EXPECT_DOUBLE_EQ(-1.0, m.player()[0].stamina_);
    EXPECT_DOUBLE_EQ(90.0, m.goalie()[0].body_.degree());
    EXPECT_DOUBLE_EQ(20.5, m.offsideLine()[0].x_);
    EXPECT_DOUBLE_EQ(-20.5, m.defenseLine()[0].x_);
    EXPECT_EQ(1u, m.waitRequest().size());
    EXPECT_DOUBLE_EQ(3.0, m.passRequest()[0].pos_.y);
    EXPECT_DOUBLE_EQ(0.5, m.stamina()[0].rate_);
    EXPECT_DOUBLE_EQ(0.9, m.recovery()[0].rate_);
    EXPECT_EQ(3, m.dribble()[0].count_);
    ASSERT_EQ(1u, m.freeMessage().size());
    EXPECT_EQ("", m.freeMessage()[0].message_);
    EXPECT_EQ(GameTime(10, 0), m.freeMessageTime());
}

TEST_F(AudioMemoryLogTest, DebugRecords) {
    AudioMemory m;
    const GameTime t(12, 0);
    m.setBall(3, Vector2D(1.5, -2), Vector2D(0.25, 0), t);
    m.setPass(3, 7, Vector2D(10, 20), t);
    m.setIntercept(3, 5, 4, t);
    m.setIntercept(3, 14, 4, t);
    m.setOpponentGoalie(3, Vector2D(50, 1), AngleDeg(45), t);
    m.setPlayer(3, 9, Vector2D(1, 2), AngleDeg(10), 0.5, t);
    m.setOffsideLine(3, 30, t);
    m.setDefenseLine(3, -30, t);
    m.setWaitRequest(3, t);
    m.setPassRequest(3, Vector2D(1, 2), t);
    m.setStamina(3, 0.75, t);
    m.setRecovery(3, 0.5, t);
    m.setDribbleTarget(3, Vector2D(3, 4), 2, t);
    m.setFreeMessage(3, "hello", t);
    m.setFreeMessage(3, "", t);
    // Each free message line is preceded by the parser's level 2 line with the text length, and
    // the empty message is parsed and logged like the other.
    EXPECT_EQ(
        "12 4 T audio_memory: set heard ball: sender=3 pos=(1.500, -2.000) vel=(0.25, 0.00)\n"
        "12 4 T audio_memory: set heard pass: sender=3 receiver=7, pos=(10.00, 20.00)\n"
        "12 4 T audio_memory: set heard teammate intercept: sender=3 unum=5 cycle=4\n"
        "12 4 T audio_memory: set heard opponent intercept: sender=3 unum=14 cycle=4\n"
        "12 4 T audio_memory: set heard goalie: sender=3 pos=(50.00, 1.00) body=45.0\n"
        "12 4 T audio_memory: set heard player. sender=3 unum=9 pos=(1.00, 2.00) body=10.0\n"
        "12 4 T audio_memory: set heard offside line. sender=3 x=30.0\n"
        "12 4 T audio_memory: set heard defense line. sender=3 x=-30.0\n"
        "12 4 T audio_memory: set heard wait request. sender=3\n"
        "12 4 T audio_memory: set heard pass request. sender=3 pos=(1.0 2.0)\n"
        "12 4 T audio_memory: set heard stamina. sender=3 rate=0.750\n"
        "12 4 T audio_memory: set heard recovery. sender=3 rate=0.500\n"
        "12 4 T audio_memory: set heard dribble target. sender=3 target=(3.0 4.0) count=2\n"
        "12 2 T FreeMessageParser::parse() success! length=5\n"
        "12 4 T audio_memory: set heard free message. sender=3 message=[hello]\n"
        "12 2 T FreeMessageParser::parse() success! length=0\n"
        "12 4 T audio_memory: set heard free message. sender=3 message=[]\n",
        M_log.text());
    // Both free messages came at time 12, so both are kept.
    EXPECT_EQ(2u, m.freeMessage().size());
}

TEST_F(AudioMemoryLogTest, DisabledLevelWritesNothing) {
    // Clearing both levels at the log's current time silences dlog, while the records themselves
    // are still stored.
    orvik::dlog.setLogFlag(M_log.time(), 2 | 4, false);
    AudioMemory m;
    m.setBall(1, Vector2D(), Vector2D(), GameTime(1, 0));
    m.setFreeMessage(1, "x", GameTime(1, 0));
    EXPECT_EQ("", M_log.text());
    EXPECT_EQ(1u, m.freeMessage().size());
}

namespace {

// The senders of the records held, oldest first.
template <typename Records>
std::vector<int> sendersOf(const Records& records) {
    std::vector<int> senders;
    for (const auto& r : records) senders.push_back(r.sender_);
    return senders;
}

// One kind of record: how to add one from a sender and the senders of those held.
struct Kind {
    const char* name;
    void (*add)(AudioMemory&, const GameTime&, int sender);
    std::vector<int> (*senders)(const AudioMemory&);
};

// Entries 0 and 1 also serve as the other kind in the bounded test; the two intercept entries
// differ only in unum, 5 or 15, which decides the list the record goes to.
const Kind kKinds[] = {
    {"ball",
     [](AudioMemory& m, const GameTime& t, int s) { m.setBall(s, Vector2D(), Vector2D(), t); },
     [](const AudioMemory& m) { return sendersOf(m.ball()); }},
    {"teammate intercept",
     [](AudioMemory& m, const GameTime& t, int s) { m.setIntercept(s, 5, 3, t); },
     [](const AudioMemory& m) { return sendersOf(m.ourIntercept()); }},
    {"opponent intercept",
     [](AudioMemory& m, const GameTime& t, int s) { m.setIntercept(s, 15, 3, t); },
     [](const AudioMemory& m) { return sendersOf(m.oppIntercept()); }},
    {"wait request", [](AudioMemory& m, const GameTime& t, int s) { m.setWaitRequest(s, t); },
     [](const AudioMemory& m) { return sendersOf(m.waitRequest()); }},
    {"free message",
     [](AudioMemory& m, const GameTime& t, int s) {
         // Each free message carries a 100-character text, so the bound is checked on messages
         // with a body.
         m.setFreeMessage(s, std::string(100, 'w'), t);
     },
     [](const AudioMemory& m) { return sendersOf(m.freeMessage()); }},
};

// The senders from first to last, one apart.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int i = first; i <= last; ++i) v.push_back(i);
    return v;
}

// What the calls wrote to standard error.
template <typename F>
std::string stderrOf(F f) {
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    f();
    return captured.err();
}

}  // namespace

// Each kind keeps the newest MAX_RECORDS_PER_TIME records of one time: a record beyond them
// drops the oldest, quietly, and the next time is taken afresh.
TEST(AudioMemoryTest, RecordsOfOneTimeAreBounded) {
    const int max = static_cast<int>(AudioMemory::MAX_RECORDS_PER_TIME);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        AudioMemory m;
        const GameTime t(7, 0);
        // Nothing is written to standard error, neither while filling up to the bound nor while
        // records are being dropped.
        EXPECT_EQ("", stderrOf([&] {
                      for (int i = 0; i < max; ++i) kind.add(m, t, i);
                  }));
        EXPECT_EQ(range(0, max - 1), kind.senders(m));
        EXPECT_EQ("", stderrOf([&] {
                      for (int i = max; i < max + 5000; ++i) kind.add(m, t, i);
                  }));
        // With senders 0 to max + 4999 added at one time, only the newest max remain: for example,
        // with max 8 the list holds senders 5000 to 5007.
        EXPECT_EQ(range(5000, max + 4999), kind.senders(m));

        // another kind at the same time keeps to the same bound on its own
        const Kind& other = &kind == &kKinds[0] ? kKinds[1] : kKinds[0];
        for (int i = 0; i < max + 3; ++i) other.add(m, t, i);
        // Adding max + 3 records drops the three oldest, senders 0, 1 and 2, and leaves the first
        // kind's list untouched.
        EXPECT_EQ(range(3, max + 2), other.senders(m));
        EXPECT_EQ(range(5000, max + 4999), kind.senders(m));

        // the next time starts afresh
        kind.add(m, GameTime(7, 1), -1);
        EXPECT_EQ(std::vector<int>({-1}), kind.senders(m));
        for (int i = 0; i < max; ++i) kind.add(m, GameTime(7, 1), i);
        EXPECT_EQ(range(0, max - 1), kind.senders(m));
    }
}
