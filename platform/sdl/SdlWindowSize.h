#pragma once
// The open window's size, as the player and the desktop change it, and where the game's
// picture lies in it: the renderer draws into that letterbox, and the pointer is mapped
// through it.
#include <SDL.h>

#include "platform/TLetterbox.h"

// The window just opened, for a picture of the given size; null when it is closed.
void TrackWindow(SDL_Window* window, int pictureWidth, int pictureHeight);
// Reads the window's size again, after SDL has told of a change.
void WindowSizeChanged();
// An event of the window system itself; true when it has changed the window's size or place.
bool WindowSystemEvent(const SDL_SysWMmsg& message);
const TLetterbox& WindowLetterbox();
// Between the window and desktop fullscreen (F11, Alt+Enter). The game goes on as it was.
void ToggleFullscreen();
bool WindowFullscreen();
// Where the pointer really is, in window units, when it is over the window: after the window
// has moved or changed its size under it, the last motion SDL reported is out of date.
bool PointerOverWindow(int& x, int& y);
// Sets the window's size, in window units.
void ResizeWindow(int width, int height);
