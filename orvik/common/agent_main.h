#ifndef ORVIK_COMMON_AGENT_MAIN_H
#define ORVIK_COMMON_AGENT_MAIN_H

namespace orvik {

class SoccerAgent;

// The body of a program's main, the same for both programs: first opens each of descriptors
// 0, 1 and 2 that is not open on /dev/null (a program started with a standard stream closed
// prints into it, and no file or socket it opens takes that number), installs the exit-signal
// recorder (exit_signals.h) with killed_line (on failure prints source, ": ", line and ": could
// not set signal handler: " with the system error, and exits with status 1), creates the
// client on the stack, registers the agent's finalize as the hard end's farewell (removed on
// every way out, a throw from the agent included, before the client goes), initialises the
// agent from the command line and runs the event loop, unless an exit signal came during the
// options. Gives the exit status: 1 when an exit signal was recorded (the orderly end: the killed
// line, printed here unless the loop did, after the debug log is written out), when the options
// were refused (help included), the start failed, or a session that began ended as a failure (the
// server sent what no session holds); 0 when a session began and ended in the ordinary way.
//
// While it runs, std::cout and std::cerr are watched; stdio's own streams (stdout, stderr,
// printf, perror) are left as the program has them. What the watched streams do depends on
// whether the C++ streams are in sync with stdio (std::ios_base::sync_with_stdio):
// - In sync (the default, a program that mixes printf and std::cout): std::cout's bytes go
//   through stdio's stdout as they come, so that what the program prints both ways keeps the
//   order it was written in, on a terminal, a pipe or a file, and stdio buffers them (no write
//   per insertion on a pipe or a file); a full non-blocking pipe is stdio's to handle (it may
//   drop what its buffer holds). std::cerr's bytes go straight to stderr's descriptor, after
//   what stdio holds of stderr, and a full non-blocking pipe is waited for.
// - Out of sync (the shipped programs turn it off first thing in their main, and print through
//   the C++ streams alone): each stream keeps a buffer of its own, written out when full, on
//   a flush, at a line end on a terminal, and when this function returns (what std::cout holds
//   then is written). A full non-blocking pipe is waited for, not given up, and no byte is
//   lost or doubled.
// Where a full pipe is waited for, an exit signal still ends the program in its time (the
// watchdog's hard end cuts a wait short). The writes leave errno as it was. The library prints
// its own lines, those of failed system calls too (system_error.h), through std::cout and
// std::cerr. A write to standard output that fails (a file past the file-size limit, a full
// disk) is said once on standard error, with the head of the agent's lines
// (SoccerAgent::linePrefix; "<program>: " before the options are read), "***ERROR*** standard
// output could not be written: " and the system's reason, and the program goes on without
// std::cout; a failed standard error goes the same way without a word, and so does a pipe
// whose reader has gone (EPIPE), as the user closed it. How the program ends does not change.
// A buffer that the program put in a stream's place gets the bytes as they come.
//
// When it returns or throws, each of std::cout and std::cerr gets back the buffer it had at the
// start, where it still has the library's; a buffer the program put in its place since, and
// the ones a change of the sync with stdio made, stay. What the library's buffer held is
// written out first.
//
// An exit signal is handled from the recorder's installation on; one that comes before (during
// static construction, or in the program's main before this call) has its default action and
// ends the program at once. What stays after it returns or throws, for the rest of the process:
// - the recorder for SIGINT, SIGTERM and SIGHUP (those not ignored at the start) and the
//   watchdog on SIGALRM, with the four let in: a later exit signal is recorded and nothing but
//   the watchdog acts on it, so the program ends about EXIT_WATCHDOG_MSEC after it with the
//   killed line (when standard error takes it at once) and status 1, or at once on a second
//   one; no farewell is said;
// - SIGPIPE and SIGXFSZ ignored, also in the programs it starts;
// - the descriptors 0, 1 and 2 that it opened on /dev/null.
int runAgentMain(SoccerAgent& agent, int argc, char** argv, const char* program,
                 const char* killed_line, const char* source, int line);

}  // namespace orvik

#endif
