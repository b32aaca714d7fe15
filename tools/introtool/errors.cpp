/*
 * Turns statuses into stderr lines: Describe takes each error's text from the shared list, Report
 * prints a failure and yields its exit code, and Warn prints lines that set no status.
 */
#include "tools/introtool/errors.h"

#include <cstdio>

namespace tool {

const char* Describe(Error error) {
    switch (error) {
#define INTROTOOL_ERROR_CASE(name, code, text) \
    case Error::name: return text;
        INTROTOOL_ERRORS(INTROTOOL_ERROR_CASE)
#undef INTROTOOL_ERROR_CASE
    }
    return "unknown error";
}

int Report(const Status& status) {
    if (status.ok()) return 0;
    std::string line = "introtool: ";
    if (!status.file.empty()) line += status.file + ": ";
    line += Describe(status.error);
    if (!status.detail.empty()) line += ": " + status.detail;
    std::fprintf(stderr, "%s\n", line.c_str());
    // The exit code is the error's own number in the list, such as 10 for TooLarge.
    return int(status.error);
}

void Warn(const std::string& file, const std::string& text) {
    std::fprintf(stderr, "introtool: warning: %s%s%s\n", file.c_str(), file.empty() ? "" : ": ", text.c_str());
}

}  // namespace tool
