// The studio's document: an intro (an executable of either platform, or an
// exported folder over a base executable) in memory, changed only through
// undoable edits of its configuration image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/common/errors.h"
#include "tools/introtool/intro_file.h"

namespace studio {

// One undoable change: the image bytes [offset, offset + before.size()) as
// they were and as they became.
struct Edit {
    std::string label;
    size_t offset;
    std::vector<uint8_t> before, after;
};

struct Document {
    tool::IntroFile intro;        // the executable's bytes with the image being edited
    std::string opened;           // the file or folder the document came from
    bool fromFolder = false;
    std::vector<Edit> undo, redo;
    int revision = 0;             // counts edits, undos and redos
    int savedRevision = 0;
    uint8_t* image() { return intro.image(); }
    const uint8_t* image() const { return intro.image(); }
    bool Dirty() const { return revision != savedRevision; }
};

// Opens an intro executable, or a folder (config.toml and slot files) over
// the executable `base`. Refusals are introtool's.
tool::Status OpenDocument(const std::string& path, const std::string& base, Document* document);

// The image bytes an edit touched: [offset, offset + length), and what they
// held before it; length 0 when nothing changed.
struct Touched {
    size_t offset = 0, length = 0;
    std::vector<uint8_t> before;
};

// Runs `change` on the image, which it may change only within [offset,
// offset + length) (the whole image: 0, cfg::kImageBytes); when it succeeds
// and changes bytes, they become one undoable edit named `label`. On a
// refusal those bytes are put back: nothing changes. `continuing`: the
// change goes on with the last edit (one drag of a field is one undo step):
// when nothing was undone since and the last edit has the same label, it
// takes this one in. `touched` covers the bytes this call changed.
tool::Status ChangeImage(Document* document, const std::string& label, size_t offset, size_t length,
                         const std::function<tool::Status(uint8_t* image)>& change, Touched* touched,
                         bool continuing = false);
// Undo and redo; false when there is nothing to undo or redo.
bool Undo(Document* document, Touched* touched);
bool Redo(Document* document, Touched* touched);

// Saves the intro as an executable: over its own executable, or over the
// executable `base` when given (the Linux intro or a Windows intro.exe);
// through a temporary, keeping the mode of what it replaces.
tool::Status SaveExecutable(Document* document, const std::string& out, const std::string& base);
// Writes the editable folder.
tool::Status ExportFolder(Document* document, const std::string& folder);

}  // namespace studio
