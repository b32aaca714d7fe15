// The console of a command-line tool on a POSIX terminal: termios for raw
// keys, poll to read without waiting, ANSI arrow sequences.
#include "platform/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <new>

namespace plat {

bool IsConsole(int stream) { return isatty(stream) == 1; }

struct ConsoleKeys {
    termios saved;
};

ConsoleKeys* StartConsoleKeys() {
    termios saved{};
    if (!isatty(0) || tcgetattr(0, &saved) != 0) return nullptr;
    termios raw = saved;
    raw.c_lflag &= tcflag_t(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSANOW, &raw) != 0) return nullptr;
    auto* keys = new (std::nothrow) ConsoleKeys{saved};
    if (!keys) tcsetattr(0, TCSANOW, &saved);
    return keys;
}

// One read takes what is pending; an arrow key arrives as ESC [ C or ESC [ D.
int ReadConsoleKey(ConsoleKeys* keys) {
    if (!keys) return kKeyNone;
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return kKeyNone;
    char c[8];
    ssize_t n = read(0, c, sizeof c);
    if (n <= 0) return kKeyNone;
    if (n >= 3 && c[0] == 27 && c[1] == '[') return c[2] == 'C' ? kKeyRight : c[2] == 'D' ? kKeyLeft : kKeyNone;
    return static_cast<unsigned char>(c[0]);
}

void StopConsoleKeys(ConsoleKeys* keys) {
    if (!keys) return;
    tcsetattr(0, TCSANOW, &keys->saved);
    delete keys;
}

void SetBinaryOutput() {}

}  // namespace plat
