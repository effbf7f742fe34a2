// The coach's whole message handling: datagrams, separated by NUL bytes, each handed to the
// agent's dispatcher as the event loop hands over a received datagram, followed by the rest of
// the message handler (the action step of the sample coach after a "(think)") and, when asked,
// by a timeout of one loop interval (the action step from the timer, the server-gone rule).
// The sample coach's spoken-message parsers decode what the players say. The first byte picks
// the options: bit 0 version 7 (else 13), bit 1 "hear_say" off, bit 2 "use_eye" off, bit 3 a
// timeout after each datagram, bit 4 "compression" 3, bit 5 "use_team_graphic" on with a
// 16 x 16 logo to upload. The client has no socket, so commands go nowhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "orvik/common/basic_client.h"
#include "sample_coach.h"

namespace {

class FuzzCoach : public SampleCoach {
  public:
    // A 16 x 16 logo of two colours (four tiles).
    void loadLogo() {
        static const char* const kLogo[] = {
            "16 16 2 1",        ". c #FFFFFF",      "# c #000000",      "....####.#.#.#.#",
            "....####.#.#.#.#", "....####.#.#.#.#", "....####.#.#.#.#", "....####.#.#.#.#",
            "....####.#.#.#.#", "....####.#.#.#.#", "....####.#.#.#.#", "..##..##########",
            "..##..##########", "..##..##########", "..##..##########", "..##..##########",
            "..##..##########", "..##..##########", "..##..##########", nullptr};
        teamGraphic().createXpmTiles(kLogo);
    }
    void receive(const char* msg, bool timeout) {
        parse(msg);
        handleMessage();
        if (timeout) {
            handleTimeout(1, 50);
        }
    }
    void exit() { handleExit(); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    orvik_fuzz::resetSingletons();

    const uint8_t options = data[0];
    std::vector<const char*> argv = {"orvik_coach",
                                     "--version",
                                     (options & 1) ? "7" : "13",
                                     "--hear_say",
                                     (options & 2) ? "off" : "on",
                                     "--use_eye",
                                     (options & 4) ? "off" : "on",
                                     "--compression",
                                     (options & 16) ? "3" : "-1",
                                     "--use_team_graphic",
                                     (options & 32) ? "on" : "off"};
    const bool timeouts = (options & 8) != 0;
    orvik::BasicClient client;
    FuzzCoach coach;
    if (!coach.init(&client, static_cast<int>(argv.size()), argv.data())) {
        return 0;
    }
    client.setServerAlive(true);
    if (options & 32) {
        coach.loadLogo();
    }

    for (const std::string& datagram : orvik_fuzz::split(data + 1, size - 1, '\0')) {
        if (datagram.empty()) {
            continue;
        }
        coach.receive(datagram.c_str(), timeouts);
        if (!client.isServerAlive()) {
            break;
        }
    }
    coach.exit();
    return 0;
}
