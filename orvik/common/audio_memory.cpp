/*
 * Each setter wraps one decoded spoken message from a teammate in its record type and hands it to
 * store. store keeps it in that kind's deque, which is paired with the time its records were
 * heard. A record heard at a new time wipes out the records that kind held before, and the number
 * kept for one time is capped. After storing, each setter writes the record to dlog. Kinds never
 * touch each other's deque or time, so calls of different kinds may come in any order.
 */
#include "orvik/common/audio_memory.h"

#include <algorithm>
#include <utility>

#include "orvik/common/logger.h"

namespace orvik {

namespace {

// The dlog level for every "set heard" line written here; PARSER_LOG_LEVEL is used only by
// setFreeMessage.
const int AUDIO_LOG_LEVEL = 4;
const int PARSER_LOG_LEVEL = 2;

// Keeps one record of a kind heard at current: a record heard at another time than the kind's
// last one replaces all the kind held; a kind that holds AudioMemory::MAX_RECORDS_PER_TIME
// records of this time drops its oldest one first.
template <typename Record>
void store(std::deque<Record>& records, GameTime& stored_time, const GameTime& current,
           Record&& record) {
    // The test is inequality, not "newer", so an earlier time also wipes the kind. Example: three
    // records held at time (5,0) and a call at (6,0) leaves only the new record, with the stored
    // time now (6,0).
    if (stored_time != current) {
        records.clear();
        stored_time = current;
    } else if (records.size() >= AudioMemory::MAX_RECORDS_PER_TIME) {
        // Popping before the push keeps the size at the bound. The 1025th record of one time drops
        // the first, and the deque stays at 1024 entries.
        records.pop_front();
    }
    records.push_back(std::move(record));
}

}  // namespace

// ballTime() reads (-1,0) and every other kind's time reads (0,0) until that kind's first message
// arrives. A first message heard at (0,0) skips the clear, which does no harm because the deque
// starts empty.
AudioMemory::AudioMemory()
    : M_ball_time(-1, 0),
      M_pass_time(0, 0),
      M_our_intercept_time(0, 0),
      M_opp_intercept_time(0, 0),
      M_goalie_time(0, 0),
      M_player_time(0, 0),
      M_offside_line_time(0, 0),
      M_defense_line_time(0, 0),
      M_wait_request_time(0, 0),
      M_pass_request_time(0, 0),
      M_stamina_time(0, 0),
      M_recovery_time(0, 0),
      M_dribble_time(0, 0),
      M_free_message_time(0, 0) {}

AudioMemory::~AudioMemory() {}

void AudioMemory::setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                          const GameTime& current) {
    store(M_ball, M_ball_time, current, Ball(sender, pos, vel));
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)",
                 sender, pos.x, pos.y, vel.x, vel.y);
}

void AudioMemory::setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current) {
    store(M_pass, M_pass_time, current, Pass(sender, receiver, pos));
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)", sender,
                 receiver, pos.x, pos.y);
}

// Worked example: a cycle of 3 is stored as 2, and a cycle of 0 or any negative one is stored as
// 0. The log lines still show the unum and cycle as they were passed in.
void AudioMemory::setIntercept(int sender, int unum, int cycle, const GameTime& current) {
    // max() first, so that the smallest int cannot underflow.
    const int stored_cycle = std::max(cycle, 1) - 1;
    // Any unum up to 11, zero and negative ones included, lands in the teammate deque. Above 11
    // the number is shifted down, so unum 14 is stored as opponent 3.
    if (unum <= 11) {
        store(M_our_intercept, M_our_intercept_time, current,
              OurIntercept(sender, unum, stored_cycle));
        dlog.addText(AUDIO_LOG_LEVEL,
                     "audio_memory: set heard teammate intercept: sender=%d unum=%d cycle=%d",
                     sender, unum, cycle);
    } else {
        store(M_opp_intercept, M_opp_intercept_time, current,
              OppIntercept(sender, unum - 11, stored_cycle));
        dlog.addText(AUDIO_LOG_LEVEL,
                     "audio_memory: set heard opponent intercept: sender=%d unum=%d cycle=%d",
                     sender, unum, cycle);
    }
}

void AudioMemory::setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                    const GameTime& current) {
    store(M_goalie, M_goalie_time, current, Goalie(sender, pos, body));
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f", sender,
                 pos.x, pos.y, body.degree());
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, const AngleDeg& body,
                            const double& stamina, const GameTime& current) {
    // The stamina value is stored exactly as given, so a caller passes -1.0 when the message
    // carried none.
    store(M_player, M_player_time, current, Player(sender, unum, pos, body, stamina));
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f",
                 sender, unum, pos.x, pos.y, body.degree());
}

void AudioMemory::setOffsideLine(int sender, const double& x, const GameTime& current) {
    store(M_offside_line, M_offside_line_time, current, OffsideLine(sender, x));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard offside line. sender=%d x=%.1f", sender,
                 x);
}

void AudioMemory::setDefenseLine(int sender, const double& x, const GameTime& current) {
    store(M_defense_line, M_defense_line_time, current, DefenseLine(sender, x));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard defense line. sender=%d x=%.1f", sender,
                 x);
}

void AudioMemory::setWaitRequest(int sender, const GameTime& current) {
    store(M_wait_request, M_wait_request_time, current, WaitRequest(sender));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard wait request. sender=%d", sender);
}

void AudioMemory::setPassRequest(int sender, const Vector2D& pos, const GameTime& current) {
    store(M_pass_request, M_pass_request_time, current, PassRequest(sender, pos));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard pass request. sender=%d pos=(%.1f %.1f)",
                 sender, pos.x, pos.y);
}

void AudioMemory::setStamina(int sender, const double& rate, const GameTime& current) {
    store(M_stamina, M_stamina_time, current, Stamina(sender, rate));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard stamina. sender=%d rate=%.3f", sender,
                 rate);
}

void AudioMemory::setRecovery(int sender, const double& rate, const GameTime& current) {
    store(M_recovery, M_recovery_time, current, Recovery(sender, rate));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard recovery. sender=%d rate=%.3f", sender,
                 rate);
}

void AudioMemory::setDribbleTarget(int sender, const Vector2D& target, int count,
                                   const GameTime& current) {
    store(M_dribble, M_dribble_time, current, Dribble(sender, target, count));
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d",
                 sender, target.x, target.y, count);
}

void AudioMemory::setFreeMessage(int sender, const std::string& message, const GameTime& current) {
    store(M_free_message, M_free_message_time, current, FreeMessage(sender, message));
    // Every stored free message also writes this parser success line, at its own level and ahead
    // of the audio line. The length is cast to int to match the %d format.
    dlog.addText(PARSER_LOG_LEVEL, "FreeMessageParser::parse() success! length=%d",
                 static_cast<int>(message.length()));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard free message. sender=%d message=[%s]",
                 sender, message.c_str());
}

}  // namespace orvik
