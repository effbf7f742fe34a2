#ifndef ORVIK_COACH_COACH_AUDIO_SENSOR_H
#define ORVIK_COACH_COACH_AUDIO_SENSOR_H

#include <cstddef>
#include <list>
#include <map>
#include <string>

#include "orvik/common/say_message_parser.h"
#include "orvik/game_time.h"

namespace orvik {

//! One text said by a teammate.
struct HeardMessage {
    int sender_;           //!< the speaker's uniform number, -1 until set
    double dir_;           //!< the speaker's direction; the coach knows none and keeps 0.0
    std::string message_;  //!< the said text without its enclosing quotes

    HeardMessage() : sender_(-1), dir_(0.0) {}
    HeardMessage(int sender, const double& dir, const std::string& message)
        : sender_(sender), dir_(dir), message_(message) {}
};

//! The coach's ear: keeps the newest texts its own players said at the latest time, and runs the
//! registered spoken-message parsers over each one, message by message, so that what they
//! reported lands in the parsers' heard-message memory. Single-threaded.
class CoachAudioSensor {
  public:
    //! Most own-team texts kept per game time. With the eye on, one time is one server step: a
    //! handful of heard texts per player, a few dozen for a team. With the eye off a clock that
    //! stands still (before kick-off, at half time) keeps one time for as long as it stands,
    //! while the players go on talking: every text is still decoded as it comes, and of them the
    //! newest are kept, a text beyond the bound dropping the oldest one.
    static constexpr std::size_t MAX_TEAMMATE_MESSAGES_PER_TIME = 256;

  private:
    std::string M_team_name;  //!< our team name in double quotes; empty: player texts ignored
    std::map<char, SayMessageParser::Ptr> M_parsers;  //!< one per header
    GameTime M_teammate_message_time;
    std::list<HeardMessage> M_teammate_messages;  //!< the newest heard at M_teammate_message_time
    GameTime M_trainer_message_time;
    std::string M_trainer_message;

  public:
    CoachAudioSensor();

    //! Texts of players are decoded only once the team name is known.
    void setTeamName(const std::string& team_name);

    //! Registers the parser under its header; a null parser or a second one for a header is
    //! refused with an error line (the registered one stays).
    void addParser(SayMessageParser::Ptr parser);
    //! Drops the parser registered under header; a warning line when there is none.
    void removeParser(char header);

    //! Checks, keeps and decodes one heard player message ("(hear T (p "Team" N ...) ...)",
    //! NUL-terminated). Texts of the other team are ignored silently; malformed messages write
    //! one error line and store nothing. Every own-team text is decoded; the text that would
    //! be the time's MAX_TEAMMATE_MESSAGES_PER_TIME + 1st drops the oldest kept one, quietly.
    void parsePlayerMessage(const char* msg, const GameTime& current);
    //! Keeps the trainer's latest text ("(hear T sender "text")").
    void parseTrainerMessage(const char* msg, const GameTime& current);

    //! Runs the parsers over the text, header by header, until its end, the first header
    //! without a parser or the first message that fails. Stored values stay stored.
    void decodeTeammateMessage(const HeardMessage& message);

    const std::string& teamName() const { return M_team_name; }
    const std::map<char, SayMessageParser::Ptr>& parsers() const { return M_parsers; }
    const GameTime& teammateMessageTime() const { return M_teammate_message_time; }
    const std::list<HeardMessage>& teammateMessages() const { return M_teammate_messages; }
    const GameTime& trainerMessageTime() const { return M_trainer_message_time; }
    const std::string& trainerMessage() const { return M_trainer_message; }
};

}  // namespace orvik

#endif
