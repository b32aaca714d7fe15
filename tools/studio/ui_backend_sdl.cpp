// Dear ImGui on SDL2 and OpenGL 2, over the platform's window. The only
// editor file that includes SDL: events go from SDL to ImGui here.
#include "tools/studio/ui_backend.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/platform.h"
#include "render/gl.h"

namespace studio {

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
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.08f, 0.09f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
    glPopClientAttrib();
    glPopAttrib();
    plat::SwapWindow();
}

}  // namespace studio
