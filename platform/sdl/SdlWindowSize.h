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
const TLetterbox& WindowLetterbox();
// Sets the window's size, in window units.
void ResizeWindow(int width, int height);
