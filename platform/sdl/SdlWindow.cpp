#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "platform/Graphics.h"
#include "platform/MonotonicClock.h"
#include "platform/Program.h"
#include "platform/TDrawCommand.h"
#include "platform/gl/TGlRenderer.h"
#include "platform/sdl/SdlGlContext.h"
#include "platform/sdl/SdlGraphicsStart.h"
#include "platform/sdl/SdlPresent.h"
#include "platform/sdl/SdlShutdown.h"
#include "platform/sdl/SdlWindowSize.h"
#include "platform/sdl/TFrameTrace.h"

namespace {

SDL_Window* Window = nullptr;
SDL_GLContext Context = nullptr;
TGlRenderer Renderer;
TFrameTrace Trace;
bool RendererReady = false;
bool SwapPending = false;
bool FrameBegun = false;
std::string LastError;
int BackBuffers = 2;

bool VideoReady = false;

bool Fail(const std::string& reason) {
    LastError = reason;
    ShutdownWindow();
    return false;
}

bool OpenWindow(int width, int height) {
    if (!PrepareGraphics()) return Fail(LastError);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, BackBuffers > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // Hidden until a context is found: a window made anew for OpenGL ES does not flash.
    auto createWindow = [&] {
        return SDL_CreateWindow(AppTitle().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE |
                                    SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    };
    std::string error;
    if (!OpenGlWindow(createWindow, width, height, Renderer, Window, Context, error)) {
        return Fail(error);
    }
    // Presenting never waits for the retrace; the frame timer paces the game.
    SDL_GL_SetSwapInterval(0);
    SDL_ShowWindow(Window);
    RendererReady = true;
    TrackWindow(Window, width, height);
    Trace.Open();
    return true;
}

} // namespace

bool PrepareGraphics() {
    if (VideoReady) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LastError = std::string("no display: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL quietly falls back to drawing into memory; a game nobody can
    // see is no game. Only an explicit SDL_VIDEODRIVER (as the render tests set) may ask
    // for that.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
        LastError = std::string("no display (DISPLAY is ") +
                    (SDL_getenv("DISPLAY") ? SDL_getenv("DISPLAY") : "not set") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Loading the GL brings up the graphics driver, the slowest part of opening a window.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        LastError = std::string("no OpenGL: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    VideoReady = true;
    return true;
}

void ShutdownWindow() {
    Trace.Write();
    if (RendererReady) Renderer.Release();
    RendererReady = false;
    SwapPending = false;
    FrameBegun = false;
    TrackWindow(nullptr, 0, 0);
    if (Context) SDL_GL_DeleteContext(Context);
    Context = nullptr;
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
}

void SetGraphicsDriverGL(int defaultFlags) {
    BackBuffers = defaultFlags & 2 ? 2 : 0;
}

int Graphics(int width, int height, int /*depth*/, int /*hertz*/, int /*flags*/) {
    ShutdownWindow();
    return OpenWindow(width, height) ? 1 : 0;
}

const char* GraphicsError() {
    return LastError.c_str();
}

void Flip(int /*sync*/) {
    if (!RendererReady) return;
    PresentPendingFrame();
    Renderer.EndFrame();
    glFlush();
    SwapPending = true;
    FrameBegun = false;
}

void UseIdleTime(int64_t deadline) {
    if (RendererReady) Renderer.UploadSome([deadline] { return MonotonicNanos() < deadline; });
}

void PresentPendingFrame() {
    if (!SwapPending) return;
    SwapPending = false;
    SDL_GL_SwapWindow(Window);
    Trace.FramePresented(Renderer.DrawCallsLastFrame(), Renderer.QuadsLastFrame());
}

void HideMouse() {
    SDL_ShowCursor(SDL_DISABLE);
}

void BackendDraw(const TDrawCommand& command) {
    if (!RendererReady) return;
    PresentPendingFrame();
    if (!FrameBegun) {
        // The window may have changed its size since the last frame.
        Renderer.BeginFrame(WindowLetterbox());
        FrameBegun = true;
    }
    Renderer.Draw(command);
}
