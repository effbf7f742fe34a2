// Inputs found by fuzzing the trainer's message handling (fuzz/trainer_fuzz.cpp), replayed the
// way the fuzz target feeds them: the first byte picks the version (odd: 7) and the use_ear
// option (bit 1), the rest holds the datagrams separated by NUL bytes. Each must run through
// without undefined behaviour (the sanitizer build checks that) and leave the agent usable.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "orvik/common/basic_client.h"
#include "orvik/trainer/trainer_agent.h"
#include "support/captured_output.h"

using namespace orvik;

namespace {

class ReplayTrainer : public TrainerAgent {
  public:
    using TrainerAgent::handleMessage;
    using TrainerAgent::parse;

  protected:
    void actionImpl() override {}
};

struct Finding {
    const char* name;
    std::string bytes;
};

// The bytes of a literal, embedded NULs included.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

void replay(const std::string& bytes) {
    BasicClient client;
    ReplayTrainer trainer;
    const char* argv[] = {"orvik_trainer", "--version", (bytes[0] & 1) ? "7" : "13", "--use_ear",
                          (bytes[0] & 2) ? "on" : "off"};
    EXPECT_TRUE(trainer.init(&client, 5, argv));
    client.setServerAlive(true);
    std::string::size_type begin = 1;
    while (begin <= bytes.size()) {
        std::string::size_type end = bytes.find('\0', begin);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        const std::string datagram = bytes.substr(begin, end - begin);
        if (!datagram.empty()) {
            trainer.parse(datagram.c_str());
            trainer.handleMessage();
        }
        begin = end + 1;
    }
}

TEST(TrainerAgentRegression, FuzzFindingsRunThrough) {
    const std::vector<Finding> findings = {
        // A cycle beyond the range of long (read as the largest long) followed by any other
        // cycle while the clock is stopped: the check for the next cycle added 1 to it.
        {"cycle_overflow", bytes("\0(hear 98888888888888888888\0(hear 2")},
    };
    for (const Finding& f : findings) {
        SCOPED_TRACE(f.name);
        orvik_test::CapturedOutput captured;
        replay(f.bytes);
        captured.end();
        const std::string err = captured.err();
        if (std::string(f.name) == "cycle_overflow") {
            // Both jumps are reported as an unexpected time while the clock is stopped.
            EXPECT_NE(std::string::npos,
                      err.find("previous server time is incorrect?? [9223372036854775807, 0] -> 2"))
                << err;
        }
    }
}

}  // namespace
