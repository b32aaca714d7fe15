// The studio's document and its undoable edits.
#include "tools/studio/document.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "config/layout.h"
#include "tools/common/files.h"
#include "tools/configtext/configtext.h"
#include "tools/introtool/edits.h"

namespace studio {

using tool::Status;

namespace {

// Writes an edit's bytes (before or after) into the image at their offset.
void Put(Document* document, size_t offset, const std::vector<uint8_t>& bytes) {
    std::memcpy(document->image() + offset, bytes.data(), bytes.size());
}

// Moves the newest edit of `from` onto `to`, its `before` bytes (undo) or
// its `after` bytes (redo) back in the image.
bool Replay(Document* document, std::vector<Edit>* from, std::vector<Edit>* to, bool undo, Touched* touched) {
    if (from->empty()) return false;
    Edit edit = std::move(from->back());
    from->pop_back();
    const std::vector<uint8_t>& bytes = undo ? edit.before : edit.after;
    Put(document, edit.offset, bytes);
    *touched = {edit.offset, bytes.size()};
    to->push_back(std::move(edit));
    ++document->revision;
    return true;
}

}  // namespace

Status OpenDocument(const std::string& path, const std::string& base, Document* document) {
    Document opened;
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        std::vector<uint8_t> image;
        if (Status s = tool::ImageFromFolder(path, &image); !s.ok()) return s;
        if (Status s = tool::LoadIntro(base, &opened.intro); !s.ok()) return s;
        std::memcpy(opened.image(), image.data(), image.size());
        opened.fromFolder = true;
    } else if (Status s = tool::LoadIntro(path, &opened.intro); !s.ok()) {
        return s;
    }
    opened.opened = path;
    *document = std::move(opened);
    return {};
}

Status ChangeImage(Document* document, const std::string& label, const std::function<Status(uint8_t* image)>& change,
                   Touched* touched, bool continuing) {
    *touched = {};
    std::vector<uint8_t> copy(document->image(), document->image() + cfg::kImageBytes);
    if (Status s = change(copy.data()); !s.ok()) return s;
    const uint8_t* now = document->image();
    size_t first = 0, last = cfg::kImageBytes;
    while (first < last && copy[first] == now[first]) ++first;
    while (last > first && copy[last - 1] == now[last - 1]) --last;
    if (first == last) return {};
    *touched = {first, last - first};
    if (continuing && !document->undo.empty() && document->redo.empty() && document->undo.back().label == label) {
        // One edit over both ranges: what was there before the last edit,
        // and what is there now.
        Edit& merged = document->undo.back();
        const size_t from = std::min(first, merged.offset);
        const size_t to = std::max(last, merged.offset + merged.before.size());
        std::vector<uint8_t> before(now + from, now + to);
        std::copy(merged.before.begin(), merged.before.end(), before.begin() + long(merged.offset - from));
        merged = {label, from, std::move(before), std::vector<uint8_t>(copy.begin() + long(from), copy.begin() + long(to))};
        Put(document, from, merged.after);
        ++document->revision;
        return {};
    }
    Edit edit{label, first, std::vector<uint8_t>(now + first, now + last),
              std::vector<uint8_t>(copy.begin() + long(first), copy.begin() + long(last))};
    Put(document, first, edit.after);
    document->undo.push_back(std::move(edit));
    document->redo.clear();
    ++document->revision;
    return {};
}

bool Undo(Document* document, Touched* touched) {
    return Replay(document, &document->undo, &document->redo, true, touched);
}

bool Redo(Document* document, Touched* touched) {
    return Replay(document, &document->redo, &document->undo, false, touched);
}

Status SaveExecutable(Document* document, const std::string& out, const std::string& base) {
    if (base.empty()) {
        if (Status s = tool::WriteOutput(out, document->intro.bytes, document->intro.path); !s.ok()) return s;
    } else {
        tool::IntroFile other;
        if (Status s = tool::LoadIntro(base, &other); !s.ok()) return s;
        std::memcpy(other.image(), document->image(), cfg::kImageBytes);
        if (Status s = tool::WriteOutput(out, other.bytes, base); !s.ok()) return s;
    }
    document->savedRevision = document->revision;
    return {};
}

Status ExportFolder(Document* document, const std::string& folder) {
    if (Status s = cfgtext::ExportImage(document->image(), folder); !s.ok()) return s;
    document->savedRevision = document->revision;
    return {};
}

}  // namespace studio
