// Captures of the intro being edited, made by `introtool render` in a child
// process: the driver's state belongs to the process, and the preview holds
// it. The document's image goes into a copy of its executable in a private
// folder made exclusively in the output's folder; introtool (the one built
// beside the studio) renders that copy with --progress, and its standard
// error, read without waiting, gives the progress and its one-line error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/program.h"
#include "tools/common/files.h"
#include "tools/studio/document.h"

namespace studio {

// One capture in progress. Main thread only.
struct CaptureJob {
    plat::WatchedProgram* program = nullptr;   // null: none running
    tool::OutputFolder scratch;   // the private folder holding the intro's copy
    std::string out;              // an .mp4 file or a folder, as introtool render takes it
    std::string errors;           // the child's standard error so far
    int framesDone = 0, framesTotal = 0;   // from its progress bar; total 0 until the first report
    bool cancelled = false;
};

// Starts capturing `seconds` of the document's intro from `seed` to `out`.
tool::Status StartCapture(const Document& document, const std::string& out, double seconds, uint32_t seed,
                          CaptureJob* job);
// Reads the child's progress without waiting; true while it runs.
bool PollCapture(CaptureJob* job);
// Asks the child to stop; introtool removes its partial output.
void CancelCapture(CaptureJob* job);
// Waits for the child, removes the private folder and returns introtool's
// result: its own failure (code and one-line message) when it failed.
tool::Status FinishCapture(CaptureJob* job);
// introtool's warnings in the capture so far (such as PNG frames written in
// place of an MP4 when ffmpeg is missing), without its prefix.
std::vector<std::string> CaptureWarnings(const CaptureJob& job);

}  // namespace studio
