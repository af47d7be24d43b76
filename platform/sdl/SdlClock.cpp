#include <SDL.h>

#include <ctime>

#include "platform/Clock.h"
#include "platform/TPlayClock.h"

int32_t MilliSecs() {
    // The low 32 bits of the tick count: the clock wraps like any 32-bit millisecond clock.
    // The desktop game plays on without the focus, but not through a gap nobody played
    // (the machine suspended, the process stopped): such a gap counts as one short step.
    static TPlayClock clock;
    return clock.Read(static_cast<int32_t>(static_cast<uint32_t>(SDL_GetTicks64())));
}

int32_t CalendarSeconds() {
    return static_cast<int32_t>(std::time(nullptr));
}

void Delay(int32_t millis) {
    if (millis > 0) SDL_Delay(static_cast<Uint32>(millis));
}
