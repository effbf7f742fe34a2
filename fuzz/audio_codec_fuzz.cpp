// The spoken-message codec. The whole input is one string given to every decoder: the string
// decoders get it whole and each of its windows of 3, 4 and 5 characters starting in the first
// WINDOWS_MAX characters, the character decoders each character and each pair, the
// packed-integer decoders its first NUMBERS_MAX bytes read as ints. (The bounds keep the rate
// up: longer inputs reach no further code.)
// Whatever decodes is encoded again and must give back the same codes. The encoders also get
// the input's bytes read as doubles and 64-bit integers (NaN, infinities, huge values).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "orvik/coach/audio_codec.h"

using orvik::AudioCodec;
using orvik::Vector2D;

namespace {

const std::size_t WINDOWS_MAX = 32;
const size_t NUMBERS_MAX = 64;

void check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

const AudioCodec& codec() { return AudioCodec::instance(); }

void windows(const std::string& s) {
    for (std::size_t i = 0; i < WINDOWS_MAX && i + 3 <= s.size(); ++i) {
        const std::string w3 = s.substr(i, 3);
        std::int64_t v = 0;
        Vector2D pos;
        if (codec().decodeStr3ToPos(w3, &pos)) {
            check(codec().decodeStrToInt64(w3, &v));
            check(codec().posToBit18(pos) == (v & 0x3ffff));
        }
        if (i + 4 > s.size()) {
            continue;
        }
        const std::string w4 = s.substr(i, 4);
        int unum = 0;
        if (codec().decodeStr4ToUnumPos(w4, &unum, &pos)) {
            check(codec().decodeStrToInt64(w4, &v));
            check(0 <= unum && unum <= 15);
            check(codec().posToBit19(pos) == ((v >> 4) & 0x7ffff));
        }
        const Vector2D p4 = codec().decodeStr4ToPos(w4);
        if (p4.valid() && -57.5 <= p4.x && p4.x <= 57.5 && -39.0 <= p4.y && p4.y <= 39.0) {
            check(codec().encodePosToStr4(p4) == w4);
        }
        if (i + 5 > s.size()) {
            continue;
        }
        const std::string w5 = s.substr(i, 5);
        Vector2D vel;
        if (codec().decodeStr5ToPosVel(w5, &pos, &vel)) {
            check(codec().decodeStrToInt64(w5, &v));
            check(codec().posVelToBit31(pos, vel) == (v & 0x7fffffff));
        }
    }
}

void characters(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const int index = codec().charToIndex(c);
        const double rate = codec().decodeCharToPercentage(c);
        const double speed = codec().decodeSpeedL1(c);
        check((index < 0) == (rate == AudioCodec::ERROR_VALUE));
        check((index < 0) == (speed == AudioCodec::ERROR_VALUE));
        if (index >= 0) {
            check(AudioCodec::ALPHABET[static_cast<std::size_t>(index)] == c);
            check(codec().encodePercentageToChar(rate) == c);
            if (index <= 60) {
                check(codec().encodeSpeedL1(speed) == c);
            }
        }
        const int unum = AudioCodec::charToUnum(c);
        check(unum == -1 || AudioCodec::unumToChar(unum) == c);
        if (i + 1 < s.size()) {
            (void)codec().decodeStr2ToCoord(c, s[i + 1], 57.5);
        }
    }
}

void numbers(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 8 <= size && i < NUMBERS_MAX; i += 8) {
        double d;
        std::int64_t n;
        std::memcpy(&d, data + i, sizeof(d));
        std::memcpy(&n, data + i, sizeof(n));
        int bits;
        std::memcpy(&bits, data + i, sizeof(bits));

        (void)codec().encodeSpeedL1(d);
        (void)codec().encodePercentageToChar(d);
        (void)codec().encodeCoordToStr2(d, 57.5);
        (void)codec().encodeCoordToStr2(1.0, d);
        const Vector2D p(d, -d);
        std::string out;
        (void)codec().encodePosToStr3(p, out);
        (void)codec().encodeUnumPosToStr4(static_cast<int>(data[i] % 13), p, out);
        (void)codec().encodePosVelToStr5(p, Vector2D(-d, d), out);
        (void)codec().encodePosToStr4(p);
        (void)codec().encodeInt64ToStr(n, static_cast<int>(data[i] % 16) - 2, out);

        Vector2D pos, vel;
        codec().bit18ToPos(bits, &pos);
        codec().bit19ToPos(bits, &pos);
        codec().bit31ToPosVel(bits, &pos, &vel);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string s(reinterpret_cast<const char*>(data), size);
    std::int64_t v = 0;
    if (codec().decodeStrToInt64(s, &v)) {
        std::string back;
        check(codec().encodeInt64ToStr(v, static_cast<int>(s.size()), back) && back == s);
    }
    (void)codec().decodeStr4ToPos(s);
    Vector2D pos, vel;
    (void)codec().decodeStr3ToPos(s, &pos);
    (void)codec().decodeStr4ToUnumPos(s, nullptr, &pos);
    (void)codec().decodeStr5ToPosVel(s, &pos, &vel);
    windows(s);
    characters(s);
    numbers(data, size);
    return 0;
}
