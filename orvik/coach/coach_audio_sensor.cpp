#include "orvik/coach/coach_audio_sensor.h"

#include <iostream>
#include <utility>

#include "orvik/common/logger.h"
#include "orvik/common/printable_text.h"
#include "orvik/common/scan_reader.h"
#include "orvik/types.h"

namespace orvik {

namespace {

const int AUDIO_LOG_LEVEL = 2;

const std::string::size_type SENDER_KIND_MAX = 7;
const std::string::size_type TEAM_TOKEN_MAX = 31;

// The heard-message grammar on the shared pattern reader, with %<width>s words.
class HeardReader : public ScanReader {
  public:
    explicit HeardReader(const char* pos) : ScanReader(pos) {}

    // %<width>s
    bool readWord(std::string::size_type width, std::string* word) {
        skipSpace();
        const char* start = M_pos;
        while (*M_pos != '\0' && !isSpace(*M_pos) &&
               static_cast<std::string::size_type>(M_pos - start) < width) {
            ++M_pos;
        }
        word->assign(start, M_pos);
        return M_pos != start;
    }
};

// Steps over an opening double quote; the said text then ends at the last '"', else at the
// last ')'. Gives the start of the said text.
const char* openQuote(const char* p, char* end_char) {
    *end_char = ')';
    if (*p == '"') {
        ++p;
        *end_char = '"';
    }
    return p;
}

// Steps over the rest of the sender (up to and past the next blank, then past all blanks) and
// over an opening double quote. Gives the start of the said text and its end character, or
// null when no blank follows before the end of the message.
const char* findSaidText(const char* p, char* end_char) {
    while (*p != '\0' && *p != ' ') {
        ++p;
    }
    if (*p == '\0') {
        return nullptr;
    }
    while (*p == ' ') {
        ++p;
    }
    return openQuote(p, end_char);
}

void reportUnsupported(const char* msg, const GameTime& current) {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
              << " heard unsupported message. [" << printableReply(msg) << "]" << std::endl;
}

}  // namespace

CoachAudioSensor::CoachAudioSensor()
    : M_teammate_message_time(-1, 0), M_trainer_message_time(-1, 0) {}

void CoachAudioSensor::setTeamName(const std::string& team_name) {
    M_team_name = "\"" + team_name + "\"";
}

void CoachAudioSensor::addParser(SayMessageParser::Ptr parser) {
    if (!parser) {
        std::cerr << "coach_audio_sensor:" << __LINE__ << ' '
                  << " ***ERROR*** CoachAudioSensor::addParser()"
                  << " NULL parser object." << std::endl;
        return;
    }
    const char header = parser->header();
    if (M_parsers.find(header) != M_parsers.end()) {
        std::cerr << "coach_audio_sensor:" << __LINE__ << ' '
                  << " ***ERROR*** CoachAudioSensor::addParser()"
                  << " parser for [" << header << "] is already registered." << std::endl;
        return;
    }
    M_parsers.insert(std::make_pair(header, parser));
}

void CoachAudioSensor::removeParser(char header) {
    const std::map<char, SayMessageParser::Ptr>::iterator it = M_parsers.find(header);
    if (it == M_parsers.end()) {
        std::cerr << " ***WARNING*** CoachAudioSensor::removeParser()"
                  << " header [" << header << "] is not registered." << std::endl;
        return;
    }
    M_parsers.erase(it);
}

void CoachAudioSensor::parsePlayerMessage(const char* msg, const GameTime& current) {
    if (M_team_name.empty()) {
        return;
    }

    // " ( hear %ld ( %7s %31s %d %n "
    HeardReader r(msg);
    long time = 0;
    std::string sender_kind;
    std::string team;
    int unum = 0;
    const bool scanned = r.match(" ( hear") && r.readLong(&time) && r.match(" (") &&
                         r.readWord(SENDER_KIND_MAX, &sender_kind) &&
                         r.readWord(TEAM_TOKEN_MAX, &team) && r.readInt(&unum);
    if (!scanned || sender_kind[0] != 'p') {
        reportUnsupported(msg, current);
        return;
    }
    if (!isValidUnum(unum)) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal player number = " << unum << std::endl;
        return;
    }
    r.skipSpace();
    char end_char = ')';
    const char* said = findSaidText(r.pos(), &end_char);
    if (!said) {
        // No blank after the sender before the end: there is no said text to take.
        reportUnsupported(msg, current);
        return;
    }

    HeardMessage message(unum, 0.0, said);
    const std::string::size_type end = message.message_.rfind(end_char);
    if (end == std::string::npos) {
        std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
                  << " Illegal quated message. [" << printableReply(message.message_) << "]"
                  << std::endl;
        return;
    }
    message.message_.erase(end);
    if (message.message_.empty()) {
        return;
    }
    if (team != M_team_name) {
        return;  // the other team's text
    }

    if (M_teammate_message_time != current) {
        M_teammate_message_time = current;
        M_teammate_messages.clear();
        dlog.addText(AUDIO_LOG_LEVEL, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
                     current.cycle(), current.stopped());
    } else if (M_teammate_messages.size() >= MAX_TEAMMATE_MESSAGES_PER_TIME) {
        // The oldest text was decoded when it came: only the window of kept texts moves.
        M_teammate_messages.pop_front();
    }
    M_teammate_messages.push_back(std::move(message));
    decodeTeammateMessage(M_teammate_messages.back());
}

void CoachAudioSensor::parseTrainerMessage(const char* msg, const GameTime& current) {
    // " ( hear %ld %31s %n "
    HeardReader r(msg);
    long time = 0;
    std::string sender;
    if (!(r.match(" ( hear") && r.readLong(&time) && r.readWord(TEAM_TOKEN_MAX, &sender))) {
        std::cerr << current << " ***ERRORR*** failed to parse trainer message. ["
                  << printableReply(msg) << "]" << std::endl;
        return;
    }
    r.skipSpace();
    char end_char = ')';
    const char* const p = openQuote(r.pos(), &end_char);
    M_trainer_message_time = current;
    M_trainer_message = p;
    const std::string::size_type end = M_trainer_message.rfind(end_char);
    if (end != std::string::npos) {
        M_trainer_message.erase(end);
    }
}

void CoachAudioSensor::decodeTeammateMessage(const HeardMessage& message) {
    const std::string& text = message.message_;
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        const char* p = text.c_str() + pos;
        const std::map<char, SayMessageParser::Ptr>::const_iterator it = M_parsers.find(*p);
        if (it == M_parsers.end()) {
            dlog.addText(AUDIO_LOG_LEVEL, "CoachAudioSensor: unsupported message [%s] in [%s]", p,
                         text.c_str());
            return;
        }
        const int n = it->second->parse(message.sender_, message.dir_, p, M_teammate_message_time);
        // A parser that consumes nothing or claims more than is left would stall the walk or
        // leave the text: both end it.
        if (n <= 0 || static_cast<std::string::size_type>(n) > text.size() - pos) {
            return;
        }
        pos += static_cast<std::string::size_type>(n);
    }
}

}  // namespace orvik
