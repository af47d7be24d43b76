#include <SDL.h>

#include <ctime>

#include "platform/Clock.h"

int32_t MilliSecs() {
    // The low 32 bits of the tick count: the clock wraps like any 32-bit millisecond clock.
    return static_cast<int32_t>(static_cast<uint32_t>(SDL_GetTicks64()));
}

int32_t CalendarSeconds() {
    return static_cast<int32_t>(std::time(nullptr));
}

void Delay(int32_t millis) {
    if (millis > 0) SDL_Delay(static_cast<Uint32>(millis));
}
