// The trainer's whole message handling: datagrams, separated by NUL bytes, each handed to the
// agent's dispatcher as the event loop hands over a received datagram, followed by the rest of
// the message handler (the action step with the sample drill when the view of the current
// time has arrived or a "(think)" came). The first byte picks the client version (bit 0: 7,
// which also switches the parameter messages and views to their old forms, else 13), the
// "use_ear" option (bit 1) and a configuration file (bit 2: the first datagram is then the
// content of a file named with "--trainer-config"; the command line wins over it, so its
// values count for the options the first byte leaves alone). The client has no socket, so
// commands go nowhere.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/temp_file.h"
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
    orvik_fuzz::makeTempFile("orvik-trainer-fuzz-conf");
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
    std::vector<std::string> datagrams = orvik_fuzz::split(data + 1, size - 1, '\0');
    if (data[0] & 4) {
        if (!orvik_fuzz::writeTempFile(datagrams.front())) {
            return 0;
        }
        datagrams.erase(datagrams.begin());
        argv.push_back("--trainer-config");
        argv.push_back(orvik_fuzz::tempFilePath().c_str());
    }
    orvik::BasicClient client;
    FuzzTrainer trainer;
    if (!trainer.init(&client, static_cast<int>(argv.size()), argv.data())) {
        return 0;
    }
    client.setServerAlive(true);

    for (const std::string& datagram : datagrams) {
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
