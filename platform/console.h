// The text console of a command-line tool: whether a standard stream is an
// interactive console (a terminal on Linux, a console window on Windows),
// keys read one at a time without echo or line editing, and standard output
// in binary mode.
//
// Thread rule: one thread at a time, the tool's own.
#pragma once

namespace plat {

// True when standard stream `stream` (0 input, 1 output, 2 error) is an
// interactive console; files, pipes and the null device are not.
bool IsConsole(int stream);

// Key codes of ReadConsoleKey: printable keys are their character codes.
enum : int { kKeyNone = 0, kKeyLeft = 0x101, kKeyRight = 0x102 };

// Keys from standard input while it is a console: StartConsoleKeys switches
// echo and line editing off (nullptr when standard input is no console),
// ReadConsoleKey returns the next pending key without waiting (kKeyNone
// when none; keys other than characters and the left and right arrows are
// skipped), StopConsoleKeys restores the console as it was. Ctrl+C keeps
// raising SIGINT.
struct ConsoleKeys;
ConsoleKeys* StartConsoleKeys();
int ReadConsoleKey(ConsoleKeys* keys);
void StopConsoleKeys(ConsoleKeys* keys);

// Standard output passes bytes through unchanged (Windows translates "\n"
// to "\r\n" in text mode; elsewhere nothing to do).
void SetBinaryOutput();

}  // namespace plat
