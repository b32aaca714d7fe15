// The tools' failures (configbuild and introtool, and the configuration text
// library under both): one list that gives each its exit code and its
// one-line description. The same fault gives the same code in every tool.
// Messages name the file and the problem:
//   PROGRAM: FILE: <description>: <detail>
#pragma once

#include <string>

namespace tool {

#define TOOL_ERRORS(X)                                                         \
    X(Ok, 0, "")                                                               \
    X(Usage, 2, "wrong usage")                                                 \
    X(Unreadable, 3, "cannot read")                                            \
    X(NoImage, 4, "no configuration image found")                              \
    X(BrokenChain, 5, "broken marker chain")                                   \
    X(AmbiguousImage, 6, "more than one configuration image")                  \
    X(UnknownBlock, 7, "unknown block")                                        \
    X(UnknownField, 8, "unknown field")                                        \
    X(WrongType, 9, "value of the wrong type")                                 \
    X(TooLarge, 10, "does not fit its slot")                                   \
    X(BadContent, 11, "not accepted for its slot")                             \
    X(CannotWrite, 12, "cannot write")                                         \
    X(BadFolder, 13, "not a valid intro folder")                               \
    X(NoAudioDevice, 14, "no audio device")                                    \
    X(RenderFailed, 15, "rendering failed")                                    \
    X(NotAFile, 16, "not a regular file")                                      \
    X(BadSyntax, 17, "not valid TOML")                                         \
    X(Interrupted, 18, "interrupted")

enum class Error : int {
#define TOOL_ERROR_ENUM(name, code, text) name = code,
    TOOL_ERRORS(TOOL_ERROR_ENUM)
#undef TOOL_ERROR_ENUM
};

const char* Describe(Error error);

// A result: Ok, or an error with the file it concerns and a detail.
struct Status {
    Error error = Error::Ok;
    std::string file;
    std::string detail;
    bool ok() const { return error == Error::Ok; }
};

inline Status Fail(Error error, std::string file, std::string detail = {}) {
    return Status{error, std::move(file), std::move(detail)};
}

// The name of the running tool in messages ("introtool", "configbuild").
void SetProgramName(const char* name);
// The one-line message of a failure, without the program name.
std::string Message(const Status& status);
// Prints the one-line message to stderr and returns the exit code.
int Report(const Status& status);
// A warning line on stderr: "PROGRAM: warning: FILE: text".
void Warn(const std::string& file, const std::string& text);
// Also hands every warning ("FILE: text") to `sink`, for a program that shows
// them itself (the studio); null: stderr only.
void SetWarningSink(void (*sink)(const std::string& line, void* user), void* user);

}  // namespace tool
