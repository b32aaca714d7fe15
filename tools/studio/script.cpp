// Scripted studio sessions.
#include "tools/studio/script.h"

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

#include "config/layout.h"
#include "tools/common/numbers.h"
#include "tools/common/png_writer.h"
#include "tools/introtool/edits.h"
#include "tools/studio/capture.h"

namespace studio {

using tool::Error;
using tool::Fail;
using tool::Status;

namespace {

// The command word and the rest of the line after one space.
void Split(const std::string& line, std::string* word, std::string* rest) {
    // Only the first space splits the line. "text SCROLL hi  there" gives the word text and the
    // rest "SCROLL hi  there", with the inner spaces kept. A line with no space gives an empty
    // rest.
    const size_t space = line.find(' ');
    *word = line.substr(0, space);
    *rest = space == std::string::npos ? std::string() : line.substr(space + 1);
}

// Any run of whitespace separates words, so repeated spaces give no empty arguments.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The image changes through the document first. The preview is updated only when that change is
// accepted, so a refusal leaves both as they were.
Status Edit(PreviewState* p, const std::string& label, const std::function<Status(uint8_t*)>& change) {
    Touched touched;
    if (Status s = ChangeImage(p->document, label, change, &touched); !s.ok()) return s;
    ApplyImageChange(p, touched.offset, touched.length);
    return {};
}

// where is the "name:number" prefix used for every refusal of this line.
Status RunCommand(const std::string& line, const std::string& where, PreviewState* p, bool* quit) {
    std::string word, rest;
    Split(line, &word, &rest);
    const std::vector<std::string> args = Words(rest);
    // usage refuses the line with a Usage error that shows the expected form.
    auto usage = [&](const char* form) { return Fail(Error::Usage, where, std::string("usage: ") + form); };
    if (word == "set") {
        if (args.size() != 1) return usage("set MARKER.FIELD=VALUE");
        // The whole line becomes the edit's label, and the document's opened path is passed on
        // with the assignment.
        return Edit(p, line, [&](uint8_t* image) { return tool::ApplyAssignment(args[0], image, p->document->opened); });
    }
    if (word == "toggle") {
        if (args.size() != 1) return usage("toggle MARKER");
        const int index = cfg::FindBlock(args[0]);
        if (index < 0) return Fail(Error::UnknownBlock, where, args[0]);
        // A slot block has no on-flag, so it is refused before any edit is made.
        if (cfg::kBlocks[index].kind != cfg::BlockKind::Params)
            return Fail(Error::UnknownBlock, where, args[0] + " is a slot; it has no on-flag");
        // The flag is read from the image being edited and its opposite is written back, so two
        // toggles restore the block.
        return Edit(p, line, [&](uint8_t* image) {
            cfg::SwitchBlock(image, cfg::kBlocks[index], !cfg::BlockOn(image, cfg::kBlocks[index]));
            return Status{};
        });
    }
    if (word == "import") {
        if (args.size() != 2) return usage("import SLOT FILE");
        return Edit(p, line, [&](uint8_t* image) {
            return tool::ImportIntoImage(image, args[0], args[1], p->document->opened);
        });
    }
    if (word == "text") {
        std::string slot, text;
        // The text is everything after the slot word, kept verbatim with its spaces. A line
        // holding only the slot gives empty text.
        Split(rest, &slot, &text);
        const int index = cfg::FindBlock(slot);
        if (index < 0) return Fail(Error::UnknownBlock, where, slot);
        if (cfg::kBlocks[index].kind != cfg::BlockKind::Text) return Fail(Error::UnknownBlock, where, slot + " is not a text slot");
        // The label names the slot rather than holding the whole text.
        return Edit(p, "text " + slot, [&](uint8_t* image) {
            return tool::PutSlot(image, index, std::vector<uint8_t>(text.begin(), text.end()), where);
        });
    }
    if (word == "undo" || word == "redo") {
        Touched touched;
        // When there is nothing to undo or redo, the command is refused and the preview is left
        // untouched.
        if (!(word == "undo" ? Undo(p->document, &touched) : Redo(p->document, &touched)))
            return Fail(Error::Usage, where, "nothing to " + word);
        ApplyImageChange(p, touched.offset, touched.length);
        return {};
    }
    if (word == "restart") {
        RestartPreview(p);
        return {};
    }
    if (word == "seed") {
        int32_t seed = 0;
        // A value that does not parse, or is negative, is refused; 0 is accepted.
        if (args.size() != 1 || !tool::ParseInt32(args[0], &seed) || seed < 0) return usage("seed N (0 or more)");
        p->seed = uint32_t(seed);
        RestartPreview(p);
        return {};
    }
    if (word == "advance") {
        int32_t frames = 0;
        if (args.size() != 1 || !tool::ParseInt32(args[0], &frames) || frames < 0) return usage("advance N (0 or more)");
        // force draws every frame regardless of pause or pacing, so N calls always give N frames.
        for (int32_t i = 0; i < frames; ++i) AdvancePreview(p, true);
        return {};
    }
    if (word == "screenshot") {
        if (args.size() != 1) return usage("screenshot FILE.png");
        std::vector<uint8_t> rgb;
        ReadPreviewFrame(*p, &rgb);
        std::string error;
        std::vector<uint8_t> png;
        // An encoding failure is reported against the output file's name.
        if (!tool::EncodePng(800, 600, rgb, &png, &error)) return Fail(Error::CannotWrite, args[0], error);
        return tool::WriteOutput(args[0], png);
    }
    if (word == "save") {
        if (args.empty() || args.size() > 2) return usage("save FILE [BASE]");
        // Without BASE, an empty string is passed.
        return SaveExecutable(p->document, args[0], args.size() == 2 ? args[1] : std::string());
    }
    if (word == "export") {
        if (args.size() != 1) return usage("export FOLDER");
        return ExportFolder(p->document, args[0]);
    }
    if (word == "web") {
        if (args.size() != 1) return usage("web FOLDER");
        return tool::WriteWebPageOfImage(p->document->image(), args[0], tool::DefaultWebFolder());
    }
    if (word == "extract") {
        if (args.size() != 2) return usage("extract SLOT FILE");
        return tool::ExtractFromImage(p->document->image(), args[0], args[1], p->document->opened);
    }
    if (word == "capture") {
        double seconds = 0;
        // SECONDS is parsed as a decimal, so fractions such as 2.5 are accepted.
        if (args.size() != 2 || !tool::ParseDecimal(args[1], &seconds)) return usage("capture OUT SECONDS");
        CaptureJob job;
        if (Status s = StartCapture(*p->document, args[0], seconds, p->seed, &job); !s.ok()) return s;
        while (PollCapture(&job)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const Status status = FinishCapture(&job);
        // Warnings go to standard error even when the capture succeeds.
        for (const std::string& warning : CaptureWarnings(job)) std::fprintf(stderr, "studio: warning: %s\n", warning.c_str());
        return status;
    }
    if (word == "quit") {
        *quit = true;
        return {};
    }
    return Fail(Error::Usage, where, "unknown command '" + word + "'");
}

}  // namespace

int RunScript(std::FILE* in, const std::string& name, PreviewState* preview) {
    int exitCode = 0;
    int number = 0;
    std::string line;
    // Characters build a line until a newline or EOF. At EOF, a final line with no newline still
    // runs once; EOF with an empty line ends the loop.
    for (int c; (c = std::fgetc(in)) != EOF || !line.empty();) {
        if (c != EOF && c != '\n') {
            line += char(c);
            continue;
        }
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::string command = line;
        line.clear();
        if (command.empty() || command[0] == '#') {
            // A blank or comment line at EOF ends the script without counting as a refusal.
            if (c == EOF) break;
            continue;
        }
        bool quit = false;
        const Status status = RunCommand(command, name + ":" + std::to_string(number), preview, &quit);
        if (status.ok()) {
            std::printf("ok: %s\n", command.c_str());
        } else {
            const int code = tool::Report(status);
            // Only the first refusal's code is kept. Later commands still run, and their failures
            // are reported without changing the exit code.
            if (exitCode == 0) exitCode = code;
        }
        std::fflush(stdout);
        // The script ends after quit or after the last line, even if that line was refused.
        if (quit || c == EOF) break;
    }
    return exitCode;
}

}  // namespace studio
