#ifndef ORVIK_COMMON_FREE_MESSAGE_PARSER_H
#define ORVIK_COMMON_FREE_MESSAGE_PARSER_H

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <iostream>
#include <string>

#include "orvik/common/audio_memory.h"
#include "orvik/common/printable_text.h"
#include "orvik/common/say_message_parser.h"

namespace orvik {

//! A free message of N characters (1 to 9) after the header, the digit of N. The characters
//! are taken as they are: blanks and other headers count as payload.
template <std::size_t N>
class FreeMessageParser : public SayMessageParser {
    static_assert(1 <= N && N <= 9, "the header is one digit");

  public:
    static constexpr int LENGTH = static_cast<int>(N) + 1;  //!< the header and N characters

  private:
    boost::shared_ptr<AudioMemory> M_memory;

  public:
    explicit FreeMessageParser(const boost::shared_ptr<AudioMemory>& memory) : M_memory(memory) {}

    char header() const override { return static_cast<char>('0' + N); }

    int parse(int sender, const double&, const char* msg, const GameTime& current) override {
        if (*msg != header()) {
            return 0;
        }
        if (!hasLength(msg + 1, N)) {
            std::cerr << "orvik/common/free_message_parser:" << __LINE__
                      << " FreeMessageParser: Illegal message length. message="
                      << printableReply(msg + 1) << " must be length " << N << std::endl;
            return -1;
        }
        M_memory->setFreeMessage(sender, std::string(msg + 1, N), current);
        return LENGTH;
    }
};

}  // namespace orvik

#endif
