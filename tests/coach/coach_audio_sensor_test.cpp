/*
 * Tests how CoachAudioSensor takes own-team player texts from "(hear ...)" lines, hands the quoted
 * text to its registered say-message parsers one message after another, keeps a bounded list of
 * heard texts for each game time, and reads trainer texts. The fixture gives each test a sensor of
 * team "Orcas" and two fake parsers. The fake parsers record every call in one shared vector and
 * return a fixed result that the walk uses as the number of characters consumed. hear() captures
 * standard error around a single parse, and M_log gathers the dlog records that some tests search.
 * The later tests register real parsers that write into an AudioMemory. They check decoding and
 * that both stores stay bounded when the clock stands still or a flood arrives.
 */
#include "orvik/coach/coach_audio_sensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>
#include <cstdio>
#include <list>
#include <regex>
#include <string>
#include <vector>

#include "orvik/common/audio_memory.h"
#include "orvik/common/free_message_parser.h"
#include "orvik/common/say_message_parser.h"
#include "support/captured_output.h"
#include "support/fixtures.h"
#include "support/log_file.h"
#include "support/program_session.h"

using orvik::CoachAudioSensor;
using orvik::GameTime;
using orvik::HeardMessage;
using orvik::SayMessageParser;

namespace {

// One call a fake parser received.
struct Call {
    // The header of the parser that was called.
    char header;
    // The player number taken from the hear text.
    int sender;
    // The text from this parser's position to the end of the said text, so later calls show how
    // far the walk has advanced.
    std::string msg;
    // The game time passed to parse, which is the time given to parsePlayerMessage.
    GameTime time;
};

// Answers its header with a fixed result and records every call.
class FakeParser : public SayMessageParser {
  private:
    // The character this parser answers to through header(); the sensor picks a parser by the
    // character at the current position.
    char M_header;
    // Returned from every parse. The walk moves forward by this many characters: 1 steps over the
    // header alone, and -1 makes the walk stop.
    int M_result;
    // Not owned. It points at a vector of the test, which must outlive the parser.
    std::vector<Call>* M_calls;

  public:
    // Parsers built with the same calls vector log into one sequence, so the vector shows the
    // order in which the sensor called them.
    FakeParser(char header, int result, std::vector<Call>* calls)
        : M_header(header), M_result(result), M_calls(calls) {}
    char header() const override { return M_header; }
    // The direction argument is ignored. msg is copied into a std::string before the fixed result
    // is returned.
    int parse(int sender, const double&, const char* msg, const GameTime& current) override {
        M_calls->push_back(Call{M_header, sender, msg, current});
        return M_result;
    }
};

// A sensor of team "Orcas" with fake parsers for 'w' (1 character) and 'b' (fails), and dlog
// writing level 2 to a temporary file.
class CoachAudioSensorTest : public testing::Test {
  protected:
    // A new sensor for each test; every test starts from empty stores.
    CoachAudioSensor M_sensor;
    std::vector<Call> M_calls;
    // dlog at level 2 for the whole test; the tests search its text for "new cycle" and
    // "unsupported message" records.
    orvik_test::LogFile M_log{"coach_audio_sensor_test", GameTime(3, 0), 2};

    // Without a team name the sensor drops every text (see NothingBeforeTheTeamName), so the team
    // is set before any hear call.
    void SetUp() override {
        M_sensor.setTeamName("Orcas");
        // 'w' consumes only its own header character, so the walk goes on to the next character.
        add('w', 1);
        // 'b' fails, which ends the walk at that point.
        add('b', -1);
    }

    void add(char header, int result) {
        // The sensor holds the parser through a shared pointer. The parser writes into this
        // fixture's M_calls, so its calls appear there together with those of the other fakes.
        M_sensor.addParser(SayMessageParser::Ptr(new FakeParser(header, result, &M_calls)));
    }

    // Parses one player message and returns what went to standard error.
    std::string hear(const std::string& msg, const GameTime& t = GameTime(3, 0)) {
        // The capture covers only this parse, so the returned string holds nothing from setup or
        // from other calls.
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        M_sensor.parsePlayerMessage(msg.c_str(), t);
        return captured.err();
    }

    // Copies the message_ of each kept text in the order the sensor stores them;
    // TextsOfOneTimeAccumulate shows this as arrival order.
    std::vector<std::string> texts() const {
        std::vector<std::string> v;
        for (const HeardMessage& m : M_sensor.teammateMessages()) {
            v.push_back(m.message_);
        }
        return v;
    }
};

// Lets a braced list of strings be compared with texts().
typedef std::vector<std::string> Texts;

}  // namespace

// For "wb", 'w' is called on "wb" and consumes 1, then 'b' is called on "b" and fails. The whole
// text is still kept once, with sender 7 and direction 0.
TEST_F(CoachAudioSensorTest, OwnTextIsKeptAndWalkedUntilAFailure) {
    EXPECT_EQ("", hear("(hear 3 (p \"Orcas\" 7) \"wb\")"));
    ASSERT_EQ(1u, M_sensor.teammateMessages().size());
    const HeardMessage& m = M_sensor.teammateMessages().front();
    EXPECT_EQ(7, m.sender_);
    EXPECT_EQ(0.0, m.dir_);
    EXPECT_EQ("wb", m.message_);
    ASSERT_EQ(2u, M_calls.size());
    EXPECT_EQ('w', M_calls[0].header);
    EXPECT_EQ("wb", M_calls[0].msg);
    EXPECT_EQ(7, M_calls[0].sender);
    EXPECT_EQ(GameTime(3, 0), M_calls[0].time);
    EXPECT_EQ('b', M_calls[1].header);
    EXPECT_EQ("b", M_calls[1].msg);
    EXPECT_NE(std::string::npos,
              M_log.text().find("3 2 T CoachAudioSensor: new cycle teammate audio [3,0]\n"));
}

// Trace: 'w' on "wxyzww" consumes 1, 'x' on "xyzww" consumes 3, 'w' on "ww" consumes 1, and 'w' on
// "w" consumes 1, which reaches the end. That gives four calls.
TEST_F(CoachAudioSensorTest, SeveralMessagesInOneText) {
    add('x', 3);
    hear("(hear 3 (p \"Orcas\" 2) \"wxyzww\")");
    ASSERT_EQ(4u, M_calls.size());
    EXPECT_EQ("wxyzww", M_calls[0].msg);
    EXPECT_EQ("xyzww", M_calls[1].msg);
    EXPECT_EQ("ww", M_calls[2].msg);
    EXPECT_EQ("w", M_calls[3].msg);
}

// Each case uses its own sensor with no parsers, so only the extraction of the said text is
// checked, not decoding. captured.end() stops the capture before the texts are read.
TEST_F(CoachAudioSensorTest, SaidTextForms) {
    const struct {
        const char* msg;
        Texts kept;
    } cases[] = {
        {"(hear 3 (p \"Orcas\" 7) \"wb\")", {"wb"}},
        {"(hear 3 (p \"Orcas\" 7) wb)", {"wb"}},               // unquoted: up to the last ')'
        {"(hear 3 (p \"Orcas\" 1 goalie) \"w\")", {"w"}},      // the goalie mark is stepped over
        {"(hear 3 (p \"Orcas\" 7) \"w\"b\")", {"w\"b"}},       // cut at the last quote
        {"  (  hear 3 ( p \"Orcas\"   7)   \"w\"  )", {"w"}},  // blanks as scanf skips them
        {"(hear 3 (p \"Orcas\" 7) \"\")", {}},                 // empty text
        {"(hear 3 (p \"Orcas\" 7) \"w)b\")", {"w)b"}},
        {"(hear 3 (player \"Orcas\" 7) \"w\")", {"w"}},  // any sender kind starting with 'p'
    };
    // A fresh sensor per case keeps texts of earlier cases out of the list, since all cases share
    // one game time.
    for (const auto& k : cases) {
        CoachAudioSensor sensor;
        sensor.setTeamName("Orcas");
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        sensor.parsePlayerMessage(k.msg, GameTime(3, 0));
        captured.end();
        Texts kept;
        for (const HeardMessage& m : sensor.teammateMessages()) {
            kept.push_back(m.message_);
        }
        EXPECT_EQ(k.kept, kept) << k.msg;
    }
}

// Every case is refused or ignored, so after each one the store and the call log must still be
// empty. The player number is range-checked even for the other team. The overlong number is
// reported as the int maximum.
TEST_F(CoachAudioSensorTest, IgnoredAndRefusedTexts) {
    const std::string unsupported =
        " ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. [";
    // A 40-character team name makes the line unreadable to the sensor, so it is reported as
    // unsupported rather than as another team.
    const std::string long_team(40, 'T');
    const struct {
        std::string msg;
        std::string err;  // what standard error shows
    } cases[] = {
        {"(hear 3 (p \"Herons\" 7) \"wb\")", ""},  // the other team: silent
        {"(hear 3 (p \"Herons\" 12) \"wb\")",
         "[3, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 12\n"},
        {"(hear 3 (p \"Orcas\" 0) \"w\")",
         "[3, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 0\n"},
        {"(hear 3 (p \"Orcas\" 99999999999) \"w\")",
         "[3, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = "
         "2147483647\n"},
        {"(hear 3 referee play_on)", "[3, 0]" + unsupported + "(hear 3 referee play_on)]\n"},
        {"(hear 3 (c \"Orcas\" 7) \"w\")",
         "[3, 0]" + unsupported + "(hear 3 (c \"Orcas\" 7) \"w\")]\n"},
        {"(hear x (p \"Orcas\" 7) \"w\")",
         "[3, 0]" + unsupported + "(hear x (p \"Orcas\" 7) \"w\")]\n"},
        {"(hear 3 (p \"" + long_team + "\" 7) \"w\")",
         "[3, 0]" + unsupported + "(hear 3 (p \"" + long_team + "\" 7) \"w\")]\n"},
        {"", "[3, 0]" + unsupported + "]\n"},
        // No blank after the sender: nothing to read beyond the end.
        {"(hear 3 (p \"Orcas\" 7)", "[3, 0]" + unsupported + "(hear 3 (p \"Orcas\" 7)]\n"},
        {"(hear 3 (p \"Orcas\" 7", "[3, 0]" + unsupported + "(hear 3 (p \"Orcas\" 7]\n"},
        // Cut in the middle: no closing quote.
        {"(hear 3 (p \"Orcas\" 7) \"wbzV",
         "[3, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. "
         "[wbzV]\n"},
        {"(hear 3 (p \"Orcas\" 7) ",
         "[3, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. []\n"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.err, hear(k.msg)) << k.msg;
        EXPECT_TRUE(M_sensor.teammateMessages().empty()) << k.msg;
        EXPECT_TRUE(M_calls.empty()) << k.msg;
    }
    // No case was accepted, so the time of the teammate texts is still unset at (-1, 0).
    EXPECT_EQ(GameTime(-1, 0), M_sensor.teammateMessageTime());
}

// Before setTeamName every text is dropped with no error, even unparsable ones. The name is stored
// wrapped in double quotes, the form it takes inside a hear line.
TEST_F(CoachAudioSensorTest, NothingBeforeTheTeamName) {
    CoachAudioSensor sensor;
    sensor.addParser(SayMessageParser::Ptr(new FakeParser('w', 1, &M_calls)));
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    sensor.parsePlayerMessage("(hear 3 (p \"Orcas\" 7) \"w\")", GameTime(3, 0));
    sensor.parsePlayerMessage("garbage", GameTime(3, 0));
    EXPECT_EQ("", captured.err());
    EXPECT_TRUE(sensor.teammateMessages().empty());
    EXPECT_TRUE(M_calls.empty());
    EXPECT_EQ("", sensor.teamName());
    sensor.setTeamName("Orcas");
    EXPECT_EQ("\"Orcas\"", sensor.teamName());
}

// No parser answers 'q'. The walk stops after one 'w' call, the text is kept, and the log names
// both the unread rest and the whole text.
TEST_F(CoachAudioSensorTest, UnknownHeaderStopsTheWalkButKeepsTheText) {
    EXPECT_EQ("", hear("(hear 3 (p \"Orcas\" 4) \"wqw\")"));
    EXPECT_EQ(Texts({"wqw"}), texts());
    ASSERT_EQ(1u, M_calls.size());
    EXPECT_NE(std::string::npos,
              M_log.text().find("3 2 T CoachAudioSensor: unsupported message [qw] in [wqw]\n"));
}

// Texts at one game time build up in the list. A text at a new time, whether a stopped step (3,1)
// or a new cycle (4,0), replaces the list and moves teammateMessageTime.
TEST_F(CoachAudioSensorTest, TextsOfOneTimeAccumulate) {
    hear("(hear 3 (p \"Orcas\" 4) \"w\")", GameTime(3, 0));
    hear("(hear 3 (p \"Orcas\" 5) \"ww\")", GameTime(3, 0));
    EXPECT_EQ(Texts({"w", "ww"}), texts());
    hear("(hear 3 (p \"Orcas\" 5) \"www\")", GameTime(3, 1));  // next stopped step
    EXPECT_EQ(Texts({"www"}), texts());
    EXPECT_EQ(GameTime(3, 1), M_sensor.teammateMessageTime());
    hear("(hear 4 (p \"Orcas\" 5) \"wwww\")", GameTime(4, 0));
    EXPECT_EQ(Texts({"wwww"}), texts());
    EXPECT_EQ(GameTime(4, 0), M_calls.back().time);
    const std::string log = M_log.text();
    EXPECT_NE(std::string::npos, log.find("new cycle teammate audio [3,1]\n"));
    EXPECT_NE(std::string::npos, log.find("new cycle teammate audio [4,0]\n"));
    // Counts every "new cycle" record: one each for (3,0), (3,1) and (4,0), and none for the
    // second text at (3,0).
    int records = 0;
    for (std::string::size_type i = log.find("new cycle"); i != std::string::npos;
         i = log.find("new cycle", i + 1)) {
        ++records;
    }
    EXPECT_EQ(3, records);
}

// A second parser for a header already registered is refused with an error prefixed by the source
// name and a line number, and the first 'b' parser stays in use. A null parser is refused.
// Removing an unknown header only warns.
TEST_F(CoachAudioSensorTest, ParserRegistration) {
    std::vector<Call> second_calls;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    M_sensor.addParser(SayMessageParser::Ptr(new FakeParser('b', 5, &second_calls)));
    const std::string twice = captured.err();
    EXPECT_TRUE(
        std::regex_match(twice, std::regex("coach_audio_sensor:[0-9]+  \\*\\*\\*ERROR\\*\\*\\* "
                                           "CoachAudioSensor::addParser\\(\\) parser for "
                                           "\\[b\\] is already registered\\.\n")))
        << twice;
    hear("(hear 3 (p \"Orcas\" 4) \"b\")");
    EXPECT_EQ(1u, M_calls.size());  // the first 'b' parser answered
    EXPECT_TRUE(second_calls.empty());
    // Still only 'w' and 'b': the duplicate was never added.
    EXPECT_EQ(2u, M_sensor.parsers().size());

    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    M_sensor.addParser(SayMessageParser::Ptr());
    const std::string null = captured2.err();
    EXPECT_TRUE(
        std::regex_match(null, std::regex("coach_audio_sensor:[0-9]+  \\*\\*\\*ERROR\\*\\*\\* "
                                          "CoachAudioSensor::addParser\\(\\) NULL parser "
                                          "object\\.\n")))
        << null;

    orvik_test::CapturedOutput captured3(orvik_test::CapturedOutput::Err);
    M_sensor.removeParser('x');
    EXPECT_EQ(" ***WARNING*** CoachAudioSensor::removeParser() header [x] is not registered.\n",
              captured3.err());

    // Removing releases the sensor's hold; the header is then unknown.
    SayMessageParser::Ptr w(new FakeParser('r', 1, &M_calls));
    M_sensor.addParser(w);
    // Two owners: w here and the sensor's copy.
    EXPECT_EQ(2, w.use_count());
    orvik_test::CapturedOutput captured4(orvik_test::CapturedOutput::Err);
    M_sensor.removeParser('r');
    EXPECT_EQ("", captured4.err());
    // After removal only w holds the parser, so the sensor kept no other reference to it.
    EXPECT_EQ(1, w.use_count());
    M_calls.clear();
    hear("(hear 3 (p \"Orcas\" 4) \"r\")");
    EXPECT_TRUE(M_calls.empty());
}

// 'z' returns 0 and 'y' claims 100 characters where only "yw" is left. Each ends the walk right
// after its own call, so each text gives two calls, four in all.
TEST_F(CoachAudioSensorTest, WalkEndsOnAParserThatDoesNotAdvance) {
    add('z', 0);    // consumes nothing
    add('y', 100);  // claims more than is left
    hear("(hear 3 (p \"Orcas\" 4) \"wzw\")");
    hear("(hear 3 (p \"Orcas\" 4) \"wyw\")");
    ASSERT_EQ(4u, M_calls.size());
    EXPECT_EQ('z', M_calls[1].header);
    EXPECT_EQ('y', M_calls[3].header);
}

// Real hear lines from a fixture file. Each accepted line gets its own game time through ++heard,
// so the store holds just that one text when it is checked. The fixture texts are expected to read
// "hi" followed by the sender's number.
TEST_F(CoachAudioSensorTest, CapturedPlayerTexts) {
    const std::vector<std::string> lines =
        orvik_test::readFixtureLines("protocol-13/coach_received.txt");
    CoachAudioSensor sensor;
    sensor.setTeamName("TeamA");
    int heard = 0;
    for (const std::string& line : lines) {
        // Keeps only player hear lines. compare on a shorter line compares what is there and so
        // rejects it without throwing.
        if (line.compare(0, 6, "(hear ") != 0 || line.find(" (p ") == std::string::npos) {
            continue;
        }
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        sensor.parsePlayerMessage(line.c_str(), GameTime(++heard, 0));
        EXPECT_EQ("", captured.err()) << line;
        ASSERT_EQ(1u, sensor.teammateMessages().size()) << line;
        const HeardMessage& m = sensor.teammateMessages().front();
        EXPECT_EQ("hi" + std::to_string(m.sender_), m.message_) << line;
    }
    // Guards against a fixture that yields too few player lines for the loop to test anything.
    EXPECT_GT(heard, 3);
}

// The trainer text is taken quoted or unquoted. A quoted text with no closing quote is kept as far
// as it goes, and a missing text gives an empty string. The stored time is the one passed in,
// (9,0), not the 12 written in the line.
TEST_F(CoachAudioSensorTest, TrainerText) {
    const struct {
        const char* msg;
        const char* kept;
        GameTime time;
    } cases[] = {
        {"(hear 12 online_coach_left \"move player\")", "move player", GameTime(9, 0)},
        {"(hear 12 trainer move)", "move", GameTime(9, 0)},
        {"(hear 12 trainer \"a\"b\")", "a\"b", GameTime(9, 0)},
        {"(hear 12 trainer \"uncut", "uncut", GameTime(9, 0)},  // no end: kept as taken
        {"(hear 12 trainer", "", GameTime(9, 0)},
    };
    for (const auto& k : cases) {
        CoachAudioSensor sensor;
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        sensor.parseTrainerMessage(k.msg, GameTime(9, 0));
        EXPECT_EQ("", captured.err()) << k.msg;
        EXPECT_EQ(k.kept, sensor.trainerMessage()) << k.msg;
        EXPECT_EQ(k.time, sensor.trainerMessageTime()) << k.msg;
    }

    CoachAudioSensor sensor;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    // Without a time number the line is refused; both the text and its time stay unset.
    sensor.parseTrainerMessage("(hear trainer \"x\")", GameTime(9, 1));
    EXPECT_EQ("[9, 1] ***ERRORR*** failed to parse trainer message. [(hear trainer \"x\")]\n",
              captured.err());
    EXPECT_EQ(GameTime(-1, 0), sensor.trainerMessageTime());
    EXPECT_EQ("", sensor.trainerMessage());
}

// Real parsers share one AudioMemory. A failure inside one text keeps what earlier messages in
// that text stored. Several messages in one text each store a record.
TEST(CoachAudioSensorParsersTest, RealParsersDecodeATextMessageByMessage) {
    boost::shared_ptr<orvik::AudioMemory> memory(new orvik::AudioMemory);
    CoachAudioSensor sensor;
    sensor.setTeamName("Orcas");
    sensor.addParser(SayMessageParser::Ptr(new orvik::WaitRequestMessageParser(memory)));
    sensor.addParser(SayMessageParser::Ptr(new orvik::BallMessageParser(memory)));
    sensor.addParser(SayMessageParser::Ptr(new orvik::InterceptMessageParser(memory)));
    sensor.addParser(SayMessageParser::Ptr(new orvik::OffsideLineMessageParser(memory)));
    // The template argument sets the payload length: the record below holds the three characters
    // "b w", blank included, and they are not walked as headers.
    sensor.addParser(SayMessageParser::Ptr(new orvik::FreeMessageParser<3>(memory)));

    // wait request, then a ball message cut short: the wait request stays
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    sensor.parsePlayerMessage("(hear 3 (p \"Orcas\" 7) \"wb\")", GameTime(3, 0));
    EXPECT_EQ("***ERROR*** BallMessageParser::parse() Illegal ball message [b]\n", captured.err());
    ASSERT_EQ(1u, memory->waitRequest().size());
    EXPECT_EQ(7, memory->waitRequest()[0].sender_);
    EXPECT_TRUE(memory->ball().empty());

    // five messages back to back; the free message's payload may hold blanks and headers
    orvik_test::CapturedOutput captured2(orvik_test::CapturedOutput::Err);
    sensor.parsePlayerMessage("(hear 4 (p \"Orcas\" 9) \"bzVcmYi5_3b wo0w\")", GameTime(4, 0));
    EXPECT_EQ("", captured2.err());
    ASSERT_EQ(1u, memory->ball().size());
    EXPECT_EQ(9, memory->ball()[0].sender_);
    ASSERT_EQ(1u, memory->ourIntercept().size());
    EXPECT_EQ(5, memory->ourIntercept()[0].unum_);
    ASSERT_EQ(1u, memory->freeMessage().size());
    EXPECT_EQ("b w", memory->freeMessage()[0].message_);
    ASSERT_EQ(1u, memory->offsideLine().size());
    EXPECT_DOUBLE_EQ(10.0, memory->offsideLine()[0].x_);
    ASSERT_EQ(1u, memory->waitRequest().size());
    // One wait request, dated (4,0): the text at the new time replaced what was stored at time 3.
    EXPECT_EQ(GameTime(4, 0), memory->waitRequestTime());

    // the other team's text stores nothing
    sensor.parsePlayerMessage("(hear 4 (p \"Herons\" 9) \"w\")", GameTime(4, 0));
    // Texts of another team reach no parser, so the memory is unchanged.
    EXPECT_EQ(1u, memory->waitRequest().size());
}

// At one game time the sensor decodes every text and keeps the newest
// MAX_TEAMMATE_MESSAGES_PER_TIME of them, quietly; the next time is taken afresh.
TEST_F(CoachAudioSensorTest, TextsOfOneTimeAreBounded) {
    // The bound on kept texts at one game time, used to size every loop below.
    const std::size_t max = CoachAudioSensor::MAX_TEAMMATE_MESSAGES_PER_TIME;
    // 'w' and then a number that no parser reads: one call per text
    const auto text = [](std::size_t i) {
        // 'w' consumes 1, and no parser answers the digit that follows, so the walk ends after
        // exactly one call per text.
        return "(hear 3 (p \"Orcas\" 2) \"w" + std::to_string(i) + "\")";
    };
    std::string err;
    for (std::size_t i = 0; i < max; ++i) err += hear(text(i));
    EXPECT_EQ("", err);
    EXPECT_EQ(max, M_sensor.teammateMessages().size());
    EXPECT_EQ(max, M_calls.size());

    // Each text past the bound pushes out the oldest one. After max+1000 texts the list runs from
    // index 1000 to index max+999.
    for (std::size_t i = max; i < max + 1000; ++i) err += hear(text(i));
    EXPECT_EQ("", err);
    EXPECT_EQ(max, M_sensor.teammateMessages().size());
    EXPECT_EQ(max + 1000, M_calls.size());  // every text was decoded
    EXPECT_EQ("w1000", M_sensor.teammateMessages().front().message_);
    EXPECT_EQ("w" + std::to_string(max + 999), M_sensor.teammateMessages().back().message_);

    // the other team's texts and malformed ones are not counted and change nothing
    EXPECT_EQ("", hear("(hear 3 (p \"Herons\" 2) \"w\")"));
    EXPECT_EQ("w" + std::to_string(max + 999), M_sensor.teammateMessages().back().message_);

    // the next stopped step is a new time
    EXPECT_EQ("", hear(text(7), GameTime(3, 1)));
    EXPECT_EQ(Texts({"w7"}), texts());
    EXPECT_EQ(max + 1001, M_calls.size());
}

namespace {

// A memory that counts the free messages it was given.
class CountingMemory : public orvik::AudioMemory {
  public:
    // The number of free messages handed to this memory, whether or not the memory keeps them.
    std::size_t M_free_messages = 0;

    // Counts the free message, then passes it on to the base so it is stored as usual.
    void setFreeMessage(int sender, const std::string& message, const GameTime& current) override {
        ++M_free_messages;
        orvik::AudioMemory::setFreeMessage(sender, message, current);
    }
};

// The heard text of player unum carrying the free message "4" and the four digits of i.
std::string freeMessageText(int unum, std::size_t i, const std::string& before = "") {
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%04u", static_cast<unsigned>(i % 10000));
    return "(hear 0 (p \"Orcas\" " + std::to_string(unum) + ") \"" + before + "4" + digits + "\")";
}

// A sensor of team "Orcas" decoding wait requests and 4-character free messages into memory.
struct RealParsers {
    // The parsers and the tests share this memory, so the tests read what the parsers stored.
    boost::shared_ptr<CountingMemory> memory{new CountingMemory};
    CoachAudioSensor sensor;

    RealParsers() {
        sensor.setTeamName("Orcas");
        sensor.addParser(SayMessageParser::Ptr(new orvik::WaitRequestMessageParser(memory)));
        // It answers the "4" that freeMessageText writes; the record holds just the four digits
        // after it.
        sensor.addParser(SayMessageParser::Ptr(new orvik::FreeMessageParser<4>(memory)));
    }

    std::vector<std::string> freeMessages() const {
        std::vector<std::string> v;
        for (const orvik::AudioMemory::FreeMessage& m : memory->freeMessage()) {
            v.push_back(m.message_);
        }
        return v;
    }
};

}  // namespace

// With the eye off no view moves the stopped count, so a clock that stands still keeps one game
// time while the players go on talking: 11 players saying a text every step for 300 steps. Each
// text is decoded, both stores keep the latest ones, and nothing is written.
TEST(CoachAudioSensorStandingClockTest, EveryTextOfANormalMatchIsDecoded) {
    RealParsers ear;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    std::size_t said = 0;
    for (int step = 0; step < 300; ++step) {
        for (int unum = 1; unum <= 11; ++unum) {
            // said counts across all steps, so the n-th text carries the digits of n, and the
            // digits of the last kept texts can be worked out from the bounds.
            ear.sensor.parsePlayerMessage(freeMessageText(unum, said++).c_str(), GameTime(0, 0));
        }
    }
    EXPECT_EQ("", captured.err());
    // One free message per text: none was skipped, even though far more arrived than either store
    // keeps.
    EXPECT_EQ(3300u, ear.memory->M_free_messages);

    const std::list<HeardMessage>& kept = ear.sensor.teammateMessages();
    ASSERT_EQ(CoachAudioSensor::MAX_TEAMMATE_MESSAGES_PER_TIME, kept.size());
    EXPECT_EQ("43044", kept.front().message_);  // 3300 - 256
    EXPECT_EQ("43299", kept.back().message_);
    EXPECT_EQ(11, kept.back().sender_);

    const std::vector<std::string> records = ear.freeMessages();
    ASSERT_EQ(orvik::AudioMemory::MAX_RECORDS_PER_TIME, records.size());
    // Records for the four-digit payload drop their leading "4", unlike the kept heard texts
    // above.
    EXPECT_EQ("2276", records.front());  // 3300 - 1024
    EXPECT_EQ("3299", records.back());
    EXPECT_EQ(11, ear.memory->freeMessage().back().sender_);
    EXPECT_EQ(GameTime(0, 0), ear.memory->freeMessageTime());
}

// A flood: thousands of texts of 8000 characters, wait requests and a numbered free message,
// from our own players at one time. Neither store grows past its bound at any point, and both
// hold the newest texts and records.
TEST(CoachAudioSensorFloodTest, ManyLongTextsAtOneTimeKeepTheStoresBounded) {
    // Each text is 7995 wait headers, then "4" and four digits, 8000 characters in all. This
    // drives the wait-request store far past its bound within a single text.
    RealParsers ear;
    const std::string waits(7995, 'w');
    const std::size_t max_texts = CoachAudioSensor::MAX_TEAMMATE_MESSAGES_PER_TIME;
    const std::size_t max_records = orvik::AudioMemory::MAX_RECORDS_PER_TIME;
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    std::size_t most_texts = 0;
    std::size_t most_waits = 0;
    std::size_t most_free = 0;
    // i % 11 + 1 cycles the senders through 1 to 11.
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string msg = freeMessageText(static_cast<int>(i % 11) + 1, i, waits);
        ear.sensor.parsePlayerMessage(msg.c_str(), GameTime(0, 0));
        // The largest sizes seen after any text; they show that neither store is ever larger than
        // its bound, not just at the end.
        most_texts = std::max(most_texts, ear.sensor.teammateMessages().size());
        most_waits = std::max(most_waits, ear.memory->waitRequest().size());
        most_free = std::max(most_free, ear.memory->freeMessage().size());
    }
    EXPECT_EQ("", captured.err());
    EXPECT_EQ(max_texts, most_texts);
    EXPECT_EQ(max_records, most_waits);
    EXPECT_EQ(max_records, most_free);
    EXPECT_EQ(3000u, ear.memory->M_free_messages);

    const std::list<HeardMessage>& kept = ear.sensor.teammateMessages();
    EXPECT_EQ(waits + "42999", kept.back().message_);
    EXPECT_EQ(waits + "4" + std::to_string(3000 - max_texts), kept.front().message_);
    const std::vector<std::string> records = ear.freeMessages();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ("2999", records.back());
    EXPECT_EQ(std::to_string(3000 - max_records), records.front());
    // The last text came from sender 2999 % 11 + 1 = 7 + 1 = 8.
    EXPECT_EQ(2999 % 11 + 1, ear.memory->waitRequest().back().sender_);
}
