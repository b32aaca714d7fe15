// What the editor's windows share: the editor's state, the status line and
// the default layout. Each window draws itself with Dear ImGui once per UI
// frame and changes the intro only through the session's verbs.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/layout.h"
#include "tools/introtool/slot_check.h"
#include "tools/studio/capture.h"
#include "tools/studio/session.h"

namespace studio {

inline const ImVec4 kErrorColour(1.0f, 0.4f, 0.4f, 1.0f);     // refusals
inline const ImVec4 kWarningColour(0.8f, 0.8f, 0.5f, 1.0f);   // warnings and notes

// A picture or font sheet of a slot as a small texture, remade only when
// the slot's bytes change.
struct Thumbnail {
    uint32_t texture = 0;            // as MakeTexture makes it: transposed, s down the picture
    int32_t width = 0, height = 0;   // of the picture, pixels; 0 when the slot holds none
    uint64_t hash = 0;               // of the slot's bytes it was made from
    bool made = false;
};

// Editor state, main thread only.
struct Editor {
    Session* session = nullptr;
    std::string message;              // the last refusal or warning, shown in the status line
    bool messageIsError = false;
    bool errorToShow = false;         // a refusal not yet shown in its popup
    char savePath[512] = "";
    char saveBase[512] = "";
    char exportPath[512] = "";
    char importPath[512] = "";
    int dropSlot = 0;                 // index into kBlocks of the slot a dropped file goes to
    char texts[2][cfg::kTextSlotBytes] = {};   // the scroll texts being edited, NUL-terminated
    int textsRevision = -1;           // the document's revision the texts were loaded at
    int volume = 25;
    bool muted = false;
    int jumpOrder = 0;
    uint32_t shuffleSeed = 1;
    bool fitPreview = true;
    bool fullView = false;            // the preview alone over the whole window (F11)
    int gestureField = -1;            // block x 64 + field of the drag or entry whose edits merge; -1 none
    bool quitAsked = false;
    bool quit = false;
    std::vector<tool::SlotSummary> slots;   // per block (params blocks empty), as of summaryRevision
    int summaryRevision = -1;
    std::vector<Thumbnail> thumbnails;      // per block (image slots only), as of summaryRevision
    char musicPath[512] = "";
    char extractPath[512] = "";
    CaptureJob capture;                     // the capture running in a child introtool, if any
    char capturePath[512] = "capture.mp4";
    float captureSeconds = 10.0f;
};

// The status line; a refusal also shows in a popup and goes to standard
// error as one line.
void Note(Editor* e, const std::string& text, bool error);
// A verb's result: its refusal, or `done` as a note. True when it succeeded.
bool NoteResult(Editor* e, const tool::Status& status, const std::string& done);
// A file into slot kBlocks[index] (a drop, an import by path), noted.
void ImportFile(Editor* e, int index, const std::string& file);

// Places a window in the default layout on first use; positions and sizes
// are fractions of the UI's display size below the menu bar.
void Place(float x, float y, float w, float h);
void SectionTitle(const char* title);

// The windows, each drawn once per UI frame.
void PreviewWindow(Editor* e);
void BlocksWindow(Editor* e);
void SlotsWindow(Editor* e);
void MusicSection(Editor* e);   // inside the slots window
void TransportWindow(Editor* e);
void MainMenuBar(Editor* e);
void ErrorPopup(Editor* e);
void QuitQuestion(Editor* e);
// Ctrl+Z undo, Ctrl+Shift+Z redo, Ctrl+S save (where File > save as says,
// else where the intro came from), Ctrl+Q quit.
void UndoOrRedo(Editor* e, bool undo);
void SaveFromMenu(Editor* e);

void FreeThumbnails(Editor* e);

}  // namespace studio
