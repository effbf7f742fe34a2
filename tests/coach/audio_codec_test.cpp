/*
 * Checks the character codec used for coach audio: the 74-character alphabet and its index
 * mapping, single-character speed and percentage codes, fixed-length position strings, bit-packed
 * positions and velocities, and base-74 integer strings. The fixture sets ball_speed_max to 3.0
 * before each test so that the speed and velocity expectations are fixed numbers. Failure paths
 * are checked through what they write to standard error. stderrOf captures that text around one
 * call, and isLocatedLine matches the codec's lines that start with "audio_codec", letting the
 * number after that prefix vary.
 */
#include "orvik/coach/audio_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "orvik/common/server_param.h"
#include "support/captured_output.h"
#include "support/server_model_fixture.h"

using orvik::AudioCodec;
using orvik::ServerParam;
using orvik::Vector2D;

namespace {

// Every test reaches the codec through this shared instance; the alphabet test checks that it is
// the same object as AudioCodec::instance().
const AudioCodec& codec() { return AudioCodec::instance(); }

// NaN probes the clamping paths: the speed and position encoders give it the lowest code, while
// the percentage encoder refuses it with an exception line.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// The worked examples use a "ball_speed_max" of 3.0; the fixture puts the singleton back.
class AudioCodecTest : public orvik_test::ServerModelTest {
  protected:
    void SetUp() override {
        ServerModelTest::SetUp();
        // With the maximum at 3.0, the expectations below place speed codes 0.1 apart from -3.0.
        // decodeSpeedL1 gives index x 0.1 - 3.0, so '0' is -3.0 and 'Y' (index 60) is 3.0.
        ASSERT_TRUE(ServerParam::instance().parse("(server_param (ball_speed_max 3.0))", 13.0));
    }
};

// Runs f with standard error captured and returns what it wrote.
template <typename F>
std::string stderrOf(F f) {
    // Capture lasts only as long as captured, so f runs inside its lifetime and the text is read
    // before it is destroyed.
    orvik_test::CapturedOutput captured(orvik_test::CapturedOutput::Err);
    f();
    return captured.err();
}

// "audio_codec: 123 <text>\n" or "audio_codec:123 <text>\n": the line number is free.
bool isLocatedLine(const std::string& line, const std::string& separator, const std::string& text) {
    const std::string head = "audio_codec" + separator;
    // Rejects lines without the prefix, and lines too short to hold the text and its newline,
    // before any index or substr is used.
    if (line.compare(0, head.size(), head) != 0 || line.size() < text.size() + 1) {
        return false;
    }
    std::string::size_type i = head.size();
    // Marks where the number must start; the loop below consumes the digits. The cast to unsigned
    // char keeps isdigit defined for bytes above 0x7F.
    const std::string::size_type digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    // At least one digit is required, and the rest must be exactly the text plus a newline. For
    // example, "audio_codec: 42 ***ERROR*** ..." matches separator ": " with text " ***ERROR***
    // ...".
    return i > digits && line.substr(i) == text + "\n";
}

}  // namespace

TEST(AudioCodecAlphabetTest, IndicesFollowTheAlphabet) {
    // The size is checked first because the loop below indexes ALPHABET up to ALPHABET_SIZE.
    ASSERT_EQ(74u, AudioCodec::ALPHABET.size());
    EXPECT_EQ(AudioCodec::ALPHABET_SIZE, static_cast<int>(AudioCodec::ALPHABET.size()));
    // ERROR_VALUE, the decoders' failure result, is the largest double, so no valid decoded value
    // can equal it.
    EXPECT_EQ(std::numeric_limits<double>::max(), AudioCodec::ERROR_VALUE);
    for (int i = 0; i < AudioCodec::ALPHABET_SIZE; ++i) {
        EXPECT_EQ(i, codec().charToIndex(AudioCodec::ALPHABET[i])) << i;
    }
    // These anchors pin the layout: digits at 0-9, lowercase letters from 10, uppercase letters
    // from 36, space at 62 and '_' last at 73.
    EXPECT_EQ(0, codec().charToIndex('0'));
    EXPECT_EQ(10, codec().charToIndex('a'));
    EXPECT_EQ(36, codec().charToIndex('A'));
    EXPECT_EQ(62, codec().charToIndex(' '));
    EXPECT_EQ(73, codec().charToIndex('_'));
    // NUL and a byte above 0x7F are appended separately because a string literal ends at NUL. All
    // of these characters must map to -1.
    for (const char c : std::string("!\"#$%&',:;=@[\\]^`{|}~\t") + '\0' + '\x80') {
        EXPECT_EQ(-1, codec().charToIndex(c)) << static_cast<int>(c);
    }
    EXPECT_EQ(&AudioCodec::instance(), &codec());
}

TEST(AudioCodecAlphabetTest, UniformNumberCharacters) {
    const struct {
        int unum;
        char c;
    } cases[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {11, 'B'}, {0, '\0'}, {12, '\0'}, {-1, '\0'}};
    for (const auto& k : cases) {
        EXPECT_EQ(k.c, AudioCodec::unumToChar(k.unum)) << k.unum;
        // The reverse mapping is checked only for valid numbers, because '\0' maps back to -1
        // rather than to the number.
        if (k.c != '\0') {
            EXPECT_EQ(k.unum, AudioCodec::charToUnum(k.c));
        }
    }
    EXPECT_EQ(-1, AudioCodec::charToUnum('C'));
    EXPECT_EQ(-1, AudioCodec::charToUnum('0'));
    EXPECT_EQ(-1, AudioCodec::charToUnum('\0'));
}

TEST_F(AudioCodecTest, SingleCharacterValues) {
    // 0.0 gives index 30 ('u') and 1.0 gives 40 ('E'), which fits round((v + 3.0) x 10).
    EXPECT_EQ('u', codec().encodeSpeedL1(0.0));
    EXPECT_EQ('E', codec().encodeSpeedL1(1.0));
    EXPECT_EQ('v', codec().encodeSpeedL1(0.07));  // off the grid: the nearest code, 30.7 -> 31
    // 0.04 gives 30.4, which rounds down to 30, the same code as 0.0.
    EXPECT_EQ('u', codec().encodeSpeedL1(0.04));
    // Values below -3.0 and NaN both clamp to the lowest code '0'.
    EXPECT_EQ('0', codec().encodeSpeedL1(-7.0));
    EXPECT_EQ('0', codec().encodeSpeedL1(NaN));
    EXPECT_EQ('Y', codec().encodeSpeedL1(3.0));
    // Huge speeds clamp to index 60, the code of the 3.0 maximum. Decoding is not limited to 60,
    // though: '_' (73) gives 4.3.
    EXPECT_EQ('Y', codec().encodeSpeedL1(1e300));
    EXPECT_DOUBLE_EQ(73 * 0.1 - 3.0, codec().decodeSpeedL1('_'));
    EXPECT_DOUBLE_EQ(-3.0, codec().decodeSpeedL1('0'));

    // The percentage index is rate x 73. For example, 0.25 gives 18.25, which rounds to 18 ('i').
    EXPECT_EQ('A', codec().encodePercentageToChar(0.5));  // 36.5 goes to the even 36
    EXPECT_EQ('i', codec().encodePercentageToChar(0.25));
    EXPECT_EQ('_', codec().encodePercentageToChar(1.0));
    // Values just past 1 or just below 0 still clamp to '_' or '0'; FailureLines shows that 1.1 is
    // refused instead.
    EXPECT_EQ('_', codec().encodePercentageToChar(1.000001));
    EXPECT_EQ('0', codec().encodePercentageToChar(-0.000001));
    EXPECT_DOUBLE_EQ(0.0, codec().decodeCharToPercentage('0'));
    EXPECT_DOUBLE_EQ(1.0, codec().decodeCharToPercentage('_'));
    // Decoding divides the index by 73, so 'A' (36) gives 36/73.
    EXPECT_DOUBLE_EQ(36 / 73.0, codec().decodeCharToPercentage('A'));
}

TEST_F(AudioCodecTest, WorkedExamples) {
    const Vector2D origin(0.0, 0.0);
    const struct {
        const char* name;
        // Each case wraps its encoder in a captureless lambda, which converts to this function
        // pointer, so the bool-returning encoders and the string-returning one share one table.
        std::string (*encode)(const Vector2D&);
        const char* expected;
    } cases[] = {
        {"pos3 origin",
         [](const Vector2D& p) {
             std::string s;
             // An EXPECT inside the lambda still records a failure against the running test.
             EXPECT_TRUE(codec().encodePosToStr3(p, s));
             return s;
         },
         "n>Q"},
        {"unum 7 and pos4 origin",
         [](const Vector2D& p) {
             std::string s;
             EXPECT_TRUE(codec().encodeUnumPosToStr4(7, p, s));
             return s;
         },
         "apeD"},
        {"pos and zero velocity",
         [](const Vector2D& p) {
             std::string s;
             EXPECT_TRUE(codec().encodePosVelToStr5(p, Vector2D(0.0, 0.0), s));
             return s;
         },
         "zVcmY"},
        {"pos4 origin", [](const Vector2D& p) { return codec().encodePosToStr4(p); }, "V7k5"},
        {"pos4 clamped",
         [](const Vector2D&) { return codec().encodePosToStr4(Vector2D(100, -100)); }, "Ef00"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.expected, k.encode(origin)) << k.name;
    }

    const struct {
        std::int64_t value;
        int length;
        const char* expected;
    } ints[] = {{0, 3, "000"},
                {405223, 3, "___"},
                {405224, 4, "1000"},
                {74, 2, "10"},
                {5, 0, "5"},
                {5, -3, "5"},
                {73, 1, "_"},
                {0, 11, "00000000000"},
                {INT64_MAX, 11, "1)JrloecqR5"}};
    for (const auto& k : ints) {
        // out starts as "x" to show that the encoder appends rather than replaces.
        std::string out = "x";
        EXPECT_TRUE(codec().encodeInt64ToStr(k.value, k.length, out)) << k.value;
        EXPECT_EQ(std::string("x") + k.expected, out) << k.value;
        std::int64_t back = -1;
        // The size includes the "x", so only results of up to ten digits are decoded back; the
        // eleven-digit cases would be refused by decodeStrToInt64.
        if (out.size() <= 11) {  // longer strings are refused by the decoder
            EXPECT_TRUE(codec().decodeStrToInt64(out.substr(1), &back));
            EXPECT_EQ(k.value, back);
        }
    }
}

TEST_F(AudioCodecTest, FourCharacterPositions) {
    const Vector2D p = codec().decodeStr4ToPos("V7k5");
    EXPECT_NEAR(0.0, p.x, 1e-9);
    EXPECT_NEAR(0.0, p.y, 1e-9);
    // Only the first four characters are read. "Ef00" is the clamped corner, so x and y come out
    // at the field limits the encoder clamps to.
    const Vector2D q = codec().decodeStr4ToPos("Ef00xyz");  // characters after the fourth ignored
    EXPECT_NEAR(57.5, q.x, 1e-9);
    EXPECT_NEAR(-39.0, q.y, 1e-9);

    Vector2D r;
    // A three-character string yields an invalid vector, and one line names the function and
    // echoes the input.
    const std::string err = stderrOf([&] { r = codec().decodeStr4ToPos("V7k"); });
    EXPECT_FALSE(r.valid());
    EXPECT_EQ("AudioCodec::decodeStr4ToPos(). message length is too short V7k\n", err);

    // A bad character produces two lines: first the coordinate decoder's located line, then
    // decodeStr4ToPos's own. They are split at the first newline.
    const std::string err2 = stderrOf([&] { r = codec().decodeStr4ToPos("V7k!"); });
    EXPECT_FALSE(r.valid());
    const std::string::size_type nl = err2.find('\n');
    ASSERT_NE(std::string::npos, nl);
    EXPECT_TRUE(
        isLocatedLine(err2.substr(0, nl + 1), ": ",
                      " ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [!]"))
        << err2;
    EXPECT_EQ("AudioCodec::decodeStr4ToPos(). Unexpected x value V7k!\n", err2.substr(nl + 1));

    EXPECT_TRUE(isLocatedLine(
        stderrOf([] {
            // Called directly, the coordinate decoder returns ERROR_VALUE for an unsupported first
            // character.
            EXPECT_DOUBLE_EQ(AudioCodec::ERROR_VALUE, codec().decodeStr2ToCoord('!', '0', 57.5));
        }),
        ": ", " ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [!]"));
}

TEST_F(AudioCodecTest, PackedPositions) {
    // x takes the high 10 bits (0-1023) across 105 m and y the low 9 bits (0-511) across 68 m. At
    // the origin, y is 34 x 511/68 = 255.5, which gives 256.
    const int origin19 = codec().posToBit19(Vector2D(0, 0));
    EXPECT_EQ(511, origin19 >> 9);  // 52.5 x 9.742857142857142 is just below 511.5
    EXPECT_EQ(256, origin19 & 0x1ff);
    // A point outside the field clamps to x code 1023 and y code 0.
    EXPECT_EQ((1023 << 9) | 0, codec().posToBit19(Vector2D(60, -40)));
    EXPECT_EQ(0, codec().posToBit19(Vector2D(-52.5, -34)));
    // NaN coordinates fall to code 0 on both axes, like the lowest corner.
    EXPECT_EQ(0, codec().posToBit19(Vector2D(NaN, NaN)));
    EXPECT_EQ((1023 << 9) | 511, codec().posToBit19(Vector2D(52.5000001, 34.0000001)));
    // The 18-bit form keeps 9 bits for x across 104 m. Huge values clamp to 511 on both axes.
    EXPECT_EQ((511 << 9) | 511, codec().posToBit18(Vector2D(1e300, 1e300)));
    // (-52, -34) is code 0 in the 18-bit form, because its x field starts at -52 rather than
    // -52.5.
    EXPECT_EQ(0, codec().posToBit18(Vector2D(-52, -34)));

    Vector2D p;
    codec().bit19ToPos((1023 << 9) | 511, &p);
    EXPECT_NEAR(52.5, p.x, 1e-9);
    EXPECT_NEAR(34.0, p.y, 1e-9);
    // In the 18-bit form, x code 511 decodes to 52.0 and y code 0 to -34.0.
    codec().bit18ToPos((511 << 9) | 0, &p);
    EXPECT_NEAR(52.0, p.x, 1e-9);
    EXPECT_NEAR(-34.0, p.y, 1e-9);

    // Round trips stay within half a step of the code.
    const Vector2D points[] = {{0, 0}, {-30.2, 17.9}, {51.9, -33.9}, {-1.25, 0.6}};
    for (const Vector2D& q : points) {
        codec().bit19ToPos(codec().posToBit19(q), &p);
        // The tolerance is half a step: 105/1023/2, about 0.051 m, for x, and 68/511/2, about
        // 0.067 m, for y.
        EXPECT_NEAR(q.x, p.x, 105.0 / 1023 / 2 + 1e-9);
        EXPECT_NEAR(q.y, p.y, 68.0 / 511 / 2 + 1e-9);
        codec().bit18ToPos(codec().posToBit18(q), &p);
        EXPECT_NEAR(q.x, p.x, 104.0 / 511 / 2 + 1e-9);
    }
}

TEST_F(AudioCodecTest, PackedPositionAndVelocity) {
    // The 19-bit position sits above bit 12, with two 6-bit velocity codes below it. Each code
    // spans -max to max over 0-63, so a zero component is 31.5, which goes to 32.
    const int bits = codec().posVelToBit31(Vector2D(0, 0), Vector2D(0, 0));
    EXPECT_EQ(32, bits & 0x3f);  // 31.5 goes to the even 32
    EXPECT_EQ(32, (bits >> 6) & 0x3f);
    EXPECT_EQ(codec().posToBit19(Vector2D(0, 0)), bits >> 12);

    Vector2D pos, vel;
    // A speed of 9 is outside -3 to 3, so each component comes back at the clamped limit.
    codec().bit31ToPosVel(codec().posVelToBit31(Vector2D(10, -5), Vector2D(9, -9)), &pos, &vel);
    EXPECT_NEAR(3.0, vel.x, 1e-9);  // clamped into -m to m
    EXPECT_NEAR(-3.0, vel.y, 1e-9);
    EXPECT_NEAR(10.0, pos.x, 0.06);
    EXPECT_NEAR(-5.0, pos.y, 0.07);

    // A 5-character string above 2^31 decodes its low 31 bits.
    ASSERT_TRUE(codec().decodeStr5ToPosVel("_____", &pos, &vel));
    std::int64_t v = 0;
    ASSERT_TRUE(codec().decodeStrToInt64("_____", &v));
    Vector2D pos2, vel2;
    codec().bit31ToPosVel(static_cast<int>(v & 0x7fffffff), &pos2, &vel2);
    EXPECT_EQ(pos2.x, pos.x);
    EXPECT_EQ(vel2.y, vel.y);

    // A zero maximum speed leaves no steps, but stays defined.
    ASSERT_TRUE(ServerParam::instance().parse("(server_param (ball_speed_max 0))", 13.0));
    EXPECT_EQ(codec().posToBit19(Vector2D(1, 1)) << 12,
              codec().posVelToBit31(Vector2D(1, 1), Vector2D(NaN, 2)));
}

TEST_F(AudioCodecTest, FixedLengthDecoders) {
    Vector2D p(7, 7);
    int unum = -5;
    // Only exactly three characters are accepted; four or two characters return false.
    EXPECT_FALSE(codec().decodeStr3ToPos("n>Q0", &p));
    EXPECT_FALSE(codec().decodeStr3ToPos("n>", &p));
    // A refused string leaves the output point as it was.
    EXPECT_EQ(7.0, p.x);
    // A null output is accepted; only the return value reports success.
    EXPECT_TRUE(codec().decodeStr3ToPos("n>Q", nullptr));
    ASSERT_TRUE(codec().decodeStr3ToPos("n>Q", &p));
    EXPECT_NEAR(0.0, p.x, 0.11);
    EXPECT_NEAR(0.0, p.y, 0.07);

    // "apeD" is what encodeUnumPosToStr4 produced for number 7 at the origin.
    ASSERT_TRUE(codec().decodeStr4ToUnumPos("apeD", &unum, &p));
    EXPECT_EQ(7, unum);
    EXPECT_NEAR(0.0, p.x, 0.06);
    EXPECT_TRUE(codec().decodeStr4ToUnumPos("apeD", nullptr, nullptr));
    EXPECT_FALSE(codec().decodeStr4ToUnumPos("apeDx", &unum, &p));

    // Uniform numbers 12 to 15 come back unchecked.
    std::string s;
    // The number occupies the low 4 bits below the 19-bit position, so 15 round-trips even though
    // no player has that number.
    ASSERT_TRUE(codec().encodeInt64ToStr((codec().posToBit19(Vector2D(0, 0)) << 4) | 15, 4, s));
    ASSERT_TRUE(codec().decodeStr4ToUnumPos(s, &unum, nullptr));
    EXPECT_EQ(15, unum);

    Vector2D vel;
    ASSERT_TRUE(codec().decodeStr5ToPosVel("zVcmY", &p, &vel));
    EXPECT_NEAR(0.0, p.x, 0.06);
    // Code 32 decodes as -3 + 32 x 6/63 = 3/63.
    EXPECT_NEAR(3.0 / 63, vel.x, 1e-9);  // code 32 of 0 to 63
    EXPECT_FALSE(codec().decodeStr5ToPosVel("zVcm", &p, &vel));
    // Unlike the three-character and four-character decoders, this one refuses a null position.
    EXPECT_FALSE(codec().decodeStr5ToPosVel("zVcmY", nullptr, &vel));

    // Exact-length mismatches write nothing; a bad character writes the codec's line.
    EXPECT_EQ("", stderrOf([&] { codec().decodeStr3ToPos("abcd", &p); }));
    EXPECT_TRUE(isLocatedLine(
        stderrOf([&] { EXPECT_FALSE(codec().decodeStr3ToPos("a!c", &p)); }), ": ",
        " ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication message. [a!c]"));
}

TEST_F(AudioCodecTest, Int64Strings) {
    std::int64_t v = 99;
    // "10" in base 74 is 74, and it overwrites the earlier 99.
    EXPECT_TRUE(codec().decodeStrToInt64("10", &v));
    EXPECT_EQ(74, v);
    EXPECT_TRUE(codec().decodeStrToInt64("10", nullptr));
    v = 99;
    // An empty string fails silently and leaves the output untouched.
    EXPECT_EQ("", stderrOf([&] { EXPECT_FALSE(codec().decodeStrToInt64("", &v)); }));
    EXPECT_EQ(99, v);

    // 10 characters hold up to 74^10 - 1; 11 could overflow and are refused.
    ASSERT_TRUE(codec().decodeStrToInt64("__________", &v));
    EXPECT_EQ(4923990397355877375LL, v);
    v = 99;
    // Eleven characters are refused by length alone, even though their value is zero, and v keeps
    // 99.
    const std::string err =
        stderrOf([&] { EXPECT_FALSE(codec().decodeStrToInt64("00000000000", &v)); });
    EXPECT_EQ(99, v);
    EXPECT_NE(std::string::npos, err.find("AudioCodec::decodeStrToInt64.")) << err;

    std::string out = "k";
    // 405224 needs four digits, so a length of 3 is an illegal value and nothing is appended.
    EXPECT_TRUE(
        isLocatedLine(stderrOf([&] { EXPECT_FALSE(codec().encodeInt64ToStr(405224, 3, out)); }),
                      ":", " ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. "));
    EXPECT_EQ("k", out);

    // Eleven digits hold every 64-bit value: a longer string is refused before anything is
    // appended, however long it was asked to be.
    const struct {
        std::int64_t value;
        int length;
        bool encoded;
    } lengths[] = {{0, 11, true},          {INT64_MAX, 11, true}, {0, 12, false},
                   {INT64_MAX, 12, false}, {5, 1000, false},      {0, INT_MAX, false}};
    for (const auto& k : lengths) {
        SCOPED_TRACE(k.length);
        std::string text = "k";
        const std::string line = stderrOf(
            [&] { EXPECT_EQ(k.encoded, codec().encodeInt64ToStr(k.value, k.length, text)); });
        if (k.encoded) {
            EXPECT_EQ("", line);
            // "k" plus eleven digits gives 12 characters.
            EXPECT_EQ(12u, text.size());
        } else {
            EXPECT_TRUE(
                isLocatedLine(line, ":",
                              " ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal length. " +
                                  std::to_string(k.length)))
                << line;
            EXPECT_EQ("k", text);
        }
    }

    // A negative digit is refused by the table; the digits before it stay.
    const std::string neg = stderrOf([&] { EXPECT_FALSE(codec().encodeInt64ToStr(-5, 3, out)); });
    // For -5, two '0' digits are already appended when the failure is caught, so out grows from
    // "k" to "k00".
    EXPECT_EQ("k00", out);
    EXPECT_EQ(0u, neg.find("audio_codec:")) << neg;
    EXPECT_NE(std::string::npos,
              neg.find(" ***ERROR*** AudioCodec::encodeInt64ToStr. Exception caught: "))
        << neg;

    std::string none;
    // Numbers 0 and 12 are outside 1-11, so the encoder refuses them and appends nothing.
    EXPECT_FALSE(codec().encodeUnumPosToStr4(0, Vector2D(0, 0), none));
    EXPECT_FALSE(codec().encodeUnumPosToStr4(12, Vector2D(0, 0), none));
    EXPECT_EQ("", none);
}

TEST_F(AudioCodecTest, FailureLines) {
    // The separator varies because some of the codec's lines put no space after the colon, like
    // the "rate range" case.
    const struct {
        const char* name;
        void (*run)();
        const char* separator;
        const char* text;
    } cases[] = {
        {"speed", [] { EXPECT_EQ(AudioCodec::ERROR_VALUE, codec().decodeSpeedL1('!')); }, ": ",
         " ***ERROR*** AudioCodec::decodeSpeedL1. Unsupported character [!]"},
        {"percentage",
         [] { EXPECT_EQ(AudioCodec::ERROR_VALUE, codec().decodeCharToPercentage('#')); }, ": ",
         " ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character [#]"},
        {"coord second",
         [] { EXPECT_EQ(AudioCodec::ERROR_VALUE, codec().decodeStr2ToCoord('0', '~', 1)); }, ": ",
         " ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character [~]"},
        {"rate range", [] { EXPECT_EQ('\0', codec().encodePercentageToChar(1.1)); }, ":",
         " ***ERROR*** illegal value range = 1.1"},
        {"rate nan", [] { EXPECT_EQ('\0', codec().encodePercentageToChar(NaN)); }, ": ",
         " ***ERROR*** AudioCodec::encodePercentageToChar. Exception caught! Failed to encode"},
        {"coord range over", [] { EXPECT_EQ("", codec().encodeCoordToStr2(0.0, 600.0)); }, ": ",
         " ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 0 norm_factor = 600"},
        {"coord just beyond two characters",
         [] { EXPECT_EQ("", codec().encodeCoordToStr2(274.0, 274.0)); }, ": ",
         " ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 274 norm_factor = 274"},
        {"coord negative norm", [] { EXPECT_EQ("", codec().encodeCoordToStr2(1.0, -5.0)); }, ": ",
         " ***ERROR*** AudioCodec::encodeCoordToStr2. Exception caught! "},
        {"coord nan norm", [] { EXPECT_EQ("", codec().encodeCoordToStr2(1.0, NaN)); }, ": ",
         " ***ERROR*** AudioCodec::encodeCoordToStr2. Exception caught! "},
    };
    for (const auto& k : cases) {
        EXPECT_TRUE(isLocatedLine(stderrOf(k.run), k.separator, k.text)) << k.name;
    }
}
