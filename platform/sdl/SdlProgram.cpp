#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Program.h"
#include "platform/sdl/SdlGraphicsStart.h"
#include "platform/sdl/SdlShutdown.h"

void PlatformInit() {
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        FatalError(std::string("cannot start the platform: ") + SDL_GetError());
    }
    // A missing display is reported when the window is opened.
    PrepareGraphics();
}

void EndProgram(int status) {
    std::fflush(nullptr);
    ShutdownAudio();
    ShutdownWindow();
    SDL_Quit();
    // Everything the game made lives until the end; the system takes it back at once.
    std::_Exit(status);
}
