#ifndef ORVIK_COACH_AUDIO_CODEC_H
#define ORVIK_COACH_AUDIO_CODEC_H

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "orvik/geom/vector_2d.h"

namespace orvik {

//! The one codec between numbers, positions, velocities and rates and the characters of the
//! players' spoken messages. Multi-character numbers are base 74 (ALPHABET_SIZE), most
//! significant digit first. Every encoder rounds half to even.
//!
//! Nothing is thrown to callers: a failure writes one line to standard error and returns the
//! operation's failure value (ERROR_VALUE, INVALIDATED, the NUL character, an empty string or
//! false). Single-threaded use only.
class AudioCodec {
  public:
    //! Returned by the decoders of single values for a character outside the alphabet.
    static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
    //! Digits, lower-case, upper-case letters, then " ().+-*/?<>_" (74 characters).
    static const std::string ALPHABET;
    static constexpr int ALPHABET_SIZE = 74;

  private:
    std::map<char, int> M_char_to_index;
    std::vector<char> M_index_to_char;  //!< only ever read through at()

    AudioCodec();
    AudioCodec(const AudioCodec&) = delete;
    AudioCodec& operator=(const AudioCodec&) = delete;

  public:
    ~AudioCodec();

    //! The one instance, built on first use.
    static const AudioCodec& instance();

    //! '1' to '9' for 1 to 9, 'A' for 10, 'B' for 11, the NUL character otherwise.
    static char unumToChar(int unum);
    //! The inverse of unumToChar for its 11 characters, -1 for any other.
    static int charToUnum(char c);

    //! The alphabet index of c, or -1 when c is not in the alphabet (no line written).
    int charToIndex(char c) const;

    //! index x 0.1 - 3.0, so -3.0 to 4.3.
    double decodeSpeedL1(char c) const;
    //! Clamped into -3.0 to 3.0 (NaN counts as -3.0), in steps of 0.1.
    char encodeSpeedL1(const double& speed) const;

    //! index / 73, so 0.0 to 1.0.
    double decodeCharToPercentage(char c) const;
    //! Accepts -0.000001 to 1.000001; the NUL character on failure.
    char encodePercentageToChar(const double& rate) const;

    //! (index(c1) + 74 x index(c2)) x 0.1 - norm_factor: the low digit comes first.
    double decodeStr2ToCoord(char c1, char c2, const double& norm_factor) const;
    //! Clamped into -norm_factor to norm_factor (NaN counts as -norm_factor); empty on failure.
    std::string encodeCoordToStr2(const double& value, const double& norm_factor) const;

    //! x in 2 characters of norm 57.5, y in 2 of norm 39.0; INVALIDATED on failure. Characters
    //! after the fourth are ignored.
    Vector2D decodeStr4ToPos(const std::string& msg) const;
    std::string encodePosToStr4(const Vector2D& pos) const;

    //! Reads msg as one base-74 number into value (when not null). False for an empty string
    //! (no line), a character outside the alphabet or a string longer than 10 characters,
    //! which could not be held; value is then untouched.
    bool decodeStrToInt64(const std::string& msg, std::int64_t* value) const;
    //! Appends exactly length (at least 1) base-74 digits of value to out. False when the
    //! length is above 11, the most that a 64-bit value needs, or value needs more digits (out
    //! unchanged both times), or value is negative (the digits before the refused one stay
    //! appended).
    bool encodeInt64ToStr(const std::int64_t& value, int length, std::string& out) const;

    void bit18ToPos(const int& bits, Vector2D* pos) const;
    void bit19ToPos(const int& bits, Vector2D* pos) const;
    int posToBit18(const Vector2D& pos) const;
    int posToBit19(const Vector2D& pos) const;
    //! Both outputs are required.
    void bit31ToPosVel(const int& bits, Vector2D* pos, Vector2D* vel) const;
    int posVelToBit31(const Vector2D& pos, const Vector2D& vel) const;

    //! Exactly 3 characters (other lengths give false without a line); pos may be null.
    bool decodeStr3ToPos(const std::string& msg, Vector2D* pos) const;
    bool encodePosToStr3(const Vector2D& pos, std::string& out) const;

    //! Exactly 4 characters; the uniform number (0 to 15) is not checked; either output may be
    //! null.
    bool decodeStr4ToUnumPos(const std::string& msg, int* unum, Vector2D* pos) const;
    //! False at once unless unum is 1 to 11.
    bool encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& out) const;

    //! Exactly 5 characters; both outputs are required.
    bool decodeStr5ToPosVel(const std::string& msg, Vector2D* pos, Vector2D* vel) const;
    bool encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel, std::string& out) const;
};

}  // namespace orvik

#endif
