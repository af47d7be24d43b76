#include "platform/web/WebClock.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <ctime>

#include "platform/Clock.h"
#include "platform/TPlayClock.h"

namespace {

// The browser's monotonic clock (performance.now) in whole milliseconds, as a 32-bit count
// that wraps like any other.
int32_t PageMillis() {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())));
}

// Held while the player is away; a gap the page did not report (a tab the browser stopped
// without saying so, a debugger's break) is one short step, as on the desktop.
TPlayClock Clock;

} // namespace

int32_t MilliSecs() {
    return Clock.Read(PageMillis());
}

void HoldClock() {
    Clock.Hold(PageMillis());
}

void ReleaseClock() {
    Clock.Release(PageMillis());
}

int32_t CalendarSeconds() {
    return static_cast<int32_t>(std::time(nullptr));
}

void Delay(int32_t millis) {
    // Yields to the browser meanwhile (Asyncify), so the page stays alive.
    if (millis > 0) emscripten_sleep(static_cast<unsigned>(millis));
}

// For tests and whoever watches the page: the game's clock now.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t GlitzerGameMillis() {
    return MilliSecs();
}
