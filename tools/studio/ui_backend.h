// The editor's user-interface backend: Dear ImGui over the platform's window
// and its legacy OpenGL context. ui_backend_sdl.cpp is the one file outside
// platform/ that sees SDL: it hands SDL's events to ImGui.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace studio {

// ImGui's context and its SDL and OpenGL 2 backends on the open window.
bool InitUiBackend();
void ShutdownUiBackend();

// A key pressed with Ctrl: its letter ('a' ... 'z') and whether Shift was
// down; F11 (the preview over the whole window and back) as letter 0.
struct Shortcut {
    char letter;
    bool shift;
};
constexpr char kFullViewKey = 0;

// Window events since the last call, handed to ImGui. False when the user
// asked to close the window; files dropped on it are appended to `dropped`,
// Ctrl+letter presses to `shortcuts` (every press counts, however short).
bool PumpUiEvents(std::vector<std::string>* dropped, std::vector<Shortcut>* shortcuts);

// Puts a drop of `file` on the window into the event queue, as the window
// system does when a file is dropped (tests; xdotool cannot drop files).
void PushDroppedFile(const std::string& file);

// A UI frame: NewFrame ... Render, then the draw data into the window
// (the OpenGL state the intro's frames rely on is kept) and the flip. Only
// what changed since the last frame is drawn again; the rest is kept.
void BeginUiFrame();
void EndUiFrame();

// The texture whose contents change every frame (the intro's frame): what
// ImGui draws with it is drawn afresh each frame over the kept UI.
void SetLiveTexture(uint32_t texture);

}  // namespace studio
