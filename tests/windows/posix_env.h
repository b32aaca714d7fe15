// setenv and unsetenv over the Windows C runtime, for shared test sources
// that set environment variables (only in tests that the Windows build
// leaves out, but the sources must compile).
#pragma once

#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value);
}

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
