// The console of a command-line tool on Windows: the console API for keys
// (input records, read only when some are pending) and for telling a console
// from a file, a pipe or the null device (which the C runtime's isatty takes
// for a console).
#include "platform/console.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <new>

namespace plat {

namespace {
HANDLE StandardHandle(int stream) {
    return GetStdHandle(stream == 0 ? STD_INPUT_HANDLE : stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}
}  // namespace

bool IsConsole(int stream) {
    DWORD mode;
    HANDLE handle = StandardHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

struct ConsoleKeys {
    HANDLE input;
    DWORD savedMode;
};

// Line input and echo off; processed input stays on, so Ctrl+C still ends
// the program through SIGINT.
ConsoleKeys* StartConsoleKeys() {
    HANDLE input = StandardHandle(0);
    DWORD mode;
    if (!input || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return nullptr;
    if (!SetConsoleMode(input, mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT))) return nullptr;
    auto* keys = new (std::nothrow) ConsoleKeys{input, mode};
    if (!keys) SetConsoleMode(input, mode);
    return keys;
}

// The input handle is signalled while records are pending; waiting on it
// (without a timeout) is also what makes a console that is fed from a
// terminal (wine's) take in the keys typed so far.
int ReadConsoleKey(ConsoleKeys* keys) {
    if (!keys) return kKeyNone;
    DWORD pending = 0;
    while (WaitForSingleObject(keys->input, 0) == WAIT_OBJECT_0 &&
           GetNumberOfConsoleInputEvents(keys->input, &pending) && pending > 0) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputA(keys->input, &record, 1, &got) || got == 0) return kKeyNone;
        if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
        WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        if (key == VK_LEFT) return kKeyLeft;
        if (key == VK_RIGHT) return kKeyRight;
        unsigned char c = static_cast<unsigned char>(record.Event.KeyEvent.uChar.AsciiChar);
        if (c) return c;
    }
    return kKeyNone;
}

void StopConsoleKeys(ConsoleKeys* keys) {
    if (!keys) return;
    SetConsoleMode(keys->input, keys->savedMode);
    delete keys;
}

void SetBinaryOutput() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace plat
