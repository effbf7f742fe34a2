// The trainer's whole message handling: datagrams, separated by NUL bytes, each handed to the
// agent's dispatcher as the event loop hands over a received datagram, followed by the rest of
// the message handler (the action step with the sample drill when the view of the current
// time has arrived or a "(think)" came). The first byte picks the client version (even: 13,
// odd: 7, which also switches the parameter messages and views to their old forms) and the
// "use_ear" option. The client has no socket, so commands go nowhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "orvik/common/basic_client.h"
#include "orvik/random.h"
#include "sample_trainer.h"

namespace {

class FuzzTrainer : public SampleTrainer {
  public:
    void receive(const char* msg) {
        parse(msg);
        handleMessage();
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
    orvik::RandomEngine::instance().seed(1);

    std::vector<const char*> argv = {"orvik_trainer", "--version", (data[0] & 1) ? "7" : "13",
                                     "--use_ear", (data[0] & 2) ? "on" : "off"};
    orvik::BasicClient client;
    FuzzTrainer trainer;
    if (!trainer.init(&client, static_cast<int>(argv.size()), argv.data())) {
        return 0;
    }
    client.setServerAlive(true);

    for (const std::string& datagram : orvik_fuzz::split(data + 1, size - 1, '\0')) {
        if (datagram.empty()) {
            continue;
        }
        trainer.receive(datagram.c_str());
        if (!client.isServerAlive()) {
            break;
        }
    }
    trainer.exit();
    return 0;
}
