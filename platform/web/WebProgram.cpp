#include <emscripten/emscripten.h>

#include <cstdio>

#include "platform/Program.h"
#include "platform/web/WebEvents.h"

void PlatformInit() {
    ListenToPage();
}

void EndProgram(int status) {
    std::fflush(nullptr);
    // The page says the game has ended; a click there starts it again.
    // clang-format off
    EM_ASM({
        if (Module['onGameEnded']) Module['onGameEnded']($0);
    }, status);
    // clang-format on
    emscripten_force_exit(status);
    __builtin_unreachable();
}
