#ifndef ORVIK_TESTS_SUPPORT_FOREIGN_SENDER_H
#define ORVIK_TESTS_SUPPORT_FOREIGN_SENDER_H

#include <atomic>
#include <thread>

#include "support/stand_in_server.h"

namespace orvik_test {

// Sends foreign datagrams ("x") to the server's latest client until destroyed, by turns from
// 127.0.0.1 (ports other than the server's) and 127.0.0.2, pausing pause_ms after each.
class ForeignSender {
  public:
    ForeignSender(StandInServer& server, int pause_ms);
    ~ForeignSender();  // stops and joins the sending thread

    ForeignSender(const ForeignSender&) = delete;
    ForeignSender& operator=(const ForeignSender&) = delete;

  private:
    std::atomic<bool> M_running;
    std::thread M_thread;
};

// Sends count foreign datagrams ("x") at once, by turns from 127.0.0.1 (ports other than the
// server's) and 127.0.0.2; false when one could not be sent.
bool sendForeignBurst(StandInServer& server, int count);

}  // namespace orvik_test

#endif
