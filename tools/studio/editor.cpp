// The studio's window: the UI loop, in the shape of Dear ImGui's examples
// (poll, new frame, windows, render and flip), paced by the intro's frames.
#include "tools/studio/editor.h"

#include "platform/platform.h"
#include "tools/studio/editor_ui.h"
#include "tools/studio/ui_backend.h"

namespace studio {

namespace {

constexpr uint32_t kUiPeriodMs = 15;   // the UI's pace while no intro frame comes

void OnWarning(const std::string& line, void* user) { Note(static_cast<Editor*>(user), "warning: " + line, false); }

void Shortcuts(Editor* e, const std::vector<Shortcut>& shortcuts) {
    for (const Shortcut& s : shortcuts) {
        if (s.letter == kFullViewKey) e->fullView = !e->fullView;
        if (s.letter == 'q') e->quitAsked = true;
        if (s.letter == 's') SaveFromMenu(e);
        if (s.letter == 'z' && !ImGui::GetIO().WantTextInput) UndoOrRedo(e, !s.shift);   // a text being typed keeps its own
    }
}

// "studio - FILE", with " *" while there are unsaved changes.
void UpdateTitle(const Document& d, int* shownRevision, bool* shownDirty) {
    if (*shownRevision == d.revision && *shownDirty == d.Dirty()) return;
    *shownRevision = d.revision;
    *shownDirty = d.Dirty();
    const std::string title = std::string("studio - ") + d.opened + (*shownDirty ? " *" : "");
    plat::SetWindowTitle(title.c_str());
}

bool CallHook(const FrameHook& hook, FrameMoment moment, Session* session) {
    return !hook.call || hook.call(moment, session, hook.user);
}

}  // namespace

void Note(Editor* e, const std::string& text, bool error) {
    e->message = text;
    e->messageIsError = error;
    e->errorToShow = error;
    if (error) std::fprintf(stderr, "studio: %s\n", text.c_str());
}

bool NoteResult(Editor* e, const tool::Status& status, const std::string& done) {
    if (!status.ok()) Note(e, tool::Message(status), true);
    else if (!done.empty()) Note(e, done, false);
    return status.ok();
}

void ImportFile(Editor* e, int index, const std::string& file) {
    const std::string marker = cfg::kBlocks[index].marker;
    e->message.clear();
    const tool::Status status = ImportSlot(e->session, marker, file);
    // A warning of the import (shown as it came) stays in the status line.
    if (status.ok() && !(e->message.empty() || e->messageIsError)) return;
    NoteResult(e, status, "imported " + file + " into " + marker);
}

void Place(float x, float y, float w, float h) {
    const ImVec2 d = ImGui::GetIO().DisplaySize;
    const float top = 20.0f;   // the menu bar
    ImGui::SetNextWindowPos(ImVec2(d.x * x, top + (d.y - top) * y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(d.x * w, (d.y - top) * h), ImGuiCond_FirstUseEver);
}

void SectionTitle(const char* title) {
    ImGui::Separator();
    ImGui::TextDisabled("%s", title);
}

int RunEditor(Session* session, const FrameHook& hook) {
    Document* document = &session->document;
    if (!plat::OpenWindow("studio", 1280, 800, plat::WindowKind::Resizable))
        return tool::Report(tool::Fail(tool::Error::RenderFailed, document->opened, "no OpenGL window"));
    Editor e;
    e.session = session;
    for (uint32_t i = 0; i < cfg::kBlockCount; ++i)
        if (cfg::kBlocks[i].kind != cfg::BlockKind::Params) {
            e.dropSlot = int(i);
            break;
        }
    if (!StartPreview(&session->preview, document, true, true) || !InitUiBackend()) {
        plat::CloseWindow();
        return tool::Report(tool::Fail(tool::Error::RenderFailed, document->opened, "no offscreen frame target or UI"));
    }
    tool::SetWarningSink(OnWarning, &e);
    int shownRevision = -1;
    bool shownDirty = true;
    // The UI is drawn with each intro frame, and at the same 15 ms pace while
    // the intro is paused; input gathered in between is handled then.
    std::vector<std::string> dropped;
    std::vector<Shortcut> shortcuts;
    uint32_t lastUi = plat::TickCount() - kUiPeriodMs;
    while (!e.quit) {
        if (!PumpUiEvents(&dropped, &shortcuts)) e.quitAsked = true;
        for (const std::string& file : dropped) ImportFile(&e, e.dropSlot, file);
        dropped.clear();
        if (!CallHook(hook, FrameMoment::BeforeIntro, session)) break;
        const bool drew = AdvancePreview(&session->preview, false);
        if (!drew && plat::TickCount() - lastUi < kUiPeriodMs) {
            plat::SleepMs(1);
            continue;
        }
        if (drew && !CallHook(hook, FrameMoment::IntroDrawn, session)) break;
        lastUi = plat::TickCount();
        BeginUiFrame();
        Shortcuts(&e, shortcuts);
        shortcuts.clear();
        PreviewWindow(&e);
        if (!e.fullView) {
            MainMenuBar(&e);
            BlocksWindow(&e);
            SlotsWindow(&e);
            TransportWindow(&e);
        }
        ErrorPopup(&e);
        QuitQuestion(&e);
        EndUiFrame();
        UpdateTitle(*document, &shownRevision, &shownDirty);
        if (!CallHook(hook, FrameMoment::UiShown, session)) break;
    }
    if (e.capture.program) {
        CancelCapture(&e.capture);
        FinishCapture(&e.capture);
    }
    tool::SetWarningSink(nullptr, nullptr);
    FreeThumbnails(&e);
    ShutdownUiBackend();
    StopPreview(&session->preview);
    plat::CloseWindow();
    return 0;
}

}  // namespace studio
