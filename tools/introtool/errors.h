// introtool's failures: one list that gives each its exit code and its
// one-line description. Messages name the file and the problem:
//   introtool: FILE: <description>: <detail>
#pragma once

#include <string>

namespace tool {

#define INTROTOOL_ERRORS(X)                                                    \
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
    X(RenderFailed, 15, "rendering failed")

enum class Error : int {
#define INTROTOOL_ERROR_ENUM(name, code, text) name = code,
    INTROTOOL_ERRORS(INTROTOOL_ERROR_ENUM)
#undef INTROTOOL_ERROR_ENUM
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

// Prints the one-line message to stderr and returns the exit code.
int Report(const Status& status);
// A warning line on stderr: "introtool: warning: FILE: text".
void Warn(const std::string& file, const std::string& text);

}  // namespace tool
