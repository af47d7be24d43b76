#include <emscripten/emscripten.h>

#include <cstdint>
#include <ctime>

#include "platform/Clock.h"

int32_t MilliSecs() {
    // The browser's monotonic clock (performance.now) in whole milliseconds, as a 32-bit
    // count that wraps like any other.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())));
}

int32_t CalendarSeconds() {
    return static_cast<int32_t>(std::time(nullptr));
}

void Delay(int32_t millis) {
    // Yields to the browser meanwhile (Asyncify), so the page stays alive.
    if (millis > 0) emscripten_sleep(static_cast<unsigned>(millis));
}
