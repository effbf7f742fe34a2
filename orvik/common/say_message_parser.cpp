/*
 * Decodes teammates' say messages, with one parser class per kind, each kind being a header
 * character followed by payload characters. A parse compares the first byte with header() and
 * returns 0 on a mismatch. Most then check with hasLength that LENGTH bytes are there and decode
 * through the shared AudioCodec. They return -1 on a failure, or LENGTH after storing the values
 * in M_memory under the sender and the current time. Packed numbers are unpacked by the take
 * helpers, which peel mixed-radix fields off the low end of one 64-bit integer, so their order
 * must match the order in which the sender packed them.
 */
#include "orvik/common/say_message_parser.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "orvik/coach/audio_codec.h"
#include "orvik/common/logger.h"
#include "orvik/common/printable_text.h"
#include "orvik/common/server_param.h"

namespace orvik {

namespace {

// The debug-log level at which every parser here writes.
const int LOG_LEVEL = 2;

// Every parser decodes through this one AudioCodec instance.
const AudioCodec& codec() { return AudioCodec::instance(); }

// n characters from position from; the caller has checked that they are there.
std::string chars(const char* msg, std::size_t from, std::size_t n) {
    // Copies exactly n bytes without looking for a NUL, so it is called only after hasLength(msg,
    // LENGTH) has passed.
    return std::string(msg + from, n);
}

// The payload of count base-74 digits from position from, as one number.
bool decodeNumber(const char* msg, std::size_t from, std::size_t count, std::int64_t* value) {
    // On false, each caller returns -1 without using value.
    return codec().decodeStrToInt64(chars(msg, from, count), value);
}

// Takes the opponent goalie's fields off the low end of v: body (360 values), y (400), x (160).
void takeGoalie(std::int64_t* v, Vector2D* pos, double* body) {
    *body = static_cast<double>(*v % 360) - 180.0;
    *v /= 360;
    // Each field is the remainder by its count, and v is then divided so the next field sits at
    // the low end. For example, with v = 12345: body is 12345 % 360 = 105, giving -75; v becomes
    // 34; y is 3.4 - 20 = -16.6; v becomes 0; x is 36.5. The ranges are body -180 to 179, y -20 to
    // 19.9 and x 36.5 to 52.4.
    pos->y = (*v % 400) * 0.1 - 20.0;
    *v /= 400;
    // The final division leaves in v whatever lies above the three fields, so a caller can go on
    // taking fields, as BallGoalieMessageParser does.
    pos->x = (*v % 160) * 0.1 + 36.5;
    *v /= 160;
}

// Takes body (30 values), y (170), x (263) off the low end of v.
void takePlayerPose(std::int64_t* v, Vector2D* pos, double* body) {
    *body = static_cast<double>(*v % 30) * 12.0 - 180.0;
    *v /= 30;
    // Body moves in steps of 12 from -180 to 168, y in steps of 0.4 from -34 to 33.6, and x from
    // -52.5 to 52.3. That makes 30 * 170 * 263 = 1,341,300 poses.
    pos->y = (*v % 170) * 0.4 - 34.0;
    *v /= 170;
    pos->x = (*v % 263) * 0.4 - 52.5;
    *v /= 263;
}

// One player: pose, then the number (21 values, 1 to 21).
void takePlayer(std::int64_t* v, int* unum, Vector2D* pos, double* body) {
    // The pose comes off first, so the number is the highest field: 21 * 1,341,300 = 28,167,300
    // values. v is not divided after the number.
    takePlayerPose(v, pos, body);
    *unum = static_cast<int>(*v % 21) + 1;
}

// A ball velocity component of 63 codes from -m to m.
double takeBallVel(std::int64_t* v, const double& m) {
    // Code k gives k * 2m / 63 - m. Code 0 gives -m and code 62 gives m - 2m / 63, so m itself is
    // never produced. With m = 3, code 31 gives 186 / 63 - 3, about -0.048.
    const double value = (*v % 63) * ((m + m) / 63.0) - m;
    *v /= 63;
    return value;
}

}  // namespace

// Stops at the first NUL, so it never reads past a terminator that comes before n bytes; "a12"
// with n = 5 fails at index 3. Bytes after the n-th are not checked, so longer text passes.
bool SayMessageParser::hasLength(const char* msg, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (msg[i] == '\0') {
            return false;
        }
    }
    return true;
}

int BallMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current) {
    // 0 tells the caller this is not this parser's header; -1 below means a message of this kind
    // that could not be read.
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "***ERROR*** BallMessageParser::parse()"
                  << " Illegal ball message [" << printableReply(msg) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "BallMessageParser: Illegal ball info [%s]", msg);
        return -1;
    }
    Vector2D pos, vel;
    // Bytes 1 to 5 hold the ball's position and velocity together.
    if (!codec().decodeStr5ToPosVel(chars(msg, 1, 5), &pos, &vel)) {
        std::cerr << "***ERROR*** BallMessageParser::parse()"
                  << " Failed to decode ball [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "BallMessageParser: Failed to decode Ball Info [%s]", msg + 1);
        return -1;
    }
    dlog.addText(LOG_LEVEL, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)",
                 pos.x, pos.y, vel.x, vel.y);
    M_memory->setBall(sender, pos, vel, current);
    return LENGTH;
}

int PassMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "PassMessageParser::parse()"
                  << " Illegal pass pass message [" << printableReply(msg)
                  << "] len = " << std::strlen(msg) << std::endl;
        dlog.addText(LOG_LEVEL, "PassMessageParser Failed to decode Pass Info [%s]", msg);
        return -1;
    }
    int receiver = 0;  // 0 to 15 as decoded; stored, never used as an index
    Vector2D receive_pos;
    // Bytes 1 to 4 hold the receiver and the receive point, and bytes 5 to 9 hold the ball.
    if (!codec().decodeStr4ToUnumPos(chars(msg, 1, 4), &receiver, &receive_pos)) {
        std::cerr << "PassMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "PassMessageParser: Failed to decode Pass Info [%s]", msg + 1);
        return -1;
    }
    Vector2D ball_pos, ball_vel;
    if (!codec().decodeStr5ToPosVel(chars(msg, 5, 5), &ball_pos, &ball_vel)) {
        std::cerr << "***ERROR*** PassMessageParser::parse()"
                  << " Failed to decode ball [" << printableReply(msg + 5) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "PassMessageParser: Failed to decode Ball Info [%s]", msg + 5);
        return -1;
    }
    dlog.addText(LOG_LEVEL,
                 "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f)"
                 " bpos(%.1f %.1f) bvel(%.1f %.1f)",
                 receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x,
                 ball_vel.y);
    // Both decodes have succeeded by this point, so a message that fails partway leaves memory
    // unchanged.
    M_memory->setPass(sender, receiver, receive_pos, current);
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    return LENGTH;
}

int InterceptMessageParser::parse(int sender, const double&, const char* msg,
                                  const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "InterceptMessageParser::parse()"
                  << " Illegal message = [" << printableReply(msg) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "AudioSensor: Failed to decode intercept info [%s]", msg);
        return -1;
    }
    // The number must be 1 to 22; any other index, negative ones included, is refused.
    const int number = codec().charToIndex(msg[1]);
    if (number < 1 || 22 < number) {
        std::cerr << "InterceptMessageParser::parse() "
                  << " Illegal player number. message = [" << printableReply(msg + 1) << "]"
                  << std::endl;
        dlog.addText(LOG_LEVEL, "InterceptMessageParser: Failed to decode intercept info [%s]",
                     msg + 1);
        return -1;
    }
    const int cycles = codec().charToIndex(msg[2]);
    // Only a negative index is refused; there is no upper bound on cycles.
    if (cycles < 0) {
        std::cerr << "InterceptMessageParser::parse() "
                  << " Illegal cycle. message = [" << printableReply(msg + 2) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "InterceptMessageParser: Failed to decode intercept info [%s]",
                     msg + 2);
        return -1;
    }
    dlog.addText(LOG_LEVEL, "InterceptMessageParser: success! number=%d cycle=%d", number, cycles);
    M_memory->setIntercept(sender, number, cycles, current);
    return LENGTH;
}

int GoalieMessageParser::parse(int sender, const double&, const char* msg,
                               const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "GoalieMessageParser::parse()."
                  << " Illegal message [" << printableReply(msg) << "] len = " << std::strlen(msg)
                  << std::endl;
        dlog.addText(LOG_LEVEL, "GoalieMessageParser: Failed to decode Goalie Info [%s]", msg);
        return -1;
    }
    std::int64_t v = 0;
    // Four digits from index 1 hold the goalie's x, y and body, packed as takeGoalie takes them.
    if (!decodeNumber(msg, 1, 4, &v)) {
        std::cerr << "GoalieMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "GoalieMessageParser: Failed to decode Goalie Info [%s]", msg + 1);
        return -1;
    }
    Vector2D pos;
    double body = 0.0;
    takeGoalie(&v, &pos, &body);
    dlog.addText(LOG_LEVEL, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
                 pos.x, pos.y, body);
    M_memory->setOpponentGoalie(sender, pos, AngleDeg(body), current);
    return LENGTH;
}

int OffsideLineMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "OffsideLineMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]",
                     msg);
        return -1;
    }
    const double rate = codec().decodeCharToPercentage(msg[1]);
    if (rate == AudioCodec::ERROR_VALUE) {
        std::cerr << "OffsideLineMessageParser::parse()"
                  << " Failed to read offside line" << std::endl;
        dlog.addText(LOG_LEVEL, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]",
                     msg + 1);
        return -1;
    }
    // A rate from 0 to 1 maps to x from 10 to 52; for example, rate 0.5 gives 31.
    const double x = rate * 42.0 + 10.0;
    dlog.addText(LOG_LEVEL, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate);
    M_memory->setOffsideLine(sender, x, current);
    return LENGTH;
}

int DefenseLineMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "DefenseLineMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]",
                     msg);
        return -1;
    }
    const double rate = codec().decodeCharToPercentage(msg[1]);
    if (rate == AudioCodec::ERROR_VALUE) {
        dlog.addText(LOG_LEVEL, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]",
                     msg + 1);
        return -1;
    }
    // The same map as the offside line's (10 to 52): the players' encoder is not fixed.
    const double x = rate * 42.0 + 10.0;
    dlog.addText(LOG_LEVEL, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x, rate);
    M_memory->setDefenseLine(sender, x, current);
    return LENGTH;
}

int WaitRequestMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    // Only the header byte is needed and no payload is read, so there is no length check and no
    // failure case.
    M_memory->setWaitRequest(sender, current);
    return LENGTH;
}

int PassRequestMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "PassRequestMessageParser::parse()"
                  << " Illegal pass request message [" << printableReply(msg)
                  << "] len = " << std::strlen(msg) << std::endl;
        return -1;
    }
    Vector2D pos;
    // Three bytes from index 1 hold the requested point.
    if (!codec().decodeStr3ToPos(chars(msg, 1, 3), &pos)) {
        std::cerr << "PassRequestMessage::parse()"
                  << " Failed to decode pass request potiiton. [" << printableReply(msg + 1) << "]"
                  << std::endl;
        dlog.addText(LOG_LEVEL, "AudioSensor: Failed to decode hey pass potiiton");
        return -1;
    }
    dlog.addText(LOG_LEVEL,
                 "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)",
                 sender, pos.x, pos.y);
    M_memory->setPassRequest(sender, pos, current);
    return LENGTH;
}

int StaminaMessageParser::parse(int sender, const double&, const char* msg,
                                const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "StaminaMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "StaminaMessageParser: Failed to decode Stamina Rate [%s]", msg);
        return -1;
    }
    const double rate = codec().decodeCharToPercentage(msg[1]);
    // This checks the rate's range rather than comparing with ERROR_VALUE; the 1.00001 bound lets
    // a value a rounding error above 1 pass.
    if (rate < 0.0 || 1.00001 < rate) {
        std::cerr << "StaminaMessageParser::parser()"
                  << " Failed to read stamina rate [" << printableReply(msg + 1) << "]"
                  << std::endl;
        dlog.addText(LOG_LEVEL, "StaminaMessageParser: Failed to decode Stamina Rate [%s]",
                     msg + 1);
        return -1;
    }
    // The stamina figure is only logged; memory stores the rate.
    dlog.addText(LOG_LEVEL, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f", rate,
                 rate * ServerParam::i().staminaMax());
    M_memory->setStamina(sender, rate, current);
    return LENGTH;
}

int RecoveryMessageParser::parse(int sender, const double&, const char* msg,
                                 const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "RecoveryMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]", msg);
        return -1;
    }
    const double rate = codec().decodeCharToPercentage(msg[1]);
    if (rate == AudioCodec::ERROR_VALUE) {
        std::cerr << "RecoveryMessageParser::parser()"
                  << " Failed to read recovery rate [" << printableReply(msg + 1) << "]"
                  << std::endl;
        dlog.addText(LOG_LEVEL, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]",
                     msg + 1);
        return -1;
    }
    const ServerParam& sp = ServerParam::i();
    // Logs recoverMin + rate * (recoverInit - recoverMin), so rate 0 gives recoverMin and rate 1
    // gives recoverInit. Only the rate is stored.
    dlog.addText(LOG_LEVEL, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f", rate,
                 (sp.recoverInit() - sp.recoverMin()) * rate + sp.recoverMin());
    M_memory->setRecovery(sender, rate, current);
    return LENGTH;
}

int DribbleMessageParser::parse(int sender, const double&, const char* msg,
                                const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "DribbleMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "] len = " << std::strlen(msg)
                  << std::endl;
        return -1;
    }
    std::int64_t v = 0;
    // Three digits from index 1. The count is lowest (10 values), then y (136 steps of 0.5 from
    // -34 to 33.5), then x.
    if (!decodeNumber(msg, 1, 3, &v)) {
        std::cerr << "DribbleMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "DribbleMessageParser: Failed to decode Dribble Info [%s]",
                     msg + 1);
        return -1;
    }
    // count is 1 to 10. For example, with v = 2725: count is 6 and v becomes 272; y = (272 % 136)
    // * 0.5 - 34 = -34; x = 2 * 0.5 - 52.5 = -51.5.
    const int count = static_cast<int>(v % 10) + 1;
    v /= 10;
    // No upper bound on x: the excess of a larger number goes into it.
    const Vector2D target((v / 136) * 0.5 - 52.5, (v % 136) * 0.5 - 34.0);
    dlog.addText(LOG_LEVEL,
                 "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d",
                 sender, target.x, target.y, count);
    M_memory->setDribbleTarget(sender, target, count, current);
    return LENGTH;
}

int BallGoalieMessageParser::parse(int sender, const double&, const char* msg,
                                   const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "BallGoalieMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "] len = " << std::strlen(msg)
                  << std::endl;
        return -1;
    }
    std::int64_t v = 0;
    // Nine digits from index 1, lowest field first: the goalie as takeGoalie takes it, then ball
    // velocity y and x (63 codes each), then ball y (680 steps of 0.1 from -34), then ball x.
    if (!decodeNumber(msg, 1, 9, &v)) {
        std::cerr << "BallGoalieMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "BallGoalieMessageParser: Failed to decode Goalie Info [%s]",
                     msg + 1);
        return -1;
    }
    Vector2D goalie_pos;
    double goalie_body = 0.0;
    takeGoalie(&v, &goalie_pos, &goalie_body);
    // The ball velocity codes span from minus to plus the server's ballSpeedMax.
    const double& m = ServerParam::i().ballSpeedMax();
    Vector2D ball_vel;
    ball_vel.y = takeBallVel(&v, m);
    ball_vel.x = takeBallVel(&v, m);
    Vector2D ball_pos;
    ball_pos.y = (v % 680) * 0.1 - 34.0;
    v /= 680;
    // x is the last field, so v is not divided after it; x % 1050 gives -52.5 to 52.4.
    ball_pos.x = (v % 1050) * 0.1 - 52.5;
    dlog.addText(LOG_LEVEL,
                 "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                 " gpos(%.1f %.1f) gbody %.1f",
                 sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, goalie_pos.x, goalie_pos.y,
                 goalie_body);
    // Ball and goalie come from the one decoded number, so either both are stored or, after a
    // failed decode, neither is.
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    M_memory->setOpponentGoalie(sender, goalie_pos, AngleDeg(goalie_body), current);
    return LENGTH;
}

int OnePlayerMessageParser::parse(int sender, const double&, const char* msg,
                                  const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "OnePlayerMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "] len = " << std::strlen(msg)
                  << std::endl;
        return -1;
    }
    std::int64_t v = 0;
    // Four digits from index 1 hold the pose and the number, as takePlayer takes them.
    if (!decodeNumber(msg, 1, 4, &v)) {
        std::cerr << "OnePlayerMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "OnePlayerMessageParser: Failed to decode Player Info [%s]",
                     msg + 1);
        return -1;
    }
    int unum = 0;
    Vector2D pos;
    double body = 0.0;
    takePlayer(&v, &unum, &pos, &body);
    dlog.addText(LOG_LEVEL, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f",
                 unum, pos.x, pos.y, body);
    // -1.0 goes where SelfMessageParser passes a decoded stamina; this message carries none.
    M_memory->setPlayer(sender, unum, pos, AngleDeg(body), -1.0, current);
    return LENGTH;
}

int SelfMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        std::cerr << "SelfMessageParser::parse()"
                  << " Illegal message [" << printableReply(msg) << "] len = " << std::strlen(msg)
                  << std::endl;
        return -1;
    }
    std::int64_t v = 0;
    if (!decodeNumber(msg, 1, 4, &v)) {
        std::cerr << "SelfMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "SelfMessageParser: Failed to decode Player Info [%s]", msg + 1);
        return -1;
    }
    // Stamina is the lowest field here, with 22 levels. Code k gives k / 22 of staminaMax, from 0
    // up to 21 / 22 of it and never the full value; code 11 gives half.
    const double stamina = (v % 22) * ServerParam::i().staminaMax() / 22.0;
    v /= 22;
    Vector2D pos;
    double body = 0.0;
    // The pose follows. No number is packed, since the sender describes itself, so the payload
    // holds 22 * 1,341,300 = 29,508,600 values.
    takePlayerPose(&v, &pos, &body);
    dlog.addText(LOG_LEVEL,
                 "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f",
                 sender, pos.x, pos.y, body, stamina);
    // The sender is stored as the player's number too.
    M_memory->setPlayer(sender, sender, pos, AngleDeg(body), stamina, current);
    return LENGTH;
}

int BallPlayerMessageParser::parse(int sender, const double&, const char* msg,
                                   const GameTime& current) {
    if (*msg != header()) {
        return 0;
    }
    if (!hasLength(msg, LENGTH)) {
        return -1;
    }
    // Five ball bytes from index 1, then four player digits from index 6.
    Vector2D ball_pos, ball_vel;
    if (!codec().decodeStr5ToPosVel(chars(msg, 1, 5), &ball_pos, &ball_vel)) {
        std::cerr << "***ERROR*** BallPlayerMessageParser::parse()"
                  << " Failed to decode ball [" << printableReply(msg + 1) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "BallPlayerMessageParser: Failed to decode Ball Info [%s]",
                     msg + 1);
        return -1;
    }
    std::int64_t v = 0;
    if (!decodeNumber(msg, 6, 4, &v)) {
        std::cerr << "BallPlayerMessageParser::parse()"
                  << " Failed to parse [" << printableReply(msg + 6) << "]" << std::endl;
        dlog.addText(LOG_LEVEL, "BallPlayerMessageParser: Failed to decode Player Info [%s]",
                     msg + 6);
        return -1;
    }
    int unum = 0;
    Vector2D pos;
    double body = 0.0;
    takePlayer(&v, &unum, &pos, &body);
    dlog.addText(LOG_LEVEL,
                 "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f)"
                 " unum = %d  pos(%.1f %.1f) body %.1f",
                 ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, unum, pos.x, pos.y, body);
    // Both decodes have succeeded before either store, so a failure leaves memory unchanged.
    M_memory->setBall(sender, ball_pos, ball_vel, current);
    M_memory->setPlayer(sender, unum, pos, AngleDeg(body), -1.0, current);
    return LENGTH;
}

}  // namespace orvik
