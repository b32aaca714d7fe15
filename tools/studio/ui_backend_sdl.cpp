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

namespace studio {

namespace {

constexpr float kClear[3] = {0.08f, 0.08f, 0.09f};

// The UI as last drawn, kept in a window-sized frame target so that only
// what changed is drawn again: each draw list's contents are hashed, and a
// list that changed (or moved) has its old and new areas drawn afresh, every
// list clipped to them. The live texture (the intro's frame) changes every
// frame without its list changing; it is drawn over the kept layer each
// frame, unless something drawn after it covers it, when its area is drawn
// afresh in the layer instead.
struct UiLayer {
    gfx::FrameTarget target;
    std::vector<uint64_t> hashes;   // per draw list, as last drawn
    std::vector<ImVec4> areas;      // per draw list: its commands' clip rectangles joined
    bool valid = false;
    uint32_t live = 0;              // texture drawn afresh each frame
};
UiLayer gLayer;   // main thread

uint64_t Mix(uint64_t hash, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 0x100000001B3ull;
    return hash;
}

uint64_t HashList(const ImDrawList& list) {
    uint64_t hash = 0xCBF29CE484222325ull;
    hash = Mix(hash, list.VtxBuffer.Data, size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    hash = Mix(hash, list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        const uint64_t fields[] = {uint64_t(intptr_t(cmd.TextureId)), cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount,
                                   uint64_t(intptr_t(cmd.UserCallback))};
        hash = Mix(hash, fields, sizeof fields);
        hash = Mix(hash, &cmd.ClipRect, sizeof cmd.ClipRect);
    }
    return hash;
}

ImVec4 Join(const ImVec4& a, const ImVec4& b) {
    if (a.z <= a.x || a.w <= a.y) return b;
    if (b.z <= b.x || b.w <= b.y) return a;
    return ImVec4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w));
}

ImVec4 Meet(const ImVec4& a, const ImVec4& b) {
    return ImVec4(std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w));
}

bool Empty(const ImVec4& r) { return r.z <= r.x || r.w <= r.y; }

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
    return gLayer.live != 0 && uint32_t(intptr_t(cmd.TextureId)) == gLayer.live && !cmd.UserCallback;
}

// Draws the UI into the window through the kept layer. False when the
// layer cannot be made (the caller draws the UI straight to the window).
bool DrawThroughLayer(ImDrawData* data, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (gLayer.target.width != width || gLayer.target.height != height) {
        gfx::FreeFrameTarget(&gLayer.target);
        gLayer.valid = false;
        if (!gfx::MakeFrameTarget(width, height, &gLayer.target)) return false;
    }
    const int lists = data->CmdListsCount;
    std::vector<uint64_t> hashes(static_cast<size_t>(lists));
    std::vector<ImVec4> areas(static_cast<size_t>(lists), ImVec4(0, 0, 0, 0));
    // The live texture's area, and whether anything drawn after it covers it.
    ImVec4 live(0, 0, 0, 0);
    bool covered = false;
    for (int l = 0; l < lists; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        hashes[size_t(l)] = HashList(list);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const ImVec4 drawn = DrawnArea(list, cmd);
            areas[size_t(l)] = Join(areas[size_t(l)], drawn);
            if (IsLive(cmd)) live = Join(live, drawn);
            else if (!Empty(live) && !Empty(Meet(live, drawn))) covered = true;
        }
    }
    // What must be drawn afresh in the layer.
    ImVec4 dirty(0, 0, 0, 0);
    if (!gLayer.valid || int(gLayer.hashes.size()) != lists) {
        dirty = ImVec4(0, 0, float(width), float(height));
    } else {
        for (int l = 0; l < lists; ++l)
            if (hashes[size_t(l)] != gLayer.hashes[size_t(l)])
                dirty = Join(dirty, Join(areas[size_t(l)], gLayer.areas[size_t(l)]));
        if (covered) dirty = Join(dirty, live);
    }
    dirty = Meet(ImVec4(std::floor(dirty.x), std::floor(dirty.y), std::ceil(dirty.z), std::ceil(dirty.w)),
                 ImVec4(0, 0, float(width), float(height)));
    // Every command clipped to the dirty area (the live one left out unless
    // covered), then only the live one, each drawn by ImGui's renderer.
    std::vector<ImVec4> clips;
    for (int l = 0; l < lists; ++l)
        for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
            clips.push_back(cmd.ClipRect);
            cmd.ClipRect = IsLive(cmd) && !covered ? ImVec4(0, 0, 0, 0) : Meet(cmd.ClipRect, dirty);
        }
    if (!Empty(dirty)) {
        gfx::BindFrameTarget(&gLayer.target);
        gfx::ClearArea(int(dirty.x), height - int(dirty.w), int(dirty.z - dirty.x), int(dirty.w - dirty.y), kClear[0],
                       kClear[1], kClear[2]);
        ImGui_ImplOpenGL2_RenderDrawData(data);
        gfx::BindFrameTarget(nullptr);
    }
    glViewport(0, 0, width, height);
    gfx::ShowFrameTarget(gLayer.target);
    size_t k = 0;
    for (int l = 0; l < lists; ++l)
        for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) {
            cmd.ClipRect = IsLive(cmd) && !covered ? clips[k] : ImVec4(0, 0, 0, 0);
            ++k;
        }
    if (!Empty(live) && !covered) ImGui_ImplOpenGL2_RenderDrawData(data);
    k = 0;
    for (int l = 0; l < lists; ++l)
        for (ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer) cmd.ClipRect = clips[k++];
    gLayer.hashes = std::move(hashes);
    gLayer.areas = std::move(areas);
    gLayer.valid = true;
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
    gfx::FreeFrameTarget(&gLayer.target);
    gLayer = UiLayer{};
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
    if (!DrawThroughLayer(data, width, height)) {
        glViewport(0, 0, width, height);
        glClearColor(kClear[0], kClear[1], kClear[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(data);
    }
    glPopClientAttrib();
    glPopAttrib();
    plat::SwapWindow();
}

void SetLiveTexture(uint32_t texture) { gLayer.live = texture; }

}  // namespace studio
