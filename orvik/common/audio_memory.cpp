#include "orvik/common/audio_memory.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "orvik/common/logger.h"

namespace orvik {

namespace {

const int AUDIO_LOG_LEVEL = 4;
const int PARSER_LOG_LEVEL = 2;

// Keeps one record of a kind heard at current: a record heard at another time than the kind's
// last one replaces all the kind held. False, the record dropped with one line per game time,
// when the kind already holds AudioMemory::MAX_RECORDS_PER_TIME records of this time.
template <typename Record>
bool store(std::vector<Record>& records, GameTime& stored_time, const GameTime& current,
           GameTime& dropped_time, Record&& record) {
    if (stored_time != current) {
        records.clear();
        stored_time = current;
    } else if (records.size() >= AudioMemory::MAX_RECORDS_PER_TIME) {
        if (dropped_time != current) {
            dropped_time = current;
            std::cerr << "audio_memory: " << current << " ***WARNING*** more than "
                      << AudioMemory::MAX_RECORDS_PER_TIME
                      << " records of one kind heard at one time: the rest of this time is "
                         "dropped."
                      << std::endl;
        }
        return false;
    }
    records.push_back(std::move(record));
    return true;
}

}  // namespace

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
      M_free_message_time(0, 0),
      M_dropped_time(-1, 0) {}

AudioMemory::~AudioMemory() {}

void AudioMemory::setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                          const GameTime& current) {
    if (!store(M_ball, M_ball_time, current, M_dropped_time, Ball(sender, pos, vel))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard ball: sender=%d pos=(%.3f, %.3f) vel=(%.2f, %.2f)",
                 sender, pos.x, pos.y, vel.x, vel.y);
}

void AudioMemory::setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current) {
    if (!store(M_pass, M_pass_time, current, M_dropped_time, Pass(sender, receiver, pos))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard pass: sender=%d receiver=%d, pos=(%.2f, %.2f)", sender,
                 receiver, pos.x, pos.y);
}

void AudioMemory::setIntercept(int sender, int unum, int cycle, const GameTime& current) {
    // max() first, so that the smallest int cannot underflow.
    const int stored_cycle = std::max(cycle, 1) - 1;
    if (unum <= 11) {
        if (!store(M_our_intercept, M_our_intercept_time, current, M_dropped_time,
                   OurIntercept(sender, unum, stored_cycle))) {
            return;
        }
        dlog.addText(AUDIO_LOG_LEVEL,
                     "audio_memory: set heard teammate intercept: sender=%d unum=%d cycle=%d",
                     sender, unum, cycle);
    } else {
        if (!store(M_opp_intercept, M_opp_intercept_time, current, M_dropped_time,
                   OppIntercept(sender, unum - 11, stored_cycle))) {
            return;
        }
        dlog.addText(AUDIO_LOG_LEVEL,
                     "audio_memory: set heard opponent intercept: sender=%d unum=%d cycle=%d",
                     sender, unum, cycle);
    }
}

void AudioMemory::setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                    const GameTime& current) {
    if (!store(M_goalie, M_goalie_time, current, M_dropped_time, Goalie(sender, pos, body))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard goalie: sender=%d pos=(%.2f, %.2f) body=%.1f", sender,
                 pos.x, pos.y, body.degree());
}

void AudioMemory::setPlayer(int sender, int unum, const Vector2D& pos, const AngleDeg& body,
                            const double& stamina, const GameTime& current) {
    if (!store(M_player, M_player_time, current, M_dropped_time,
               Player(sender, unum, pos, body, stamina))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard player. sender=%d unum=%d pos=(%.2f, %.2f) body=%.1f",
                 sender, unum, pos.x, pos.y, body.degree());
}

void AudioMemory::setOffsideLine(int sender, const double& x, const GameTime& current) {
    if (!store(M_offside_line, M_offside_line_time, current, M_dropped_time,
               OffsideLine(sender, x))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard offside line. sender=%d x=%.1f", sender,
                 x);
}

void AudioMemory::setDefenseLine(int sender, const double& x, const GameTime& current) {
    if (!store(M_defense_line, M_defense_line_time, current, M_dropped_time,
               DefenseLine(sender, x))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard defense line. sender=%d x=%.1f", sender,
                 x);
}

void AudioMemory::setWaitRequest(int sender, const GameTime& current) {
    if (!store(M_wait_request, M_wait_request_time, current, M_dropped_time, WaitRequest(sender))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard wait request. sender=%d", sender);
}

void AudioMemory::setPassRequest(int sender, const Vector2D& pos, const GameTime& current) {
    if (!store(M_pass_request, M_pass_request_time, current, M_dropped_time,
               PassRequest(sender, pos))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard pass request. sender=%d pos=(%.1f %.1f)",
                 sender, pos.x, pos.y);
}

void AudioMemory::setStamina(int sender, const double& rate, const GameTime& current) {
    if (!store(M_stamina, M_stamina_time, current, M_dropped_time, Stamina(sender, rate))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard stamina. sender=%d rate=%.3f", sender,
                 rate);
}

void AudioMemory::setRecovery(int sender, const double& rate, const GameTime& current) {
    if (!store(M_recovery, M_recovery_time, current, M_dropped_time, Recovery(sender, rate))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard recovery. sender=%d rate=%.3f", sender,
                 rate);
}

void AudioMemory::setDribbleTarget(int sender, const Vector2D& target, int count,
                                   const GameTime& current) {
    if (!store(M_dribble, M_dribble_time, current, M_dropped_time,
               Dribble(sender, target, count))) {
        return;
    }
    dlog.addText(AUDIO_LOG_LEVEL,
                 "audio_memory: set heard dribble target. sender=%d target=(%.1f %.1f) count=%d",
                 sender, target.x, target.y, count);
}

void AudioMemory::setFreeMessage(int sender, const std::string& message, const GameTime& current) {
    if (!store(M_free_message, M_free_message_time, current, M_dropped_time,
               FreeMessage(sender, message))) {
        return;
    }
    dlog.addText(PARSER_LOG_LEVEL, "FreeMessageParser::parse() success! length=%d",
                 static_cast<int>(message.length()));
    dlog.addText(AUDIO_LOG_LEVEL, "audio_memory: set heard free message. sender=%d message=[%s]",
                 sender, message.c_str());
}

}  // namespace orvik
