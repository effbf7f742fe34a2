#ifndef ORVIK_COMMON_AGENT_MAIN_H
#define ORVIK_COMMON_AGENT_MAIN_H

namespace orvik {

class SoccerAgent;

// The body of a program's main, the same for both programs: installs handler for the exit
// signals (on failure prints source, ": ", line and ": could not set signal handler: " with the
// system error, and exits with status 1), creates the client on the stack, initialises the
// agent from the command line and runs the event loop. The exit signals are blocked before it
// returns, so the handler never meets an agent or client being destroyed. Gives the exit
// status: 1 when the options were refused (help included) or the start failed, 0 when a
// session began and ended.
int runAgentMain(SoccerAgent& agent, int argc, char** argv, void (*handler)(int),
                 const char* source, int line);

}  // namespace orvik

#endif
