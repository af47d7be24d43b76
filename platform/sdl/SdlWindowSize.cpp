#include "platform/sdl/SdlWindowSize.h"

#include "platform/sdl/SdlX11Window.h"

namespace {

SDL_Window* Tracked = nullptr;
TLetterbox Letterbox(800, 600);
// The window's size before it went fullscreen.
int WindowedWidth = 0, WindowedHeight = 0;

} // namespace

void TrackWindow(SDL_Window* window, int pictureWidth, int pictureHeight) {
    Tracked = window;
    TrackX11Window(window);
    Letterbox = TLetterbox(pictureWidth, pictureHeight);
    WindowSizeChanged();
}

void WindowSizeChanged() {
    if (!Tracked) return;
    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    // On X, only the server's size is what the window shows: without a window manager SDL
    // takes the screen's size for a fullscreen window nobody has grown. An X window is
    // drawn in its own pixels.
    if (X11WindowSize(width, height)) {
        drawableWidth = width;
        drawableHeight = height;
    } else {
        SDL_GetWindowSize(Tracked, &width, &height);
        SDL_GL_GetDrawableSize(Tracked, &drawableWidth, &drawableHeight);
    }
    Letterbox.SetWindow(width, height, drawableWidth, drawableHeight);
}

bool WindowSystemEvent(const SDL_SysWMmsg& message) {
    if (!Tracked || !X11WindowConfigured(message)) return false;
    // A window manager's change comes only this way: SDL, which took the new size already
    // when it asked for it, says nothing when the size really comes.
    WindowSizeChanged();
    return true;
}

const TLetterbox& WindowLetterbox() {
    return Letterbox;
}

bool WindowFullscreen() {
    return Tracked && (SDL_GetWindowFlags(Tracked) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                          SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void ToggleFullscreen() {
    if (!Tracked) return;
    if (!WindowFullscreen()) {
        SDL_GetWindowSize(Tracked, &WindowedWidth, &WindowedHeight);
        SDL_SetWindowFullscreen(Tracked, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(Tracked, 0);
        // A window manager puts the window back as it was; without one, SDL would keep
        // the size of the screen for it. A maximised window is the manager's to restore.
        if (WindowedWidth > 0 && !(SDL_GetWindowFlags(Tracked) & SDL_WINDOW_MAXIMIZED)) {
            SDL_SetWindowSize(Tracked, WindowedWidth, WindowedHeight);
        }
    }
    WindowSizeChanged();
}

bool PointerOverWindow(int& x, int& y) {
    if (!Tracked) return false;
    // SDL's record of the window's corner is no better than that of its size.
    if (!X11PointerPosition(x, y)) {
        int globalX = 0, globalY = 0, left = 0, top = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        SDL_GetWindowPosition(Tracked, &left, &top);
        x = globalX - left;
        y = globalY - top;
    }
    return x >= 0 && y >= 0 && x < Letterbox.WindowWidth() && y < Letterbox.WindowHeight();
}

void ResizeWindow(int width, int height) {
    if (!Tracked) return;
    SDL_SetWindowSize(Tracked, width, height);
    WindowSizeChanged();
}
