// Other programs, run by a command-line tool: found on the search path and
// fed through a pipe to their standard input (frames to an encoder), their
// standard output and error staying the tool's; or run by an interactive
// tool and watched, their standard error read through a pipe without
// waiting (a capture run by the studio while its window goes on).
//
// Thread rule: one thread at a time, the tool's own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

// True when `name` (without ".exe"; Windows adds it) is an executable file
// in a folder of the PATH variable.
bool FindProgram(const char* name);

// Starts args[0], looked up on the PATH, with the arguments args[1] ... as
// they are: no shell sees them (on Windows they are quoted for the
// program's own command-line splitting). nullptr when it cannot start.
struct PipedProgram;
PipedProgram* StartPipedProgram(const std::vector<std::string>& args);
// Writes all of data to the program's standard input. False when the
// program no longer reads it.
bool WriteToProgram(PipedProgram* program, const void* data, size_t size);
// Closes the program's standard input, waits for it to end and frees the
// record. Its exit code, or -1 when it did not end by itself.
int FinishPipedProgram(PipedProgram* program);

// A watched program: args[0] is a path (not looked up), the arguments as
// StartPipedProgram passes them; its standard input is empty, its standard
// output the tool's, its standard error a pipe. nullptr when it cannot
// start, and always where watching is not available (the Windows build).
struct WatchedProgram;
WatchedProgram* StartWatchedProgram(const std::vector<std::string>& args);
// Appends to *text what the program wrote to its standard error since the
// last call; returns at once. False once the pipe is closed (the program
// ended) and everything in it was read.
bool ReadProgramErrors(WatchedProgram* program, std::string* text);
// Whether the program has ended (without waiting); its exit code in *code,
// or -1 when a signal ended it.
bool ProgramEnded(WatchedProgram* program, int* code);
// Asks the program to stop (SIGTERM): it ends at its own pace.
void StopProgram(WatchedProgram* program);
// Waits for the program to end, frees the record, and returns its exit code
// (-1 when a signal ended it).
int FinishWatchedProgram(WatchedProgram* program);

}  // namespace plat
