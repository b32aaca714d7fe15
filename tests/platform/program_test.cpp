// Watched programs: a child's standard error read without waiting, its exit
// code, and a stop request. Real children (/bin/sh), Linux only.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/program.h"

namespace {

// Polls the program until it ends and its pipe is drained; its exit code.
int WaitWatching(plat::WatchedProgram* program, std::string* errors) {
    int code = 0;
    for (;;) {
        const bool open = plat::ReadProgramErrors(program, errors);
        if (plat::ProgramEnded(program, &code) && !open) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(plat::FinishWatchedProgram(program), code);
    return code;
}

TEST(WatchedProgram, ErrorsAndExitCodeArriveWithoutBlocking) {
    // The child writes half a line, waits, then the rest: the reads between
    // return at once with what there is.
    plat::WatchedProgram* program = plat::StartWatchedProgram(
        {"/bin/sh", "-c", "printf 'half' >&2; sleep 0.3; printf ' line\\n' >&2; read x; exit 7"});
    ASSERT_NE(program, nullptr);
    std::string errors;
    int code = 0;
    EXPECT_TRUE(plat::ReadProgramErrors(program, &errors));
    EXPECT_FALSE(plat::ProgramEnded(program, &code));
    EXPECT_EQ(WaitWatching(program, &errors), 7) << "standard input is empty, so read ends at once";
    EXPECT_EQ(errors, "half line\n");
}

TEST(WatchedProgram, StopEndsALongRunAndAMissingProgramDoesNotStart) {
    plat::WatchedProgram* program = plat::StartWatchedProgram({"/bin/sleep", "30"});
    ASSERT_NE(program, nullptr);
    plat::StopProgram(program);
    std::string errors;
    EXPECT_EQ(WaitWatching(program, &errors), -1);
    EXPECT_EQ(plat::StartWatchedProgram({"/nonexistent/program"}), nullptr);
    EXPECT_EQ(plat::StartWatchedProgram({"sh"}), nullptr) << "not looked up on the PATH";
}

}  // namespace
