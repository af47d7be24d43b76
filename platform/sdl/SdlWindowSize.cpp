#include "platform/sdl/SdlWindowSize.h"

namespace {

SDL_Window* Tracked = nullptr;
TLetterbox Letterbox(800, 600);

} // namespace

void TrackWindow(SDL_Window* window, int pictureWidth, int pictureHeight) {
    Tracked = window;
    Letterbox = TLetterbox(pictureWidth, pictureHeight);
    WindowSizeChanged();
}

void WindowSizeChanged() {
    if (!Tracked) return;
    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(Tracked, &width, &height);
    SDL_GL_GetDrawableSize(Tracked, &drawableWidth, &drawableHeight);
    Letterbox.SetWindow(width, height, drawableWidth, drawableHeight);
}

const TLetterbox& WindowLetterbox() {
    return Letterbox;
}

void ResizeWindow(int width, int height) {
    if (!Tracked) return;
    SDL_SetWindowSize(Tracked, width, height);
    WindowSizeChanged();
}
