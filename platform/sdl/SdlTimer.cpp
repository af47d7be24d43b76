#include <SDL.h>

#include <ctime>

#include "platform/Events.h"
#include "platform/MonotonicClock.h"
#include "platform/TTickGrid.h"
#include "platform/TTimer.h"
#include "platform/sdl/SdlPresent.h"

namespace {

void SleepUntil(int64_t deadline) {
    timespec until{};
    until.tv_sec = time_t(deadline / 1000000000);
    until.tv_nsec = long(deadline % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

class TSdlTimer : public TTimer {
  public:
    explicit TSdlTimer(int hertz) : Grid(hertz) {}

    int Wait() override {
        const int64_t deadline = Grid.NextTick();
        // Leave a millisecond for the last upload and the present.
        if (!Grid.TickDue()) UseIdleTime(deadline - 1000000);
        while (!Grid.TickDue()) {
            // Sleep on the event queue so input is handled while waiting; the last
            // fraction of a millisecond is slept precisely.
            const int64_t remaining = deadline - MonotonicNanos();
            if (remaining > 1500000) {
                if (SDL_WaitEventTimeout(nullptr, int(remaining / 1000000) - 1)) PollSystem();
            } else if (remaining > 0) {
                SleepUntil(deadline);
            }
        }
        const int passed = Grid.Take();
        PresentPendingFrame();
        return passed;
    }

  private:
    TTickGrid Grid;
};

} // namespace

std::unique_ptr<TTimer> TTimer::Create(int hertz) {
    return std::make_unique<TSdlTimer>(hertz);
}
