/*
 * Tests the fixed-format say-message parsers. Each parser is picked by its header character,
 * decodes the rest of the message into an AudioMemory shared by all of them, and returns how many
 * characters it used. It returns 0 for a header that is not its own and −1 when decoding fails,
 * writing a standard-error line and a level-2 log record. The tests compare both outputs exactly,
 * and they summarise the memory as one count per kind so that any stray store shows up.
 */
#include "orvik/common/say_message_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "orvik/common/audio_memory.h"
#include "orvik/common/free_message_parser.h"
#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/log_file.h"
#include "support/server_model_fixture.h"

using orvik::AudioMemory;
using orvik::GameTime;
using orvik::SayMessageParser;
using orvik::ServerParam;
using orvik::Vector2D;

namespace {

// All parsers in a test share one memory through this pointer.
typedef boost::shared_ptr<AudioMemory> MemoryPtr;

// Every fixed parser over one memory, by header.
std::map<char, SayMessageParser::Ptr> allParsers(const MemoryPtr& m) {
    // Keyed by header; two parsers with the same header would overwrite each other, which
    // OtherHeadersAreLeftAlone rules out by expecting 15 entries.
    std::map<char, SayMessageParser::Ptr> parsers;
    const SayMessageParser::Ptr list[] = {
        SayMessageParser::Ptr(new orvik::BallMessageParser(m)),
        SayMessageParser::Ptr(new orvik::PassMessageParser(m)),
        SayMessageParser::Ptr(new orvik::InterceptMessageParser(m)),
        SayMessageParser::Ptr(new orvik::GoalieMessageParser(m)),
        SayMessageParser::Ptr(new orvik::OffsideLineMessageParser(m)),
        SayMessageParser::Ptr(new orvik::DefenseLineMessageParser(m)),
        SayMessageParser::Ptr(new orvik::WaitRequestMessageParser(m)),
        SayMessageParser::Ptr(new orvik::PassRequestMessageParser(m)),
        SayMessageParser::Ptr(new orvik::StaminaMessageParser(m)),
        SayMessageParser::Ptr(new orvik::RecoveryMessageParser(m)),
        SayMessageParser::Ptr(new orvik::DribbleMessageParser(m)),
        SayMessageParser::Ptr(new orvik::BallGoalieMessageParser(m)),
        SayMessageParser::Ptr(new orvik::OnePlayerMessageParser(m)),
        SayMessageParser::Ptr(new orvik::SelfMessageParser(m)),
        SayMessageParser::Ptr(new orvik::BallPlayerMessageParser(m)),
    };
    for (const SayMessageParser::Ptr& p : list) {
        parsers[p->header()] = p;
    }
    return parsers;
}

// Everything a memory holds, one count per kind: b p I O g P o d w h s r D f.
std::string counts(const AudioMemory& m) {
    // Each count is written as a bare number in a fixed order, so each must stay below 10 for the
    // 14-character string to line up with NOTHING.
    std::ostringstream os;
    os << m.ball().size() << m.pass().size() << m.ourIntercept().size() << m.oppIntercept().size()
       << m.goalie().size() << m.player().size() << m.offsideLine().size() << m.defenseLine().size()
       << m.waitRequest().size() << m.passRequest().size() << m.stamina().size()
       << m.recovery().size() << m.dribble().size() << m.freeMessage().size();
    return os.str();
}

// One zero for each of the 14 kinds counts prints.
const char* const NOTHING = "00000000000000";

// The worked examples use "ball_speed_max" 3.0 and "stamina_max" 8000; the fixture puts the
// server model back afterwards. dlog writes level 2 (the parsers' records, not the memory's) to
// a file.
class SayMessageParserTest : public orvik_test::ServerModelTest {
  protected:
    // take returns what was logged since the last take and clears it, so tests call it once before
    // parsing to drop earlier records.
    orvik_test::LogFile M_log{"say_message_parser_test", GameTime(3, 0), 2};

    // Stamina and recovery messages scale by stamina_max 8000 and recover_min 0.5, so these values
    // fix the expected 8000.0 and 0.500.
    void SetUp() override {
        ServerModelTest::SetUp();
        ASSERT_TRUE(ServerParam::instance().parse(
            "(server_param (ball_speed_max 3.0)(stamina_max 8000)(recover_init 1.0)"
            "(recover_min 0.5))",
            13.0));
    }
};

// The decoded values come from quantised steps, so they are compared within a tolerance, not
// exactly.
void expectNear(const Vector2D& expected, const Vector2D& actual, const double& tolerance,
                const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
}

// The origin and zero velocity in the codec's packings, as decoded back.
const Vector2D ORIGIN_19(511 * 0.10263929618768329 - 52.5, 256 * 0.13307240704500978 - 34.0);
const Vector2D ORIGIN_18(256 * 0.2035225048923679 - 52.0, 256 * 0.13307240704500978 - 34.0);
// 32 × 6/63 − 3, about 0.048. The records print it as 0.0, and the decoded origin likewise prints
// as (−0.1 0.1), not zero.
const double VEL_32 = 32 * (6.0 / 63) - 3.0;

}  // namespace

TEST_F(SayMessageParserTest, EveryKindOnValidShortAndUndecodableForms) {
    // Each case's check runs only when something was stored; none is the placeholder for failures.
    typedef std::function<void(const AudioMemory&)> Check;
    const Check none = [](const AudioMemory&) {};
    const struct {
        std::string msg;
        int result;
        std::string stored;  // counts() afterwards
        bool codec_line;     // the codec reported a bad character first
        std::string err;     // the parser's own standard error
        std::string record;  // the level-2 record, empty for none
        Check check;
    } cases[] = {
        // ball
        {"bzVcmYw", 6, "10000000000000", false, "",
         "BallMessageParser::parse() success! pos(-0.1 0.1) vel(0.0 0.0)",
         [](const AudioMemory& m) {
             EXPECT_EQ(7, m.ball()[0].sender_);
             expectNear(ORIGIN_19, m.ball()[0].pos_, 1e-9, "ball");
             expectNear(Vector2D(VEL_32, VEL_32), m.ball()[0].vel_, 1e-9, "ball vel");
             EXPECT_EQ(GameTime(3, 0), m.ballTime());
         }},
        {"b12", -1, NOTHING, false,
         "***ERROR*** BallMessageParser::parse() Illegal ball message [b12]",
         "BallMessageParser: Illegal ball info [b12]", none},
        {"bzVc!Yw", -1, NOTHING, true,
         "***ERROR*** BallMessageParser::parse() Failed to decode ball [zVc!Yw]",
         "BallMessageParser: Failed to decode Ball Info [zVc!Yw]", none},
        // pass
        {"papeDzVcmY", 10, "11000000000000", false, "",
         "PassMessageParser::parse() success! receiver 7 recv_pos(-0.1 0.1) bpos(-0.1 0.1) "
         "bvel(0.0 0.0)",
         [](const AudioMemory& m) {
             EXPECT_EQ(7, m.pass()[0].receiver_);
             expectNear(ORIGIN_19, m.pass()[0].pos_, 1e-9, "receive point");
             expectNear(ORIGIN_19, m.ball()[0].pos_, 1e-9, "ball");
         }},
        {"papeDzV!mY", -1, NOTHING, true,
         "***ERROR*** PassMessageParser::parse() Failed to decode ball [zV!mY]",
         "PassMessageParser: Failed to decode Ball Info [zV!mY]", none},
        {"pa!eDzVcmY", -1, NOTHING, true, "PassMessageParser::parse() Failed to parse [a!eDzVcmY]",
         "PassMessageParser: Failed to decode Pass Info [a!eDzVcmY]", none},
        {"pape", -1, NOTHING, false,
         "PassMessageParser::parse() Illegal pass pass message [pape] len = 4",
         "PassMessageParser Failed to decode Pass Info [pape]", none},
        // intercept: 1 to 11 teammates, 12 to 22 opponents; the memory stores cycles - 1
        {"i5_", 3, "00100000000000", false, "",
         "InterceptMessageParser: success! number=5 cycle=73",
         [](const AudioMemory& m) {
             EXPECT_EQ(5, m.ourIntercept()[0].unum_);
             EXPECT_EQ(72, m.ourIntercept()[0].cycle_);
         }},
        {"im3", 3, "00010000000000", false, "",
         "InterceptMessageParser: success! number=22 cycle=3",
         [](const AudioMemory& m) {
             EXPECT_EQ(11, m.oppIntercept()[0].unum_);
             EXPECT_EQ(2, m.oppIntercept()[0].cycle_);
         }},
        {"i0x", -1, NOTHING, false,
         "InterceptMessageParser::parse()  Illegal player number. message = [0x]",
         "InterceptMessageParser: Failed to decode intercept info [0x]", none},
        {"iM0", -1, NOTHING, false,
         "InterceptMessageParser::parse()  Illegal player number. message = [M0]",
         "InterceptMessageParser: Failed to decode intercept info [M0]", none},
        {"i!0", -1, NOTHING, false,
         "InterceptMessageParser::parse()  Illegal player number. message = [!0]",
         "InterceptMessageParser: Failed to decode intercept info [!0]", none},
        {"i5!", -1, NOTHING, false, "InterceptMessageParser::parse()  Illegal cycle. message = [!]",
         "InterceptMessageParser: Failed to decode intercept info [!]", none},
        {"i5", -1, NOTHING, false, "InterceptMessageParser::parse() Illegal message = [i5]",
         "AudioSensor: Failed to decode intercept info [i5]", none},
        // goalie
        {"g0000", 5, "00001000000000", false, "",
         "GoalieMessageParser: success! goalie pos = (36.50 -20.00) body = -180.0",
         [](const AudioMemory& m) {
             expectNear(Vector2D(36.5, -20.0), m.goalie()[0].pos_, 1e-9, "goalie");
             EXPECT_DOUBLE_EQ(-180.0, m.goalie()[0].body_.degree());
         }},
        {"gMbg8", 5, "00001000000000", false, "",
         "GoalieMessageParser: success! goalie pos = (50.00 0.00) body = 0.0",
         [](const AudioMemory& m) {
             expectNear(Vector2D(50.0, 0.0), m.goalie()[0].pos_, 1e-9, "goalie");
             EXPECT_DOUBLE_EQ(0.0, m.goalie()[0].body_.degree());
         }},
        {"g000", -1, NOTHING, false, "GoalieMessageParser::parse(). Illegal message [g000] len = 4",
         "GoalieMessageParser: Failed to decode Goalie Info [g000]", none},
        {"g00!0", -1, NOTHING, true, "GoalieMessageParser::parse() Failed to parse [00!0]",
         "GoalieMessageParser: Failed to decode Goalie Info [00!0]", none},
        // offside and defense lines: 10 + 42 x rate
        {"o0", 2, "00000010000000", false, "",
         "OffsideLineMessageParser: success! x=10.0 rate=0.000",
         [](const AudioMemory& m) { EXPECT_DOUBLE_EQ(10.0, m.offsideLine()[0].x_); }},
        {"o_", 2, "00000010000000", false, "",
         "OffsideLineMessageParser: success! x=52.0 rate=1.000",
         [](const AudioMemory& m) { EXPECT_DOUBLE_EQ(52.0, m.offsideLine()[0].x_); }},
        {"o!", -1, NOTHING, true, "OffsideLineMessageParser::parse() Failed to read offside line",
         "OffsideLineMessageParser: Failed to decode Offside Line Info [!]", none},
        {"o", -1, NOTHING, false, "OffsideLineMessageParser::parse() Illegal message [o]",
         "OffsideLineMessageParser: Failed to decode Offside Line Info [o]", none},
        {"dA", 2, "00000001000000", false, "",
         "DefenseLineMessageParser::parse() success! x=30.7 rate=0.493",
         [](const AudioMemory& m) {
             EXPECT_DOUBLE_EQ(36 / 73.0 * 42 + 10, m.defenseLine()[0].x_);
         }},
        {"d!", -1, NOTHING, true, "",
         "DefenseLineMessageParser: Failed to decode Defense Line Info [!]", none},
        {"d", -1, NOTHING, false, "DefenseLineMessageParser::parse() Illegal message [d]",
         "DefenseLineMessageParser: Failed to decode Defense Line Info [d]", none},
        // wait request: the header alone
        {"w", 1, "00000000100000", false, "", "",
         [](const AudioMemory& m) { EXPECT_EQ(7, m.waitRequest()[0].sender_); }},
        {"wb", 1, "00000000100000", false, "", "", none},
        // pass request
        {"hn>Qw", 4, "00000000010000", false, "",
         "PassRequestMessageParser: success! sender = 7  request pos = (0.10 0.07)",
         [](const AudioMemory& m) {
             expectNear(ORIGIN_18, m.passRequest()[0].pos_, 1e-9, "request");
         }},
        {"hn>", -1, NOTHING, false,
         "PassRequestMessageParser::parse() Illegal pass request message [hn>] len = 3", "", none},
        {"hn!Q", -1, NOTHING, true,
         "PassRequestMessage::parse() Failed to decode pass request potiiton. [n!Q]",
         "AudioSensor: Failed to decode hey pass potiiton", none},
        // stamina and recovery rates
        {"s_", 2, "00000000001000", false, "",
         "StaminaMessageParser::parse() success! rate=1.000000 stamina=8000.0",
         [](const AudioMemory& m) { EXPECT_DOUBLE_EQ(1.0, m.stamina()[0].rate_); }},
        {"s!", -1, NOTHING, true, "StaminaMessageParser::parser() Failed to read stamina rate [!]",
         "StaminaMessageParser: Failed to decode Stamina Rate [!]", none},
        {"s", -1, NOTHING, false, "StaminaMessageParser::parse() Illegal message [s]",
         "StaminaMessageParser: Failed to decode Stamina Rate [s]", none},
        {"r0", 2, "00000000000100", false, "",
         "RecoverMessageParser::parse() success! rate=0.000000 recovery=0.500",
         [](const AudioMemory& m) { EXPECT_DOUBLE_EQ(0.0, m.recovery()[0].rate_); }},
        {"r!", -1, NOTHING, true,
         "RecoveryMessageParser::parser() Failed to read recovery rate [!]",
         "RecoveryMessageParser: Failed to decode Recovery Rate [!]", none},
        {"r", -1, NOTHING, false, "RecoveryMessageParser::parse() Illegal message [r]",
         "RecoveryMessageParser: Failed to decode Recovery Rate [r]", none},
        // dribble target
        {"D000", 4, "00000000000010", false, "",
         "DribbleMessageParser: success! sender = 7  target_pos=(-52.50 -34.00) count=1",
         [](const AudioMemory& m) {
             expectNear(Vector2D(-52.5, -34.0), m.dribble()[0].target_, 1e-9, "target");
             EXPECT_EQ(1, m.dribble()[0].count_);
         }},
        {"D___", 4, "00000000000010", false, "",
         "DribbleMessageParser: success! sender = 7  target_pos=(96.00 31.00) count=4",
         [](const AudioMemory& m) {
             expectNear(Vector2D(96.0, 31.0), m.dribble()[0].target_, 1e-9, "target");
             EXPECT_EQ(4, m.dribble()[0].count_);
         }},
        {"D00", -1, NOTHING, false, "DribbleMessageParser::parse() Illegal message [D00] len = 3",
         "", none},
        {"D0!0", -1, NOTHING, true, "DribbleMessageParser::parse() Failed to parse [0!0]",
         "DribbleMessageParser: Failed to decode Dribble Info [0!0]", none},
        // ball and goalie
        {"GApf83C(o8", 10, "10001000000000", false, "",
         "BallGoalieMessageParser: success! sender = 7  bpos(0.0 0.0) bvel(-0.0 -0.0) gpos(50.0 "
         "0.0) gbody 0.0",
         [](const AudioMemory& m) {
             expectNear(Vector2D(0.0, 0.0), m.ball()[0].pos_, 1e-9, "ball");
             expectNear(Vector2D(31 * 6.0 / 63 - 3, 31 * 6.0 / 63 - 3), m.ball()[0].vel_, 1e-9,
                        "vel");
             expectNear(Vector2D(50.0, 0.0), m.goalie()[0].pos_, 1e-9, "goalie");
         }},
        // ball velocity codes 21 (x) and 22 (y), told apart: (-1.000, -0.905) at a speed of 3.0
        {"G123456789", 10, "10001000000000", false, "",
         "BallGoalieMessageParser: success! sender = 7  bpos(-51.1 24.4) bvel(-1.0 -0.9) gpos(37.0 "
         "5.0) gbody -175.0",
         [](const AudioMemory& m) {
             EXPECT_NEAR(21 * 6.0 / 63 - 3, m.ball()[0].vel_.x, 1e-9);
             EXPECT_NEAR(22 * 6.0 / 63 - 3, m.ball()[0].vel_.y, 1e-9);
             expectNear(Vector2D(-51.1, 24.4), m.ball()[0].pos_, 1e-9, "ball");
             expectNear(Vector2D(37.0, 5.0), m.goalie()[0].pos_, 1e-9, "goalie");
         }},
        {"G000000000", 10, "10001000000000", false, "",
         "BallGoalieMessageParser: success! sender = 7  bpos(-52.5 -34.0) bvel(-3.0 -3.0) "
         "gpos(36.5 -20.0) gbody -180.0",
         none},
        {"G00000000", -1, NOTHING, false,
         "BallGoalieMessageParser::parse() Illegal message [G00000000] len = 9", "", none},
        {"G0000!0000", -1, NOTHING, true,
         "BallGoalieMessageParser::parse() Failed to parse [0000!0000]",
         "BallGoalieMessageParser: Failed to decode Goalie Info [0000!0000]", none},
        // one player, self
        {"P0000", 5, "00000100000000", false, "",
         "OnePlayerMessageParser: success! unum = 1  pos(-52.5 -34.0) body -180.0",
         [](const AudioMemory& m) {
             EXPECT_EQ(1, m.player()[0].unum_);
             expectNear(Vector2D(-52.5, -34.0), m.player()[0].pos_, 1e-9, "player");
             EXPECT_DOUBLE_EQ(-180.0, m.player()[0].body_.degree());
             EXPECT_DOUBLE_EQ(-1.0, m.player()[0].stamina_);
         }},
        {"P*701", 5, "00000100000000", false, "",
         "OnePlayerMessageParser: success! unum = 21  pos(7.5 0.0) body 0.0",
         [](const AudioMemory& m) { EXPECT_EQ(21, m.player()[0].unum_); }},
        {"P000", -1, NOTHING, false,
         "OnePlayerMessageParser::parse() Illegal message [P000] len = 4", "", none},
        {"P00!0", -1, NOTHING, true, "OnePlayerMessageParser::parse() Failed to parse [00!0]",
         "OnePlayerMessageParser: Failed to decode Player Info [00!0]", none},
        {"S0000", 5, "00000100000000", false, "",
         "SelfMessageParser: success! unum = 7  pos(-52.5 -34.0) body=-180.0 stamina=0.000000",
         [](const AudioMemory& m) {
             EXPECT_EQ(7, m.player()[0].unum_);
             EXPECT_DOUBLE_EQ(0.0, m.player()[0].stamina_);
         }},
        {"SFNRl", 5, "00000100000000", false, "",
         "SelfMessageParser: success! unum = 7  pos(7.5 0.0) body=0.0 stamina=7636.363636",
         [](const AudioMemory& m) { EXPECT_DOUBLE_EQ(21 * 8000.0 / 22, m.player()[0].stamina_); }},
        {"S000", -1, NOTHING, false, "SelfMessageParser::parse() Illegal message [S000] len = 4",
         "", none},
        {"S0!00", -1, NOTHING, true, "SelfMessageParser::parse() Failed to parse [0!00]",
         "SelfMessageParser: Failed to decode Player Info [0!00]", none},
        // ball and player
        {"BzVcmYf9/f", 10, "10000100000000", false, "",
         "BallPlayerMessageParser: success!  bpos(-0.1 0.1) bvel(0.0 0.0) unum = 5  pos(7.5 0.0) "
         "body 0.0",
         [](const AudioMemory& m) {
             EXPECT_EQ(5, m.player()[0].unum_);
             EXPECT_DOUBLE_EQ(-1.0, m.player()[0].stamina_);
             expectNear(ORIGIN_19, m.ball()[0].pos_, 1e-9, "ball");
         }},
        {"BzVcmY000", -1, NOTHING, false, "", "", none},
        {"BzV!mY0000", -1, NOTHING, true,
         "***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [zV!mY0000]",
         "BallPlayerMessageParser: Failed to decode Ball Info [zV!mY0000]", none},
        {"BzVcmY0!00", -1, NOTHING, true, "BallPlayerMessageParser::parse() Failed to parse [0!00]",
         "BallPlayerMessageParser: Failed to decode Player Info [0!00]", none},
    };
    // A fresh memory and fresh parsers for each case keep earlier stores out of the counts.
    for (const auto& k : cases) {
        MemoryPtr memory(new AudioMemory);
        // operator[] inserts a null pointer for an unknown header, so the assert catches a case
        // with a header that has no parser.
        SayMessageParser::Ptr parser = allParsers(memory)[k.msg[0]];
        ASSERT_TRUE(parser) << k.msg;
        M_log.take();
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // Sender 7 and time (3, 0) show up in the records and in the stored sender and unum
        // fields.
        const int result = parser->parse(7, 0.0, k.msg.c_str(), GameTime(3, 0));
        const std::string err = captured.err();
        EXPECT_EQ(k.result, result) << k.msg;
        EXPECT_EQ(k.stored, counts(*memory)) << k.msg;
        std::string own = err;
        if (k.codec_line) {
            EXPECT_EQ(0u, err.find("audio_codec: ")) << k.msg << ": " << err;
            // When the codec reported first, only the lines after its first line are the parser's
            // own.
            own = err.substr(err.find('\n') + 1);
        }
        EXPECT_EQ(k.err.empty() ? "" : k.err + "\n", own) << k.msg;
        // The log prefixes each record with the time and level, which here is "3 2 T ".
        EXPECT_EQ(k.record.empty() ? "" : "3 2 T " + k.record + "\n", M_log.take()) << k.msg;
        // Failed parses store nothing, so there is nothing further to check.
        if (k.stored != NOTHING) {
            k.check(*memory);
        }
    }
}

TEST_F(SayMessageParserTest, OtherHeadersAreLeftAlone) {
    MemoryPtr memory(new AudioMemory);
    const std::map<char, SayMessageParser::Ptr> parsers = allParsers(memory);
    ASSERT_EQ(15u, parsers.size());
    // These are the 15 headers: b p i g o d w h s r D G P S B.
    for (const char h : std::string("bpigodwhsrDGPSB")) {
        EXPECT_EQ(1u, parsers.count(h)) << h;
    }
    M_log.take();
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    for (const auto& p : parsers) {
        // Even an empty message or a leading blank returns 0 without output. A parser never skips
        // ahead to find its header.
        for (const char* msg : {"xxxxxxxxxxx", "", "3abc", " b"}) {
            EXPECT_EQ(0, p.second->parse(7, 0.0, msg, GameTime(3, 0))) << p.first << msg;
        }
        // Another parser's header, with a payload valid for this one.
        const std::string other = std::string(1, p.first == 'b' ? 'p' : 'b') + "zVcmY0000";
        EXPECT_EQ(0, p.second->parse(7, 0.0, other.c_str(), GameTime(3, 0))) << p.first;
    }
    EXPECT_EQ("", captured.err());
    EXPECT_EQ("", M_log.take());
    // Nothing from the loop may reach the memory.
    EXPECT_EQ(NOTHING, counts(*memory));
}

TEST_F(SayMessageParserTest, MessagesOfOneTimeAccumulate) {
    MemoryPtr memory(new AudioMemory);
    orvik::BallMessageParser ball(memory);
    // The result 6 is the header plus five encoded characters; the "w" in the first test case was
    // likewise left unused.
    EXPECT_EQ(6, ball.parse(2, 0.0, "bzVcmY", GameTime(5, 0)));
    EXPECT_EQ(6, ball.parse(3, 0.0, "b00000", GameTime(5, 0)));
    ASSERT_EQ(2u, memory->ball().size());
    EXPECT_EQ(2, memory->ball()[0].sender_);
    EXPECT_EQ(3, memory->ball()[1].sender_);
    // A message at a new time replaces the earlier ones instead of adding to them, and it moves
    // ballTime.
    EXPECT_EQ(6, ball.parse(4, 0.0, "b00000", GameTime(5, 1)));
    EXPECT_EQ(1u, memory->ball().size());
    EXPECT_EQ(GameTime(5, 1), memory->ballTime());
}

TEST_F(SayMessageParserTest, FreeMessages) {
    MemoryPtr memory(new AudioMemory);
    orvik::FreeMessageParser<3> three(memory);
    orvik::FreeMessageParser<1> one(memory);
    orvik::FreeMessageParser<9> nine(memory);
    EXPECT_EQ('3', three.header());
    EXPECT_EQ('1', one.header());
    EXPECT_EQ('9', nine.header());

    M_log.take();
    // Exactly N characters after the header are taken, so "def" is left over and the result is N +
    // 1.
    EXPECT_EQ(4, three.parse(7, 0.0, "3abcdef", GameTime(3, 0)));
    EXPECT_EQ(2, one.parse(8, 0.0, "1 ", GameTime(3, 0)));  // any character is payload
    EXPECT_EQ(10, nine.parse(9, 0.0, "9b w(\"x)_9", GameTime(3, 0)));
    ASSERT_EQ(3u, memory->freeMessage().size());
    EXPECT_EQ("abc", memory->freeMessage()[0].message_);
    EXPECT_EQ(7, memory->freeMessage()[0].sender_);
    EXPECT_EQ(" ", memory->freeMessage()[1].message_);
    EXPECT_EQ("b w(\"x)_9", memory->freeMessage()[2].message_);
    // The parser writes no record of its own; the memory's level-2 record is there.
    EXPECT_EQ(
        "3 2 T FreeMessageParser::parse() success! length=3\n"
        "3 2 T FreeMessageParser::parse() success! length=1\n"
        "3 2 T FreeMessageParser::parse() success! length=9\n",
        M_log.take());

    const struct {
        SayMessageParser* parser;
        const char* msg;
        const char* err;
    } bad[] = {
        {&three, "3ab",
         " FreeMessageParser: Illegal message length. message=ab must be length 3\n"},
        {&three, "3", " FreeMessageParser: Illegal message length. message= must be length 3\n"},
        {&one, "1", " FreeMessageParser: Illegal message length. message= must be length 1\n"},
        {&nine, "912345678",
         " FreeMessageParser: Illegal message length. message=12345678 must be length 9\n"},
    };
    for (const auto& k : bad) {
        orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
        // Too few characters after the header returns −1 and stores nothing.
        EXPECT_EQ(-1, k.parser->parse(7, 0.0, k.msg, GameTime(3, 0))) << k.msg;
        const std::string err = captured.err();
        // The error line starts with the source location; the text after its first blank is the
        // message.
        const std::string head = "orvik/common/free_message_parser:";
        EXPECT_EQ(0u, err.find(head)) << err;
        const std::string::size_type text = err.find(' ');
        ASSERT_NE(std::string::npos, text) << err;
        EXPECT_EQ(k.err, err.substr(text)) << k.msg;
        // A position past the file name means something, the line number, sits between it and the
        // message.
        EXPECT_GT(text, head.size()) << "a line number";
    }
    EXPECT_EQ(3u, memory->freeMessage().size());
    // A digit header of a different length is another parser's message, so it returns 0 without an
    // error.
    EXPECT_EQ(0, three.parse(7, 0.0, "4abcd", GameTime(3, 0)));
}
