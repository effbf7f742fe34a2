#ifndef ORVIK_COMMON_SOCCER_AGENT_H
#define ORVIK_COMMON_SOCCER_AGENT_H

namespace orvik {

class BasicClient;
class CmdLineParser;

// The agent that BasicClient's event loop drives.
class SoccerAgent {
  protected:
    // Not owned; null until init.
    BasicClient* M_client;

  private:
    bool M_start_failed;

    SoccerAgent(const SoccerAgent&) = delete;
    SoccerAgent& operator=(const SoccerAgent&) = delete;

  public:
    SoccerAgent();
    virtual ~SoccerAgent();

    // Stores the client and runs initImpl over the command line; false also clears the
    // client's alive flag.
    bool init(BasicClient* client, int argc, const char* const* argv);

    // True once the session with the server could not begin: no connection, the init refused,
    // or never answered within the wait limit. The program then ends with status 1; a session
    // that began and ended (game over, the server gone silent) is not a failure.
    bool startFailed() const { return M_start_failed; }

  protected:
    // The agent's own option handling; false stops the program.
    virtual bool initImpl(CmdLineParser& cmd_parser) = 0;
    // Connects and greets the server; false skips the loop.
    virtual bool handleStart() = 0;
    // The socket is readable.
    virtual void handleMessage() = 0;
    // A wait ended without data: the consecutive timeouts and the sum of their intervals.
    virtual void handleTimeout(const int timeout_count, const int waited_msec) = 0;
    // Called once when the loop has ended.
    virtual void handleExit() = 0;

    // Marks the start as failed (see startFailed); the agent also prints the reason.
    void setStartFailed() { M_start_failed = true; }

    friend class BasicClient;
};

}  // namespace orvik

#endif
