// Captures through a child introtool.
#include "tools/studio/capture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "tools/introtool/intro_file.h"

namespace studio {

using tool::Error;
using tool::Fail;
using tool::Status;

namespace {

// The lines of the child's standard error; the progress bar rewrites its
// line with carriage returns, so those end lines too.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        // Both '\n' and '\r' end a line, and empty pieces are dropped, so "a\r\nb\r" gives {"a",
        // "b"}; a last piece with no line end is still kept below.
        if (c == '\n' || c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// introtool's failure from its exit code and its last line
// "introtool: [FILE: ]DESCRIPTION[: DETAIL]", taken apart again so that the
// studio reports the same line under its own name.
Status ChildFailure(int code, const std::string& errors, const std::string& out) {
    // Only codes 1 through Interrupted map to an Error; anything else becomes RenderFailed on
    // `out`, and a negative code is reported as no exit code at all.
    if (code <= 0 || code > int(Error::Interrupted))
        return Fail(Error::RenderFailed, out,
                    code < 0 ? "introtool ended without an exit code" : "introtool ended with code " + std::to_string(code));
    const Error error = Error(code);
    const std::string prefix = "introtool: ", description = tool::Describe(error);
    // Goes through the lines from first to last and returns the first one that parses; lines
    // without the prefix and warning lines are skipped.
    for (const std::string& line : Lines(errors)) {
        if (line.rfind(prefix, 0) != 0 || line.rfind(prefix + "warning: ", 0) == 0) continue;
        const std::string message = line.substr(prefix.size());
        // at is 0 when the message starts with the description (no FILE part), else the position
        // of ": DESCRIPTION". With description "cannot write" and message "intro: cannot write:
        // disk full", at is 5, the file is "intro", rest is 5 + 2 + 12 = 19, and the detail is
        // "disk full" from 21.
        size_t at = message.rfind(description, 0) == 0 ? 0 : message.find(": " + description);
        if (at == std::string::npos) continue;
        Status status{error, at == 0 ? std::string() : message.substr(0, at), {}};
        const size_t rest = (at == 0 ? 0 : at + 2) + description.size();
        if (message.size() > rest + 2) status.detail = message.substr(rest + 2);
        return status;
    }
    // No line matched: the exit code's error is kept, with a generic detail.
    return Fail(error, out, "introtool gave no message");
}

}  // namespace

Status StartCapture(const Document& document, const std::string& out, double seconds, uint32_t seed, CaptureJob* job) {
    // A non-null program marks a running job, so only one capture runs at a time.
    if (job->program) return Fail(Error::Usage, out, "a capture is already running");
    const std::string introtool = (std::filesystem::path(tool::DefaultIntroPath()).parent_path() / "introtool").string();
    std::error_code code;
    if (!std::filesystem::is_regular_file(introtool, code))
        return Fail(Error::RenderFailed, introtool, "introtool is not beside the studio");
    // The private folder: "studio-capture.partial-XXXXXX" in the output's folder.
    std::string trimmed = out;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // Trailing slashes are trimmed so that "out/frames/" yields the parent "out" rather than
    // "out/frames". A bare file name has an empty parent, which becomes ".". The size > 1 test
    // keeps "/" itself.
    const std::filesystem::path parent = std::filesystem::path(trimmed).parent_path();
    if (Status s = tool::BeginOutputFolder((parent.empty() ? "." : parent.string()) + "/studio-capture", &job->scratch); !s.ok())
        return Fail(Error::CannotWrite, out, s.detail);
    // The child renders a copy holding the document's current bytes, edits included. Each later
    // failure removes the private folder before returning.
    const std::string copy = job->scratch.temporary + "/intro";
    if (Status s = tool::WriteOutput(copy, document.intro.bytes, document.intro.path); !s.ok()) {
        tool::AbandonOutputFolder(&job->scratch);
        return s;
    }
    char secondsText[32];
    // Three decimals: 10 seconds is passed as "10.000".
    std::snprintf(secondsText, sizeof secondsText, "%.3f", seconds);
    job->program = plat::StartWatchedProgram({introtool, "render", copy, "-o", out, "--seconds", secondsText, "--seed",
                                              std::to_string(seed), "--progress"});
    if (!job->program) {
        tool::AbandonOutputFolder(&job->scratch);
        return Fail(Error::RenderFailed, introtool, "cannot start it");
    }
    // The job's fields are reset only once the child has started.
    job->out = out;
    job->errors.clear();
    job->framesDone = job->framesTotal = 0;
    job->cancelled = false;
    return {};
}

bool PollCapture(CaptureJob* job) {
    if (!job->program) return false;
    // New standard error is appended to job->errors, and the result is kept as whether the stream
    // is still open.
    const bool open = plat::ReadProgramErrors(job->program, &job->errors);
    // The progress bar's last report: "[###...] DONE/TOTAL frames".
    const std::vector<std::string> lines = Lines(job->errors);
    // Searches from the newest line back for the first report that parses. For example, "[####
    // ] 120/600 frames" sets 120 of 600. When no line parses, the counts stay as they were.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        int done = 0, total = 0;
        const size_t bar = line->find("] ");
        if (bar != std::string::npos && std::sscanf(line->c_str() + bar + 2, "%d/%d frames", &done, &total) == 2) {
            job->framesDone = done;
            job->framesTotal = total;
            break;
        }
    }
    // Past 64 KiB only the last 4096 bytes are kept. The cut may fall mid-line, and warnings
    // earlier than that are lost to CaptureWarnings.
    if (job->errors.size() > 65536) job->errors.erase(0, job->errors.size() - 4096);   // keep what the bar and the error need
    int code = 0;
    // Still running while the stream is open or the process has not ended. The exit code is not
    // used here; FinishCapture takes it from FinishWatchedProgram.
    return open || !plat::ProgramEnded(job->program, &code);
}

void CancelCapture(CaptureJob* job) {
    if (!job->program) return;
    // Set before stopping, so the menu reports a cancel rather than introtool's failure once the
    // child ends.
    job->cancelled = true;
    plat::StopProgram(job->program);
}

Status FinishCapture(CaptureJob* job) {
    if (!job->program) return Fail(Error::Usage, job->out, "no capture is running");
    // Reads while waiting, so that a child blocked on a full pipe goes on;
    // then what it wrote last.
    for (int ignored = 0; !plat::ProgramEnded(job->program, &ignored);) {
        plat::ReadProgramErrors(job->program, &job->errors);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A last read after the end picks up whatever the child wrote just before exiting.
    plat::ReadProgramErrors(job->program, &job->errors);
    const int code = plat::FinishWatchedProgram(job->program);
    job->program = nullptr;
    // The private folder is removed whatever the result. job->errors is kept for CaptureWarnings.
    tool::AbandonOutputFolder(&job->scratch);
    if (code == 0) return {};
    return ChildFailure(code, job->errors, job->out);
}

std::vector<std::string> CaptureWarnings(const CaptureJob& job) {
    const std::string prefix = "introtool: warning: ";
    std::vector<std::string> warnings;
    // Warnings come in the order written, taken from the text kept in job->errors.
    for (const std::string& line : Lines(job.errors))
        if (line.rfind(prefix, 0) == 0) warnings.push_back(line.substr(prefix.size()));
    return warnings;
}

}  // namespace studio
