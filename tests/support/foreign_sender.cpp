#include "support/foreign_sender.h"

#include <chrono>

namespace orvik_test {

ForeignSender::ForeignSender(StandInServer& server, const int pause_ms)
    : M_running(true), M_thread([this, &server, pause_ms] {
          for (int i = 0; M_running; ++i) {
              server.sendFrom(i % 2 ? "127.0.0.2" : "127.0.0.1", "x");
              std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
          }
      }) {}

ForeignSender::~ForeignSender() {
    // The thread checks the flag only between sends, so the join can wait up to one pause_ms.
    M_running = false;
    M_thread.join();
}

bool sendForeignBurst(StandInServer& server, const int count) {
    for (int i = 0; i < count; ++i) {
        if (!server.sendFrom(i % 2 ? "127.0.0.2" : "127.0.0.1", "x")) {
            return false;
        }
    }
    return true;
}

}  // namespace orvik_test
