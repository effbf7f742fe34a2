#ifndef ORVIK_COMMON_SAY_MESSAGE_PARSER_H
#define ORVIK_COMMON_SAY_MESSAGE_PARSER_H

#include <boost/shared_ptr.hpp>
#include <cstddef>

#include "orvik/common/audio_memory.h"
#include "orvik/game_time.h"

namespace orvik {

//! Decodes one kind of the players' compact spoken messages: a header character followed by
//! a fixed-length payload. Parsers are shared through shared pointers and keep no state
//! between calls.
class SayMessageParser {
  public:
    typedef boost::shared_ptr<SayMessageParser> Ptr;

    virtual ~SayMessageParser() {}

    //! The header character of the kind.
    virtual char header() const = 0;

    //! Decodes the message at the start of msg, a NUL-terminated text that may go on with
    //! further messages; nothing after this message's payload is read. sender is the speaker's
    //! uniform number, dir its direction (unused), current the time the text was heard.
    //! Returns 0 when msg does not start with header() (nothing happens), -1 when the message
    //! is too short or does not decode (reported; nothing stored), otherwise the number of
    //! characters consumed, header included, after the decoded values were stored.
    virtual int parse(int sender, const double& dir, const char* msg, const GameTime& current) = 0;

    //! True when msg holds at least n characters before its NUL; reads no further than that.
    static bool hasLength(const char* msg, std::size_t n);
};

// The fixed kinds. Each stores into the shared memory given at construction (never null) and
// consumes LENGTH characters: the header and its payload.

//! 'b': ball position and velocity.
class BallMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 6;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit BallMessageParser(const boost::shared_ptr<AudioMemory>& memory) : M_memory(memory) {}
    char header() const override { return 'b'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'p': pass receiver and receive point, then ball position and velocity.
class PassMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 10;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit PassMessageParser(const boost::shared_ptr<AudioMemory>& memory) : M_memory(memory) {}
    char header() const override { return 'p'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'i': interceptor number (1 to 11 teammates, 12 to 22 opponents) and cycles.
class InterceptMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 3;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit InterceptMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'i'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'g': opponent goalie position and body direction.
class GoalieMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 5;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit GoalieMessageParser(const boost::shared_ptr<AudioMemory>& memory) : M_memory(memory) {}
    char header() const override { return 'g'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'o': offside line x.
class OffsideLineMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 2;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit OffsideLineMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'o'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'd': defense line x.
class DefenseLineMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 2;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit DefenseLineMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'd'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'w': nothing after the header.
class WaitRequestMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 1;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit WaitRequestMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'w'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'h': requested pass point.
class PassRequestMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 4;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit PassRequestMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'h'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 's': sender's stamina rate.
class StaminaMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 2;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit StaminaMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 's'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'r': sender's recovery rate.
class RecoveryMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 2;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit RecoveryMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'r'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'D': dribble target and count.
class DribbleMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 4;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit DribbleMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'D'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'G': ball position and velocity, opponent goalie position and body.
class BallGoalieMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 10;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit BallGoalieMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'G'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'P': one player's number (1 to 21), position and body direction.
class OnePlayerMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 5;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit OnePlayerMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'P'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'S': sender's position, body direction and stamina.
class SelfMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 5;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit SelfMessageParser(const boost::shared_ptr<AudioMemory>& memory) : M_memory(memory) {}
    char header() const override { return 'S'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

//! 'B': ball position and velocity, then one player's number, position and body.
class BallPlayerMessageParser : public SayMessageParser {
  public:
    static constexpr int LENGTH = 10;

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit BallPlayerMessageParser(const boost::shared_ptr<AudioMemory>& memory)
        : M_memory(memory) {}
    char header() const override { return 'B'; }
    int parse(int sender, const double& dir, const char* msg, const GameTime& current) override;
};

}  // namespace orvik

#endif
