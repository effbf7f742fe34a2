/*
 * Converts numbers, field positions, velocities, speeds and rates to and from short strings over a
 * 74-character alphabet. A single instance is built on first use and holds two tables filled once
 * in its constructor: a map from character to index, and a vector from index to character.
 * Decoders look characters up through charToIndex, and encoders read the vector through the
 * bounds-checked at(). The packed formats build on one another: position and velocity fields are
 * packed into an integer of 18, 19 or 31 bits, which encodeInt64ToStr writes as 3, 4 or 5 base-74
 * digits and decodeStrToInt64 reads back. A failure is reported as one line on standard error and
 * as the method's failure return value.
 */
#include "orvik/coach/audio_codec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "orvik/common/printable_text.h"
#include "orvik/common/server_param.h"
#include "orvik/types.h"

namespace orvik {

namespace {

// Constant-initialised, so the instance can be built even before ALPHABET itself.
constexpr char ALPHABET_CHARS[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";
// sizeof counts the terminating NUL, hence the minus one; the assertion keeps the literal and
// ALPHABET_SIZE from drifting apart.
static_assert(sizeof(ALPHABET_CHARS) - 1 == AudioCodec::ALPHABET_SIZE, "74 characters");

// Kept as a signed int, so arithmetic with the int indices returned by charToIndex stays signed.
constexpr int BASE = AudioCodec::ALPHABET_SIZE;

// The longest base-74 string whose value fits an int64_t (74^10 - 1 < 2^63 - 1 < 74^11 - 1).
constexpr std::string::size_type INT64_DIGITS_MAX = 10;
// The most digits an int64_t needs (every one is below 74^11 in magnitude): the longest string
// the encoder writes.
constexpr int INT64_ENCODED_DIGITS_MAX = 11;

// Decode scales and the encoders' multipliers, written as literals: the rounding of the
// encoders depends on these exact doubles (52.5 x 9.742857142857142 gives 511).
constexpr double X9_DECODE = 0.2035225048923679;    // 104 / 511
constexpr double X9_ENCODE = 4.913461538461538;     // 511 / 104
constexpr double X10_DECODE = 0.10263929618768329;  // 105 / 1023
constexpr double X10_ENCODE = 9.742857142857142;    // 1023 / 105
constexpr double Y9_DECODE = 0.13307240704500978;   // 68 / 511
constexpr double Y9_ENCODE = 7.514705882352941;     // 511 / 68

// Rounds half to even (the default floating-point rounding) and converts to int. Values
// outside the int range saturate and NaN gives INT_MIN, so the conversion is always defined;
// such an index is then refused by the bounds-checked table.
int roundToInt(const double& value) {
    // Converting NaN to int is undefined, so it is caught before any cast.
    if (std::isnan(value)) {
        return INT_MIN;
    }
    // nearbyint uses the current rounding mode, which is round-half-to-even by default. For
    // example, 31.5 gives 32, 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    // INT_MAX and INT_MIN are exact as doubles, so after these two clamps the cast below always
    // has an in-range operand.
    if (r >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (r <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(r);
}

// The code of a coordinate between low and high: 0 at or below low (NaN included), max_code
// above high, otherwise round((value - low) x scale).
unsigned coordToCode(const double& value, const double& low, const double& high,
                     const double& scale, unsigned max_code) {
    // Written as a negated greater-than so that NaN, which fails every comparison, takes this
    // branch.
    if (!(value > low)) {
        return 0;
    }
    if (value > high) {
        return max_code;
    }
    // The mask keeps the code inside its field, so it cannot spill into a neighbouring field when
    // shifted. For example, x = 52 in posToBit18 gives about (52 + 52) x 511/104 = 511, the full
    // 9-bit code 0x1ff.
    return static_cast<unsigned>(roundToInt((value - low) * scale)) & max_code;
}

// The code of a velocity component clamped into -m to m, 6 bits.
unsigned velToCode(const double& v, const double& m) {
    const double c = std::min(std::max(v, -m), m);
    // Maps -m to m onto 0 to 63. With m = 3, v = -3 gives 0, v = 3 gives 63, and v = 0 gives 3 x
    // 10.5 = 31.5, which rounds to 32.
    return static_cast<unsigned>(roundToInt((c + m) * (63.0 / (m + m)))) & 0x3fu;
}

// The inverse of velToCode, but not exact at zero. With m = 3, code 32 gives 32 x 6/63 - 3, about
// 0.048.
double codeToVel(unsigned code, const double& m) { return code * ((m + m) / 63.0) - m; }

// Position codes: 9 bits of y at bit 0 and x_bits bits of x above them.
void codesToPos(unsigned bits, unsigned x_mask, const double& x_scale, const double& x_offset,
                Vector2D* pos) {
    // The x field starts at bit 9, just above the 9-bit y field; x_mask sets its width (9 or 10
    // bits).
    const unsigned x_code = (bits >> 9) & x_mask;
    const unsigned y_code = bits & 0x1ffu;
    // y codes 0 to 511 map back onto about -34 to 34.
    pos->assign(x_code * x_scale - x_offset, y_code * Y9_DECODE - 34.0);
}

}  // namespace

const std::string AudioCodec::ALPHABET(ALPHABET_CHARS);

// Both tables are filled in alphabet order, so the vector and the map agree on every index. The 74
// characters are distinct, so every map insert succeeds.
AudioCodec::AudioCodec() {
    for (int i = 0; i < ALPHABET_SIZE; ++i) {
        M_char_to_index.insert(std::make_pair(ALPHABET_CHARS[i], i));
        M_index_to_char.push_back(ALPHABET_CHARS[i]);
    }
}

AudioCodec::~AudioCodec() {}

const AudioCodec& AudioCodec::instance() {
    // A function-local static, constructed on the first call and shared by every later caller.
    static AudioCodec s_instance;
    return s_instance;
}

char AudioCodec::unumToChar(int unum) {
    // Numbers 10 and 11 use 'A' and 'B', so every valid uniform number fits in a single character.
    if (1 <= unum && unum <= 9) {
        return static_cast<char>('0' + unum);
    }
    if (unum == 10) {
        return 'A';
    }
    if (unum == 11) {
        return 'B';
    }
    return '\0';
}

int AudioCodec::charToUnum(char c) {
    if ('1' <= c && c <= '9') {
        return c - '0';
    }
    if (c == 'A') {
        return 10;
    }
    if (c == 'B') {
        return 11;
    }
    return -1;
}

int AudioCodec::charToIndex(char c) const {
    const std::map<char, int>::const_iterator it = M_char_to_index.find(c);
    return it == M_char_to_index.end() ? -1 : it->second;
}

double AudioCodec::decodeSpeedL1(char c) const {
    const int index = charToIndex(c);
    if (index < 0) {
        std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeSpeedL1."
                  << " Unsupported character [" << printable(std::string(1, c)) << "]" << std::endl;
        return ERROR_VALUE;
    }
    // '0' gives -3.0, and 'u' (index 30) gives about 0.0.
    return index * 0.1 - 3.0;
}

char AudioCodec::encodeSpeedL1(const double& speed) const {
    double v = speed;
    // NaN fails the greater-than test and is clamped to -3.0.
    if (!(v > -3.0)) {
        v = -3.0;
    } else if (v > 3.0) {
        v = 3.0;
    }
    // After the clamp the index is 0 to 60. For example, speed 0.0 gives index 30 ('u'). The index
    // stays inside the table, so this at() needs no try block.
    return M_index_to_char.at(static_cast<std::size_t>(roundToInt((v + 3.0) / 0.1)));
}

double AudioCodec::decodeCharToPercentage(char c) const {
    const int index = charToIndex(c);
    if (index < 0) {
        std::cerr << "audio_codec: " << __LINE__
                  << " ***ERROR*** AudioCodec::decodeCharToPercentage."
                  << " Unsupported character [" << printable(std::string(1, c)) << "]" << std::endl;
        return ERROR_VALUE;
    }
    // Dividing by 73, the last index, makes the final character decode to exactly 1.0.
    return index / 73.0;
}

char AudioCodec::encodePercentageToChar(const double& rate) const {
    // The small tolerance lets rates that drifted just outside 0 to 1 through; they still round to
    // index 0 or 73.
    if (rate < -0.000001 || 1.000001 < rate) {
        std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** illegal value range = " << rate
                  << std::endl;
        return '\0';
    }
    try {
        // For example, rate 0.5 gives 36.5, which rounds half to even to index 36.
        return M_index_to_char.at(static_cast<std::size_t>(roundToInt(73.0 * rate)));
    } catch (const std::out_of_range&) {
        std::cerr << "audio_codec: " << __LINE__
                  << " ***ERROR*** AudioCodec::encodePercentageToChar."
                  << " Exception caught! Failed to encode" << std::endl;
    }
    return '\0';
}

double AudioCodec::decodeStr2ToCoord(char c1, char c2, const double& norm_factor) const {
    const int i1 = charToIndex(c1);
    // The second character is looked up only if the first is valid. A single test then covers
    // both, and the error line names the first bad character.
    const int i2 = i1 < 0 ? -1 : charToIndex(c2);
    if (i2 < 0) {
        std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
                  << " Unsupported character [" << printable(std::string(1, i1 < 0 ? c1 : c2))
                  << "]" << std::endl;
        return ERROR_VALUE;
    }
    // Decoding accepts more than encoding produces. Two '0' characters give -norm_factor, and the
    // largest pair gives (73 + 74 x 73) x 0.1 - norm_factor; with norm 57.5 that is 490.0.
    return (i1 + BASE * i2) * 0.1 - norm_factor;
}

std::string AudioCodec::encodeCoordToStr2(const double& value, const double& norm_factor) const {
    const double c =
        std::isnan(value) ? -norm_factor : std::min(std::max(value, -norm_factor), norm_factor);
    // For example, value 0 with norm 57.5 gives about 575, rounded to 575. That is written as
    // index 575 % 74 = 57 ('V') followed by 575 / 74 = 7 ('7'), the string "V7", which decodes
    // back to 0.0.
    const int i = roundToInt((norm_factor + c) / 0.1);
    // A quotient of 74 or more would need a third digit. This happens only for i of 5476 or more,
    // which needs a norm_factor above about 273.8.
    if (i / BASE >= BASE) {
        std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::encodeCoordToStr2."
                  << " range over. value = " << value << " norm_factor = " << norm_factor
                  << std::endl;
        return std::string();
    }
    try {
        std::string str;
        str += M_index_to_char.at(static_cast<std::size_t>(i % BASE));
        str += M_index_to_char.at(static_cast<std::size_t>((i / BASE) % BASE));
        return str;
    } catch (const std::out_of_range&) {
        std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::encodeCoordToStr2."
                  << " Exception caught! " << std::endl;
    }
    return std::string();
}

// The norms 57.5 and 39.0 must match those in encodePosToStr4.
Vector2D AudioCodec::decodeStr4ToPos(const std::string& msg) const {
    if (msg.size() < 4) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "message length is too short " << printableReply(msg) << std::endl;
        return Vector2D::INVALIDATED;
    }
    const double x = decodeStr2ToCoord(msg[0], msg[1], 57.5);
    // An exact comparison is sound here: the decoder returns the ERROR_VALUE constant itself, and
    // real coordinates stay far below it.
    if (x == ERROR_VALUE) {
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "Unexpected x value " << printableReply(msg) << std::endl;
        return Vector2D::INVALIDATED;
    }
    const double y = decodeStr2ToCoord(msg[2], msg[3], 39.0);
    if (y == ERROR_VALUE) {
        // The same text as for x.
        std::cerr << "AudioCodec::decodeStr4ToPos(). "
                  << "Unexpected x value " << printableReply(msg) << std::endl;
        return Vector2D::INVALIDATED;
    }
    return Vector2D(x, y);
}

std::string AudioCodec::encodePosToStr4(const Vector2D& pos) const {
    return encodeCoordToStr2(pos.x, 57.5) + encodeCoordToStr2(pos.y, 39.0);
}

bool AudioCodec::decodeStrToInt64(const std::string& msg, std::int64_t* value) const {
    if (msg.empty()) {
        return false;
    }
    // Checking the length before the loop is what keeps the running sum inside int64_t.
    if (msg.size() > INT64_DIGITS_MAX) {
        std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStrToInt64."
                  << " Too long for a 64-bit value. [" << printableReply(msg) << "]" << std::endl;
        return false;
    }
    // Most significant digit first; the sum of 10 digits stays below 74^10.
    std::int64_t sum = 0;
    for (const char c : msg) {
        const int index = charToIndex(c);
        if (index < 0) {
            std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStrToInt64."
                      << " Unexpected communication message. [" << printableReply(msg) << "]"
                      << std::endl;
            return false;
        }
        // Horner's scheme. For example, "10" gives 1 x 74 + 0 = 74.
        sum = sum * BASE + index;
    }
    // The output is written only after every character has passed.
    if (value) {
        *value = sum;
    }
    return true;
}

bool AudioCodec::encodeInt64ToStr(const std::int64_t& value, int length, std::string& out) const {
    // A length below 1 becomes 1, so zero is still written as the single character '0'.
    if (length < 1) {
        length = 1;
    }
    if (length > INT64_ENCODED_DIGITS_MAX) {
        std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                  << " Illegal length. " << length << std::endl;
        return false;
    }
    std::int64_t digits[INT64_ENCODED_DIGITS_MAX];
    std::int64_t rest = value;
    // Peels off the low digits into digits[0] up to digits[length - 2], leaving what must fit in
    // the top digit. For example, value 100 with length 2 gives digits 26 and 1, written as "1q".
    for (int i = 0; i < length - 1; ++i) {
        digits[i] = rest % BASE;
        rest /= BASE;
    }
    // A remainder of 74 or more means value needs more than length digits. Nothing has been
    // appended yet, so out is unchanged.
    if (rest >= BASE) {
        std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                  << " Illegal value. " << std::endl;
        return false;
    }
    digits[length - 1] = rest;
    try {
        // Writes the most significant digit first, the order decodeStrToInt64 reads.
        for (int i = length - 1; i >= 0; --i) {
            out += M_index_to_char.at(static_cast<std::size_t>(digits[i]));
        }
    } catch (const std::out_of_range& e) {
        std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
                  << " Exception caught: " << e.what() << std::endl;
        return false;
    }
    return true;
}

void AudioCodec::bit18ToPos(const int& bits, Vector2D* pos) const {
    // 18-bit layout: 9 bits of x over -52 to 52, with 9 bits of y below them.
    codesToPos(static_cast<unsigned>(bits), 0x1ffu, X9_DECODE, 52.0, pos);
}

void AudioCodec::bit19ToPos(const int& bits, Vector2D* pos) const {
    // 19-bit layout: 10 bits of x over -52.5 to 52.5, with 9 bits of y below them.
    codesToPos(static_cast<unsigned>(bits), 0x3ffu, X10_DECODE, 52.5, pos);
}

int AudioCodec::posToBit18(const Vector2D& pos) const {
    const unsigned x = coordToCode(pos.x, -52.0, 52.0, X9_ENCODE, 0x1ffu);
    const unsigned y = coordToCode(pos.y, -34.0, 34.0, Y9_ENCODE, 0x1ffu);
    // The largest result is 2^18 - 1 = 262143, which fits the 3 base-74 digits of encodePosToStr3
    // (74^3 = 405224).
    return static_cast<int>((x << 9) | y);
}

int AudioCodec::posToBit19(const Vector2D& pos) const {
    const unsigned x = coordToCode(pos.x, -52.5, 52.5, X10_ENCODE, 0x3ffu);
    const unsigned y = coordToCode(pos.y, -34.0, 34.0, Y9_ENCODE, 0x1ffu);
    return static_cast<int>((x << 9) | y);
}

void AudioCodec::bit31ToPosVel(const int& bits, Vector2D* pos, Vector2D* vel) const {
    const unsigned u = static_cast<unsigned>(bits);
    // Bits 12 to 30 hold the 19-bit position; bits 6 to 11 and 0 to 5 hold the x and y velocity
    // codes.
    codesToPos(u >> 12, 0x3ffu, X10_DECODE, 52.5, pos);
    // The encoding and decoding sides must use the same ballSpeedMax, or velocities come back
    // scaled.
    const double& m = ServerParam::i().ballSpeedMax();
    vel->assign(codeToVel((u >> 6) & 0x3fu, m), codeToVel(u & 0x3fu, m));
}

int AudioCodec::posVelToBit31(const Vector2D& pos, const Vector2D& vel) const {
    const unsigned b = static_cast<unsigned>(posToBit19(pos));
    const double& m = ServerParam::i().ballSpeedMax();
    // The 19-bit position is shifted up by two 6-bit velocity codes. The largest result, 2^31 - 1,
    // fits 5 digits, since 74^5 = 2219006624.
    const unsigned bits = (((b << 6) | velToCode(vel.x, m)) << 6) | velToCode(vel.y, m);
    return static_cast<int>(bits);
}

bool AudioCodec::decodeStr3ToPos(const std::string& msg, Vector2D* pos) const {
    std::int64_t value = 0;
    // The exact-length test comes first, since decodeStrToInt64 alone would accept shorter
    // strings. A 3-digit value above 18 bits loses its high bits to the masks in codesToPos.
    if (msg.size() != 3 || !decodeStrToInt64(msg, &value)) {
        return false;
    }
    if (pos) {
        bit18ToPos(static_cast<int>(value), pos);
    }
    return true;
}

bool AudioCodec::encodePosToStr3(const Vector2D& pos, std::string& out) const {
    return encodeInt64ToStr(posToBit18(pos), 3, out);
}

bool AudioCodec::decodeStr4ToUnumPos(const std::string& msg, int* unum, Vector2D* pos) const {
    std::int64_t value = 0;
    if (msg.size() != 4 || !decodeStrToInt64(msg, &value)) {
        return false;
    }
    const int bits = static_cast<int>(value);  // below 74^4, so 25 bits at most
    if (unum) {
        *unum = bits & 0xf;
    }
    if (pos) {
        // The position sits above the 4 uniform-number bits.
        bit19ToPos(bits >> 4, pos);
    }
    return true;
}

bool AudioCodec::encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& out) const {
    if (!isValidUnum(unum)) {
        return false;
    }
    // Numbers 1 to 11 fit the low 4 bits. The largest value, 524287 x 16 + 15, stays below 74^4,
    // so 4 digits always suffice.
    const std::int64_t value = unum | (static_cast<std::int64_t>(posToBit19(pos)) << 4);
    return encodeInt64ToStr(value, 4, out);
}

bool AudioCodec::decodeStr5ToPosVel(const std::string& msg, Vector2D* pos, Vector2D* vel) const {
    // Both outputs are checked before any decoding.
    if (!pos || !vel) {
        return false;
    }
    std::int64_t value = 0;
    if (msg.size() != 5 || !decodeStrToInt64(msg, &value)) {
        return false;
    }
    // The low 32 bits; bit 31 lies outside every field.
    bit31ToPosVel(static_cast<int>(static_cast<std::uint32_t>(value) & 0x7fffffffu), pos, vel);
    return true;
}

bool AudioCodec::encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel,
                                    std::string& out) const {
    // posVelToBit31 never returns a negative value, so only the length check in encodeInt64ToStr
    // can refuse it.
    return encodeInt64ToStr(posVelToBit31(pos, vel), 5, out);
}

}  // namespace orvik
