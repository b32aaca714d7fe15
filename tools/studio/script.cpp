// Scripted studio sessions.
#include "tools/studio/script.h"

#include <sstream>
#include <vector>

#include "tools/common/numbers.h"

namespace studio {

using tool::Error;
using tool::Fail;
using tool::Status;

namespace {

// The command word and the rest of the line after one space.
void Split(const std::string& line, std::string* word, std::string* rest) {
    const size_t space = line.find(' ');
    *word = line.substr(0, space);
    *rest = space == std::string::npos ? std::string() : line.substr(space + 1);
}

// One command being run: its arguments, the rest of its line after the
// word, and where it stands ("FILE:LINE") for messages.
struct Call {
    Session* session;
    const std::vector<std::string>& args;
    const std::string& rest;
    const std::string& where;
    bool* quit;
};

// A block by marker, or the unknown-block refusal.
Status FindBlockId(const Call& c, const std::string& marker, cfg::BlockId* id) {
    const int index = cfg::FindBlock(marker);
    if (index < 0) return Fail(Error::UnknownBlock, c.where, marker);
    *id = cfg::BlockId(index);
    return {};
}

// A whole number of 0 or more.
bool Count(const std::string& text, int32_t* n) { return tool::ParseInt32(text, n) && *n >= 0; }

Status DoSet(const Call& c) { return SetFieldFromText(c.session, c.args[0], c.session->document.opened); }

Status DoToggle(const Call& c) {
    cfg::BlockId id;
    if (Status s = FindBlockId(c, c.args[0], &id); !s.ok()) return s;
    return ToggleBlock(c.session, id);
}

Status DoImport(const Call& c) { return ImportSlot(c.session, c.args[0], c.args[1]); }

Status DoText(const Call& c) {
    std::string slot, text;
    Split(c.rest, &slot, &text);
    cfg::BlockId id;
    if (Status s = FindBlockId(c, slot, &id); !s.ok()) return s;
    return SetText(c.session, id, text, c.where);
}

Status DoUndo(const Call& c) { return UndoEdit(c.session); }
Status DoRedo(const Call& c) { return RedoEdit(c.session); }
Status DoRestart(const Call& c) { return Restart(c.session); }

Status DoSeed(const Call& c) {
    int32_t seed = 0;
    if (!Count(c.args[0], &seed)) return Fail(Error::Usage, c.where, "usage: seed N (0 or more)");
    return SetSeed(c.session, uint32_t(seed));
}

Status DoAdvance(const Call& c) {
    int32_t frames = 0;
    if (!Count(c.args[0], &frames)) return Fail(Error::Usage, c.where, "usage: advance N (0 or more)");
    return Advance(c.session, frames);
}

Status DoScreenshot(const Call& c) { return Screenshot(c.session, c.args[0]); }

Status DoSave(const Call& c) { return SaveIntro(c.session, c.args[0], c.args.size() == 2 ? c.args[1] : std::string()); }

Status DoExport(const Call& c) { return ExportIntro(c.session, c.args[0]); }
Status DoWeb(const Call& c) { return SaveWebPage(c.session, c.args[0]); }
Status DoExtract(const Call& c) { return ExtractSlot(c.session, c.args[0], c.args[1]); }

Status DoCapture(const Call& c) {
    double seconds = 0;
    if (!tool::ParseDecimal(c.args[1], &seconds)) return Fail(Error::Usage, c.where, "usage: capture OUT SECONDS");
    std::vector<std::string> warnings;
    const Status status = Capture(c.session, c.args[0], seconds, &warnings);
    for (const std::string& warning : warnings) std::fprintf(stderr, "studio: warning: %s\n", warning.c_str());
    return status;
}

Status DoQuit(const Call& c) {
    *c.quit = true;
    return {};
}

// The commands: the word, its usage, how many words of arguments it takes
// (text takes the rest of its line, however many words), and its handler.
struct Command {
    const char* word;
    const char* usage;
    int fewest = 0, most = 0;
    Status (*run)(const Call& call);
};
constexpr int kRestOfLine = 1 << 30;
constexpr Command kCommands[] = {
    {.word = "set", .usage = "set MARKER.FIELD=VALUE", .fewest = 1, .most = 1, .run = DoSet},
    {.word = "toggle", .usage = "toggle MARKER", .fewest = 1, .most = 1, .run = DoToggle},
    {.word = "import", .usage = "import SLOT FILE", .fewest = 2, .most = 2, .run = DoImport},
    {.word = "text", .usage = "text SLOT TEXT", .fewest = 0, .most = kRestOfLine, .run = DoText},
    {.word = "undo", .usage = "undo", .fewest = 0, .most = kRestOfLine, .run = DoUndo},
    {.word = "redo", .usage = "redo", .fewest = 0, .most = kRestOfLine, .run = DoRedo},
    {.word = "restart", .usage = "restart", .fewest = 0, .most = kRestOfLine, .run = DoRestart},
    {.word = "seed", .usage = "seed N (0 or more)", .fewest = 1, .most = 1, .run = DoSeed},
    {.word = "advance", .usage = "advance N (0 or more)", .fewest = 1, .most = 1, .run = DoAdvance},
    {.word = "screenshot", .usage = "screenshot FILE.png", .fewest = 1, .most = 1, .run = DoScreenshot},
    {.word = "save", .usage = "save FILE [BASE]", .fewest = 1, .most = 2, .run = DoSave},
    {.word = "export", .usage = "export FOLDER", .fewest = 1, .most = 1, .run = DoExport},
    {.word = "web", .usage = "web FOLDER", .fewest = 1, .most = 1, .run = DoWeb},
    {.word = "extract", .usage = "extract SLOT FILE", .fewest = 2, .most = 2, .run = DoExtract},
    {.word = "capture", .usage = "capture OUT SECONDS", .fewest = 2, .most = 2, .run = DoCapture},
    {.word = "quit", .usage = "quit", .fewest = 0, .most = kRestOfLine, .run = DoQuit},
};

Status RunCommand(const std::string& line, const std::string& where, Session* session, bool* quit) {
    std::string word, rest;
    Split(line, &word, &rest);
    std::vector<std::string> args;
    std::istringstream words(rest);
    for (std::string w; words >> w;) args.push_back(w);
    for (const Command& command : kCommands) {
        if (word != command.word) continue;
        if (int(args.size()) < command.fewest || int(args.size()) > command.most)
            return Fail(Error::Usage, where, std::string("usage: ") + command.usage);
        Status status = command.run({session, args, rest, where, quit});
        if (!status.ok() && status.file.empty()) status.file = where;
        return status;
    }
    return Fail(Error::Usage, where, "unknown command '" + word + "'");
}

}  // namespace

int RunScript(std::FILE* in, const std::string& name, Session* session) {
    int exitCode = 0;
    int number = 0;
    std::string line;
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
            if (c == EOF) break;
            continue;
        }
        bool quit = false;
        const Status status = RunCommand(command, name + ":" + std::to_string(number), session, &quit);
        if (status.ok()) {
            std::printf("ok: %s\n", command.c_str());
        } else {
            const int code = tool::Report(status);
            if (exitCode == 0) exitCode = code;
        }
        std::fflush(stdout);
        if (quit || c == EOF) break;
    }
    return exitCode;
}

}  // namespace studio
