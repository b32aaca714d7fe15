// Dear ImGui on SDL2 and OpenGL 2, over the platform's window. The only
// editor file that includes SDL: events go from SDL to ImGui here.
#include "tools/studio/ui_backend.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "render/gl.h"
#include "render/target.h"
#include "tools/studio/hash.h"

namespace studio {

namespace {

constexpr float kClear[3] = {0.08f, 0.08f, 0.09f};

// Only what changed is drawn again. Each draw list's contents are hashed; a
// list that changed (or moved) has its old and new areas drawn afresh, every
// list clipped to them. The live texture (the intro's frame) changes every
// frame without its list changing, so its area is drawn every frame.
// Where the window system can show part of the back buffer without a flip,
// the back buffer keeps the UI: those areas are drawn there and shown.
// Elsewhere the UI is kept in a window-sized frame target, the areas are
// drawn there, and each frame copies it to the window, draws the live
// texture over it (or into it when something drawn after it covers it) and
// flips.
struct UiDamage {
    std::vector<uint64_t> hashes;   // per draw list, as last drawn
    std::vector<ImVec4> areas;      // per draw list: where its commands draw
    int width = 0, height = 0;      // of the window they were drawn in
    bool backValid = false;         // the back buffer holds the last frame (kept, not flipped)
    gfx::FrameTarget layer;         // the kept UI, when the back buffer's age is not known
    bool layerValid = false;
    uint32_t live = 0;              // texture drawn afresh each frame
};
UiDamage gDamage;   // main thread

uint64_t HashList(const ImDrawList& list) {
    uint64_t hash = HashBytes(list.VtxBuffer.Data, size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    hash = HashBytes(list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx), hash);
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        const uint64_t fields[] = {uint64_t(intptr_t(cmd.TextureId)), cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount,
                                   uint64_t(intptr_t(cmd.UserCallback))};
        hash = HashBytes(fields, sizeof fields, hash);
        hash = HashBytes(&cmd.ClipRect, sizeof cmd.ClipRect, hash);
    }
    return hash;
}

bool Empty(const ImVec4& r) { return r.z <= r.x || r.w <= r.y; }

ImVec4 Join(const ImVec4& a, const ImVec4& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return ImVec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
}

ImVec4 Meet(const ImVec4& a, const ImVec4& b) {
    return ImVec4(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}

// Where a command draws: its vertices' bounds within its clip rectangle
// (a window's clip rectangles can be the whole display).
ImVec4 DrawnArea(const ImDrawList& list, const ImDrawCmd& cmd) {
    ImVec4 drawn(1e9f, 1e9f, -1e9f, -1e9f);
    for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const ImVec2 p = list.VtxBuffer[int(cmd.VtxOffset + list.IdxBuffer[int(cmd.IdxOffset + i)])].pos;
        drawn = ImVec4(std::min(drawn.x, p.x), std::min(drawn.y, p.y), std::max(drawn.z, p.x), std::max(drawn.w, p.y));
    }
    return Meet(drawn, cmd.ClipRect);
}

bool IsLive(const ImDrawCmd& cmd) {
    return gDamage.live != 0 && uint32_t(intptr_t(cmd.TextureId)) == gDamage.live && !cmd.UserCallback;
}

// This frame's draw lists against the last frame's.
struct FrameScan {
    std::vector<uint64_t> hashes;
    std::vector<ImVec4> areas;
    ImVec4 changed{0, 0, 0, 0};   // the old and new areas of every list that changed
    ImVec4 live{0, 0, 0, 0};      // where the live texture is drawn
    bool covered = false;         // something drawn after the live texture overlaps it
    bool whole = false;           // nothing to compare with: everything is new
};

FrameScan ScanFrame(const ImDrawData& data, int width, int height) {
    FrameScan scan;
    const int lists = data.CmdListsCount;
    scan.hashes.resize(static_cast<size_t>(lists));
    scan.areas.assign(static_cast<size_t>(lists), ImVec4(0, 0, 0, 0));
    for (int l = 0; l < lists; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        scan.hashes[size_t(l)] = HashList(list);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const ImVec4 drawn = DrawnArea(list, cmd);
            scan.areas[size_t(l)] = Join(scan.areas[size_t(l)], drawn);
            if (IsLive(cmd)) scan.live = Join(scan.live, drawn);
            else if (!Empty(scan.live) && !Empty(Meet(scan.live, drawn))) scan.covered = true;
        }
    }
    scan.whole = int(gDamage.hashes.size()) != lists || gDamage.width != width || gDamage.height != height;
    if (!scan.whole)
        for (int l = 0; l < lists; ++l)
            if (scan.hashes[size_t(l)] != gDamage.hashes[size_t(l)])
                scan.changed = Join(scan.changed, Join(scan.areas[size_t(l)], gDamage.areas[size_t(l)]));
    return scan;
}

// The area in whole pixels within the window.
ImVec4 Pixels(const ImVec4& r, int width, int height) {
    return Meet(ImVec4(std::floor(r.x), std::floor(r.y), std::ceil(r.z), std::ceil(r.w)),
                ImVec4(0, 0, float(width), float(height)));
}

// Which commands a drawing keeps (the flag: the live texture is covered).
bool Everything(const ImDrawCmd&, bool) { return true; }
bool AllButUncoveredLive(const ImDrawCmd& cmd, bool covered) { return covered || !IsLive(cmd); }
bool OnlyLive(const ImDrawCmd& cmd, bool) { return IsLive(cmd); }

// Draws what `keep` says of the draw data, clipped to `area` (nothing when
// it is empty), over a cleared `area` of what is bound (not cleared for the
// live texture alone); the commands' clip rectangles are as they were
// afterwards.
void DrawClipped(ImDrawData* data, const ImVec4& area, int height, bool (*keep)(const ImDrawCmd&, bool), bool covered) {
    if (Empty(area)) return;
    std::vector<ImVec4> clips;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
            clips.push_back(cmd.ClipRect);
            cmd.ClipRect = keep(cmd, covered) ? Meet(cmd.ClipRect, area) : ImVec4(0, 0, 0, 0);
        }
    // The live texture alone is opaque over its whole area: nothing to clear.
    if (keep != OnlyLive)
        gfx::ClearArea(int(area.x), height - int(area.w), int(area.z - area.x), int(area.w - area.y), kClear[0],
                       kClear[1], kClear[2]);
    ImGui_ImplOpenGL2_RenderDrawData(data);
    size_t k = 0;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) cmd.ClipRect = clips[k++];
}

// Into the kept back buffer: the areas that changed and the live texture's,
// drawn and shown. False when the window system cannot show part of it.
bool DrawIntoKeptBackBuffer(ImDrawData* data, const FrameScan& scan, int width, int height) {
    if (!plat::BackBufferKept()) return false;
    glViewport(0, 0, width, height);
    const bool whole = scan.whole || !gDamage.backValid;
    // The changed areas, then the live texture's: alone where nothing covers
    // it (it is opaque: what lies under it need not be drawn).
    const ImVec4 changed = whole ? ImVec4(0, 0, float(width), float(height)) : Pixels(scan.changed, width, height);
    const ImVec4 live = whole ? ImVec4(0, 0, 0, 0) : Pixels(scan.live, width, height);
    DrawClipped(data, changed, height, Everything, false);
    DrawClipped(data, live, height, scan.covered ? Everything : OnlyLive, false);
    gDamage.layerValid = false;
    gDamage.backValid = true;
    for (const ImVec4& area : {changed, live})
        if (!Empty(area) && !plat::ShowBackBufferArea(int(area.x), height - int(area.w), int(area.z - area.x),
                                                      int(area.w - area.y)))
            return false;
    return true;
}

// Through the kept layer. False when it cannot be made.
bool DrawThroughLayer(ImDrawData* data, const FrameScan& scan, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (gDamage.layer.width != width || gDamage.layer.height != height) {
        gfx::FreeFrameTarget(&gDamage.layer);
        gDamage.layerValid = false;
        if (!gfx::MakeFrameTarget(width, height, &gDamage.layer)) return false;
    }
    ImVec4 area = scan.whole || !gDamage.layerValid ? ImVec4(0, 0, float(width), float(height)) : scan.changed;
    if (scan.covered) area = Join(area, scan.live);
    gfx::BindFrameTarget(&gDamage.layer);
    DrawClipped(data, Pixels(area, width, height), height, AllButUncoveredLive, scan.covered);
    gfx::BindFrameTarget(nullptr);
    glViewport(0, 0, width, height);
    gfx::ShowFrameTarget(gDamage.layer);
    if (!scan.covered) DrawClipped(data, Pixels(scan.live, width, height), height, OnlyLive, false);
    gDamage.layerValid = true;
    gDamage.backValid = false;
    return true;
}

}  // namespace

bool InitUiBackend() {
    auto* window = static_cast<SDL_Window*>(plat::NativeWindow());
    if (!window) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;   // no layout file left in the working folder
    ImGui::StyleColorsDark();
    return ImGui_ImplSDL2_InitForOpenGL(window, plat::NativeGlContext()) && ImGui_ImplOpenGL2_Init();
}

void ShutdownUiBackend() {
    gfx::FreeFrameTarget(&gDamage.layer);
    gDamage = UiDamage{};
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool PumpUiEvents(std::vector<std::string>* dropped, std::vector<Shortcut>* shortcuts) {
    bool open = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_CTRL) && !event.key.repeat &&
            event.key.keysym.sym >= SDLK_a && event.key.keysym.sym <= SDLK_z)
            shortcuts->push_back({char(event.key.keysym.sym), (event.key.keysym.mod & KMOD_SHIFT) != 0});
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat)
            shortcuts->push_back({kFullViewKey, false});
        if (event.type == SDL_DROPFILE && event.drop.file) {
            dropped->push_back(event.drop.file);
            SDL_free(event.drop.file);
        }
    }
    return open;
}

void PushDroppedFile(const std::string& file) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(file.c_str());   // freed by PumpUiEvents
    event.drop.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(plat::NativeWindow()));
    if (SDL_PushEvent(&event) != 1) SDL_free(event.drop.file);
}

void BeginUiFrame() {
    ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void EndUiFrame() {
    ImGui::Render();
    int width = 0, height = 0;
    plat::GetClientSize(&width, &height);
    // The intro's frames carry state from one to the next (colour, blend,
    // alpha test, point size, line width): all of it is kept around the UI.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    ImDrawData* data = ImGui::GetDrawData();
    FrameScan scan = ScanFrame(*data, width, height);
    bool flip = true;
    if (DrawIntoKeptBackBuffer(data, scan, width, height)) {
        flip = false;
    } else if (!DrawThroughLayer(data, scan, width, height)) {
        glViewport(0, 0, width, height);
        DrawClipped(data, ImVec4(0, 0, float(width), float(height)), height, Everything, false);
        gDamage.layerValid = false;
        gDamage.backValid = false;
    }
    gDamage.hashes = std::move(scan.hashes);
    gDamage.areas = std::move(scan.areas);
    gDamage.width = width;
    gDamage.height = height;
    glPopClientAttrib();
    glPopAttrib();
    if (flip) plat::SwapWindow();
}

void SetLiveTexture(uint32_t texture) { gDamage.live = texture; }

}  // namespace studio
