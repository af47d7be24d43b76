#pragma once
// Opens the game's window with a GL context the renderer can draw on, trying in turn what a
// driver may offer: an OpenGL 3.3 context (the assembly programs, else GLSL), an OpenGL 2.1
// context (GLSL), an OpenGL ES 2.0 context through EGL (GLSL ES). When the renderer is not
// on its first path, one line on standard error says which it took and why.
#include <SDL.h>

#include <functional>
#include <string>

#include "platform/gl/TGlRenderer.h"

// `createWindow` makes the window, with the GL attributes set for the context to come. False
// and one line (what the driver offers and what the game needs) when no context will do;
// nothing is left open then.
bool OpenGlWindow(const std::function<SDL_Window*()>& createWindow, int width, int height,
                  TGlRenderer& renderer, SDL_Window*& window, SDL_GLContext& context,
                  std::string& error);

// For tests: the paths before this one are not tried.
void StartGlPathsAt(TGlPathKind first);
