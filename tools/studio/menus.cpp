// The main menu bar (File, Capture, Edit and the status line), the popup of
// a refusal and the question before quitting with unsaved changes.
#include <cstdio>

#include "tools/studio/editor_ui.h"

namespace studio {

namespace {

// Capture: introtool render of the intro as it is now (the seed shown in
// the transport) in a child process; the editor goes on meanwhile, and the
// menu bar shows its progress with a Cancel button.
void CaptureMenu(Editor* e) {
    const bool running = e->capture.program != nullptr;
    if (ImGui::BeginMenu("Capture", !running)) {
        ImGui::InputText("to (.mp4, or folder/ for PNG frames and audio.wav)", e->capturePath, sizeof e->capturePath);
        ImGui::InputFloat("seconds", &e->captureSeconds, 1.0f, 10.0f, "%.1f");
        if (ImGui::MenuItem("Start capture") && e->capturePath[0])
            NoteResult(e, BeginCapture(e->session, e->capturePath, e->captureSeconds, &e->capture),
                       std::string("capturing to ") + e->capturePath);
        ImGui::EndMenu();
    }
    if (!running) return;
    if (!PollCapture(&e->capture)) {
        const bool cancelled = e->capture.cancelled;
        const tool::Status s = FinishCapture(&e->capture);
        if (cancelled) Note(e, "capture cancelled", false);
        else if (!s.ok()) Note(e, tool::Message(s), true);
        else if (const auto warnings = CaptureWarnings(e->capture); !warnings.empty())
            Note(e, "captured " + e->capture.out + "; warning: " + warnings.back(), false);
        else Note(e, "captured " + e->capture.out, false);
        return;
    }
    const CaptureJob& job = e->capture;
    char label[64];
    std::snprintf(label, sizeof label, "capture %d/%d frames", job.framesDone, job.framesTotal);
    ImGui::ProgressBar(job.framesTotal ? float(job.framesDone) / float(job.framesTotal) : 0.0f, ImVec2(260, 0), label);
    if (ImGui::SmallButton("Cancel")) CancelCapture(&e->capture);
}

void FileMenu(Editor* e) {
    if (!ImGui::BeginMenu("File")) return;
    ImGui::InputText("save as (empty: where it came from)", e->savePath, sizeof e->savePath);
    ImGui::InputText("over executable (optional)", e->saveBase, sizeof e->saveBase);
    if (ImGui::MenuItem("Save", "Ctrl+S")) SaveFromMenu(e);
    ImGui::Separator();
    ImGui::InputText("folder", e->exportPath, sizeof e->exportPath);
    if (ImGui::MenuItem("Export folder") && e->exportPath[0])
        NoteResult(e, ExportIntro(e->session, e->exportPath), std::string("exported ") + e->exportPath);
    if (ImGui::MenuItem("Save as web page") && e->exportPath[0])
        NoteResult(e, SaveWebPage(e->session, e->exportPath),
                   std::string("web page in ") + e->exportPath + " (index.html, intro.js, intro.wasm)");
    ImGui::Separator();
    if (ImGui::MenuItem("Quit", "Ctrl+Q")) e->quitAsked = true;
    ImGui::EndMenu();
}

void EditMenu(Editor* e) {
    if (!ImGui::BeginMenu("Edit")) return;
    const Document& d = e->session->document;
    if (ImGui::MenuItem("Undo", "Ctrl+Z", false, !d.undo.empty())) UndoOrRedo(e, true);
    if (ImGui::MenuItem("Redo", "Ctrl+Shift+Z", false, !d.redo.empty())) UndoOrRedo(e, false);
    ImGui::EndMenu();
}

}  // namespace

void UndoOrRedo(Editor* e, bool undo) {
    const Document& d = e->session->document;
    if (undo ? d.undo.empty() : d.redo.empty()) return;   // nothing to undo or redo: the key does nothing
    NoteResult(e, undo ? UndoEdit(e->session) : RedoEdit(e->session), "");
}

void SaveFromMenu(Editor* e) {
    std::string where;
    const tool::Status s = SaveIntro(e->session, e->savePath, e->saveBase, &where);
    NoteResult(e, s, "saved " + where);
}

void MainMenuBar(Editor* e) {
    if (!ImGui::BeginMainMenuBar()) return;
    FileMenu(e);
    CaptureMenu(e);
    EditMenu(e);
    // The status line: the last refusal or warning, in full in its tooltip.
    if (!e->message.empty()) {
        ImGui::TextColored(e->messageIsError ? kErrorColour : kWarningColour, "%s", e->message.c_str());
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", e->message.c_str());
    }
    ImGui::EndMainMenuBar();
}

// A refusal in a popup until OK: what was refused changed nothing.
void ErrorPopup(Editor* e) {
    if (e->errorToShow) {
        e->errorToShow = false;
        ImGui::OpenPopup("Refused");
    }
    ImGui::SetNextWindowSize(ImVec2(560, 0), ImGuiCond_Appearing);
    if (ImGui::BeginPopupModal("Refused", nullptr)) {
        ImGui::PushStyleColor(ImGuiCol_Text, kErrorColour);
        ImGui::TextWrapped("%s", e->message.c_str());
        ImGui::PopStyleColor();
        ImGui::TextDisabled("Nothing was changed.");
        if (ImGui::Button("OK") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)))
            ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

void QuitQuestion(Editor* e) {
    if (e->quitAsked) {
        e->quitAsked = false;
        if (!e->session->document.Dirty()) {
            e->quit = true;
            return;
        }
        ImGui::OpenPopup("Unsaved changes");
    }
    if (ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Text("The intro has changes that are not saved. Quit anyway?");
        if (ImGui::Button("Quit without saving")) e->quit = true;
        ImGui::SameLine();
        if (ImGui::Button("Cancel")) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

}  // namespace studio
