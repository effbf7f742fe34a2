// The coach's audio sensor with every spoken-message parser registered over one heard-message
// memory. The first line of the input is the team name (an empty line leaves it unset); every
// further line is one heard message of the next cycle, or of a further stopped step of the
// same cycle when it starts with '+'. Messages from a player ("(hear T (p ...") go to the
// player parser, all others to the trainer parser, as the coach agent hands them on. The
// debug log is on (into /dev/null), so every record is formatted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "orvik/coach/coach_audio_sensor.h"
#include "orvik/common/audio_memory.h"
#include "orvik/common/free_message_parser.h"
#include "orvik/common/logger.h"
#include "orvik/common/say_message_parser.h"

using namespace orvik;

namespace {

GameTime g_log_time;

void registerAll(CoachAudioSensor& sensor, const boost::shared_ptr<AudioMemory>& m) {
    const SayMessageParser::Ptr parsers[] = {
        SayMessageParser::Ptr(new BallMessageParser(m)),
        SayMessageParser::Ptr(new PassMessageParser(m)),
        SayMessageParser::Ptr(new InterceptMessageParser(m)),
        SayMessageParser::Ptr(new GoalieMessageParser(m)),
        SayMessageParser::Ptr(new OffsideLineMessageParser(m)),
        SayMessageParser::Ptr(new DefenseLineMessageParser(m)),
        SayMessageParser::Ptr(new WaitRequestMessageParser(m)),
        SayMessageParser::Ptr(new PassRequestMessageParser(m)),
        SayMessageParser::Ptr(new StaminaMessageParser(m)),
        SayMessageParser::Ptr(new RecoveryMessageParser(m)),
        SayMessageParser::Ptr(new DribbleMessageParser(m)),
        SayMessageParser::Ptr(new BallGoalieMessageParser(m)),
        SayMessageParser::Ptr(new OnePlayerMessageParser(m)),
        SayMessageParser::Ptr(new SelfMessageParser(m)),
        SayMessageParser::Ptr(new BallPlayerMessageParser(m)),
        SayMessageParser::Ptr(new FreeMessageParser<1>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<2>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<3>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<4>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<5>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<6>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<7>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<8>(m)),
        SayMessageParser::Ptr(new FreeMessageParser<9>(m)),
    };
    for (const SayMessageParser::Ptr& p : parsers) {
        sensor.addParser(p);
    }
}

bool fromPlayer(const std::string& line) {
    const std::string::size_type open = line.find('(', 1);
    return open != std::string::npos && open + 1 < line.size() && line[open + 1] == 'p';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    dlog.open("/dev/null");
    dlog.setLogFlag(&g_log_time, 0x7fffffff, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orvik_fuzz::resetSingletons();
    const std::vector<std::string> lines = orvik_fuzz::split(data, size, '\n');

    boost::shared_ptr<AudioMemory> memory(new AudioMemory);
    CoachAudioSensor sensor;
    registerAll(sensor, memory);
    if (!lines[0].empty()) {
        sensor.setTeamName(lines[0]);
    }

    long cycle = 0;
    long stopped = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string msg = lines[i];
        if (!msg.empty() && msg[0] == '+') {
            msg.erase(0, 1);
            ++stopped;
        } else {
            ++cycle;
            stopped = 0;
        }
        const GameTime now(cycle, stopped);
        g_log_time = now;
        if (fromPlayer(msg)) {
            sensor.parsePlayerMessage(msg.c_str(), now);
        } else {
            sensor.parseTrainerMessage(msg.c_str(), now);
        }
        for (const HeardMessage& heard : sensor.teammateMessages()) {
            if (heard.sender_ < 1 || 11 < heard.sender_ || heard.message_.empty()) {
                std::abort();
            }
        }
    }
    dlog.clear();
    return 0;
}
