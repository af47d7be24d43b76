// The frame timer in the browser. The game's loop blocks in Wait as on the desktop; here
// Wait gives the browser its turn (Asyncify unwinds the loop and winds it up again), and
// comes back at a display refresh: the browser shows the frame just drawn and delivers the
// events meanwhile. Ticks fall on a 10 ms grid as on the desktop, and a frame waits for a
// refresh in a tick it has not had yet, so the game draws once per refresh, at most 100
// times a second; a slow frame still waits for one refresh, or nothing would be shown.
// While the player is away from the page the wait lasts until the player is back.
#include <emscripten/emscripten.h>

#include "platform/Events.h"
#include "platform/MonotonicClock.h"
#include "platform/TTickGrid.h"
#include "platform/TTimer.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebSaves.h"
#include "platform/web/WebWindow.h"

// Resumes at the next animation frame (requestAnimationFrame), or when the player leaves:
// a hidden page has no animation frames.
// clang-format off
EM_ASYNC_JS(void, WaitForDisplayRefresh, (), {
    await new Promise(function(resolve) {
        requestAnimationFrame(resolve);
        Module['glitzerPause'].onChange(resolve);
    });
});

// Resumes once the player is back (pause.js).
EM_ASYNC_JS(void, WaitForThePlayer, (), {
    while (Module['glitzerPause'].away()) {
        await new Promise(function(resolve) { Module['glitzerPause'].onChange(resolve); });
    }
});
// clang-format on

bool PlayerAway() {
    return EM_ASM_INT({ return Module['glitzerPause'].away() ? 1 : 0; }) != 0;
}

namespace {

int FramesShown = 0;

class TWebTimer : public TTimer {
  public:
    explicit TWebTimer(int hertz) : Grid(hertz) {}

    int Wait() override;

  private:
    TTickGrid Grid;
};

// Not inlined, so that the loop's one way into the browser has a name of its own for the
// Asyncify list (see platform/web/CMakeLists.txt).
__attribute__((noinline)) int TWebTimer::Wait() {
    // What the frame saved goes to the browser's storage.
    StoreSavedFiles();
    // A few milliseconds of the frame's spare time make pictures textures ahead of need.
    UseIdleTime(MonotonicNanos() + 3000000);
    do {
        WaitForDisplayRefresh();
        if (PlayerAway()) {
            // Nothing of the time away counts: the world stands still where it was.
            HoldClock();
            WaitForThePlayer();
            ReleaseClock();
        }
    } while (!Grid.TickDue());
    return Grid.Take();
}

} // namespace

void FrameShown() {
    // For tests and whoever watches the page: the frames drawn so far.
    EM_ASM({ Module['frames'] = $0; }, FramesShown + 1);
    if (++FramesShown == 1) {
        // The page measures the time to the first frame and what it took to load.
        // clang-format off
        EM_ASM({
            if (Module['onFirstFrame']) Module['onFirstFrame']();
        });
        // clang-format on
    }
}

std::unique_ptr<TTimer> TTimer::Create(int hertz) {
    return std::make_unique<TWebTimer>(hertz);
}
