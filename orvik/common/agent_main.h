#ifndef ORVIK_COMMON_AGENT_MAIN_H
#define ORVIK_COMMON_AGENT_MAIN_H

namespace orvik {

class SoccerAgent;

// The body of a program's main, the same for both programs: installs the exit-signal recorder
// (exit_signals.h) with killed_line (on failure prints source, ": ", line and ": could not set
// signal handler: " with the system error, and exits with status 1), creates the client on the
// stack, registers the agent's finalize as the hard end's farewell, initialises the agent from
// the command line and runs the event loop, unless an exit signal came during the options.
// Gives the exit status: 1 when an exit signal was recorded (the orderly end: the killed line,
// printed here unless the loop did, after the debug log is written out), when the options were
// refused (help included), the start failed, or a session that began ended as a failure (the
// server sent what no session holds); 0 when a session began and ended in the ordinary way.
//
// While it runs, a write to standard output that fails (a file past the file-size limit, a
// full disk) is said once on standard error, "<program>: ***ERROR*** standard output could
// not be written: " and the system's reason, and the program goes on without standard output;
// a pipe whose reader has gone (EPIPE) is left without a word, as the user closed it. How the
// program ends does not change.
int runAgentMain(SoccerAgent& agent, int argc, char** argv, const char* program,
                 const char* killed_line, const char* source, int line);

}  // namespace orvik

#endif
