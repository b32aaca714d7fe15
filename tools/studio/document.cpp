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
    // No bounds check is made here; Replay passes only offsets and sizes recorded by ChangeImage.
    std::memcpy(document->image() + offset, bytes.data(), bytes.size());
}

// Moves the newest edit of `from` onto `to`, its `before` bytes (undo) or
// its `after` bytes (redo) back in the image.
bool Replay(Document* document, std::vector<Edit>* from, std::vector<Edit>* to, bool undo, Touched* touched) {
    if (from->empty()) return false;
    Edit edit = std::move(from->back());
    from->pop_back();
    const std::vector<uint8_t>& bytes = undo ? edit.before : edit.after;
    touched->offset = edit.offset;
    touched->length = bytes.size();
    // Saves what the image holds now, before Put overwrites it, so the caller learns what the undo
    // or redo replaced.
    touched->before.assign(document->image() + edit.offset, document->image() + edit.offset + bytes.size());
    Put(document, edit.offset, bytes);
    to->push_back(std::move(edit));
    // Both undo and redo raise revision, so undoing back to saved content still leaves Dirty true.
    ++document->revision;
    return true;
}

}  // namespace

Status OpenDocument(const std::string& path, const std::string& base, Document* document) {
    // The intro is built in a local and moved into `document` only on success, so a failed open
    // leaves the current document as it was.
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

Status ChangeImage(Document* document, const std::string& label, size_t offset, size_t length,
                   const std::function<Status(uint8_t*)>& change, Touched* touched, bool continuing) {
    *touched = {};
    uint8_t* const image = document->image();
    const std::vector<uint8_t> was(image + offset, image + offset + length);
    if (Status s = change(image); !s.ok()) {
        // Restores only [offset, offset + length), the range that was snapshotted.
        std::memcpy(image + offset, was.data(), length);
        return s;
    }
    // Trims unchanged bytes at both ends. For example, with offset 100, length 8 and only bytes 2
    // to 4 changed, first is 2 and last is 5, so touched gets offset 102 and length 3.
    size_t first = 0, last = length;
    while (first < last && was[first] == image[offset + first]) ++first;
    while (last > first && was[last - 1] == image[offset + last - 1]) --last;
    // Nothing changed: no edit is added, revision is not raised, and the redo stack is kept.
    if (first == last) return {};
    first += offset;
    last += offset;
    touched->offset = first;
    touched->length = last - first;
    touched->before.assign(was.begin() + long(first - offset), was.begin() + long(last - offset));
    ++document->revision;
    if (continuing && !document->undo.empty() && document->redo.empty() && document->undo.back().label == label) {
        // One edit over both ranges: what was there before the last edit,
        // and what is there now.
        Edit& merged = document->undo.back();
        // The merged edit covers the union of both ranges. Its before starts as the current image,
        // then takes the bytes before this change, then the older edit's before on top, so the
        // oldest values win where the two overlap. Bytes in the gap between the ranges were
        // touched by neither edit.
        const size_t from = std::min(first, merged.offset);
        const size_t to = std::max(last, merged.offset + merged.before.size());
        std::vector<uint8_t> before(image + from, image + to);
        std::copy(touched->before.begin(), touched->before.end(), before.begin() + long(first - from));
        std::copy(merged.before.begin(), merged.before.end(), before.begin() + long(merged.offset - from));
        merged = {label, from, std::move(before), std::vector<uint8_t>(image + from, image + to)};
        return {};
    }
    // A new edit clears the redo stack. A merge never needs to, since it requires redo to be
    // empty.
    document->undo.push_back({label, first, touched->before, std::vector<uint8_t>(image + first, image + last)});
    document->redo.clear();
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
        // With a base, the base executable is freshly loaded and the whole image is copied into
        // it; the base's other bytes are written as they are.
        if (Status s = tool::LoadIntro(base, &other); !s.ok()) return s;
        std::memcpy(other.image(), document->image(), cfg::kImageBytes);
        if (Status s = tool::WriteOutput(out, other.bytes, base); !s.ok()) return s;
    }
    // savedRevision is updated only after the write succeeds, so a failed save leaves the document
    // dirty.
    document->savedRevision = document->revision;
    return {};
}

Status ExportFolder(Document* document, const std::string& folder) {
    if (Status s = cfgtext::ExportImage(document->image(), folder); !s.ok()) return s;
    // Exporting the folder also counts as saving for Dirty.
    document->savedRevision = document->revision;
    return {};
}

}  // namespace studio
