#ifndef ORVIK_COMMON_SAY_MESSAGE_PARSER_H
#define ORVIK_COMMON_SAY_MESSAGE_PARSER_H

#include <boost/shared_ptr.hpp>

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
};

}  // namespace orvik

#endif
