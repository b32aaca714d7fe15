/*
 * Turns a Status into text and an exit code. Describe takes each error's text from the shared
 * list, Message joins file, description and detail, and Report prints that after the program name.
 * Warn writes to stderr and, when a sink has been set, also to that sink.
 */
#include "tools/common/errors.h"

#include <cstdio>

namespace tool {

namespace {

const char* gProgram = "introtool";   // set once by main

}  // namespace

const char* Describe(Error error) {
    switch (error) {
#define TOOL_ERROR_CASE(name, code, text) \
    case Error::name: return text;
        TOOL_ERRORS(TOOL_ERROR_CASE)
#undef TOOL_ERROR_CASE
    }
    // Reached only for a value outside the list, such as Error(99).
    return "unknown error";
}

void SetProgramName(const char* name) { gProgram = name; }

std::string Message(const Status& status) {
    std::string line;
    // An empty file or detail drops its part: {TooLarge, "a.bin", ""} gives "a.bin: does not fit
    // its slot".
    if (!status.file.empty()) line += status.file + ": ";
    line += Describe(status.error);
    if (!status.detail.empty()) line += ": " + status.detail;
    return line;
}

int Report(const Status& status) {
    if (status.ok()) return 0;
    std::fprintf(stderr, "%s: %s\n", gProgram, Message(status).c_str());
    // The exit code is the number given in the list, so TooLarge exits with 10.
    return int(status.error);
}

namespace {
void (*gWarningSink)(const std::string& line, void* user) = nullptr;   // main thread
void* gWarningUser = nullptr;
}  // namespace

void Warn(const std::string& file, const std::string& text) {
    std::fprintf(stderr, "%s: warning: %s%s%s\n", gProgram, file.c_str(), file.empty() ? "" : ": ", text.c_str());
    // The sink gets the line without the program name and the "warning:" prefix.
    if (gWarningSink) gWarningSink(file + (file.empty() ? "" : ": ") + text, gWarningUser);
}

void SetWarningSink(void (*sink)(const std::string& line, void* user), void* user) {
    gWarningSink = sink;
    gWarningUser = user;
}

}  // namespace tool
