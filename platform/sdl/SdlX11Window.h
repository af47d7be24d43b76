#pragma once
// What the X server itself has for the game's window, where SDL's own record of it can be
// wrong: asked for desktop fullscreen, SDL takes the screen's size and corner for the window
// at once, while only a window manager would make them so, and there may be none (a kiosk, a
// bare X session). Every answer is false when the window is no X window (Wayland, offscreen).
#include <SDL.h>

// The window to ask about; null for none.
void TrackX11Window(SDL_Window* window);
// Its size in pixels, as the server has it now.
bool X11WindowSize(int& width, int& height);
// The pointer relative to the window's top left corner, in pixels.
bool X11PointerPosition(int& x, int& y);
// The server has configured the window: its size or place may be new.
bool X11WindowConfigured(const SDL_SysWMmsg& message);
