// Other programs, run by a command-line tool: found on the search path and
// fed through a pipe to their standard input (frames to an encoder). Their
// standard output and error stay the tool's.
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

}  // namespace plat
