#include <SDL.h>

#include <ctime>

#include "platform/Events.h"
#include "platform/TTimer.h"
#include "platform/gl/MonotonicClock.h"
#include "platform/sdl/SdlPresent.h"

namespace {

void SleepUntil(int64_t deadline) {
    timespec until{};
    until.tv_sec = time_t(deadline / 1000000000);
    until.tv_nsec = long(deadline % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {
    }
}

// Ticks fall on a fixed grid from the timer's creation, so the rate holds over time
// however late single frames are.
class TSdlTimer : public TTimer {
  public:
    explicit TSdlTimer(int hertz)
        : Period(1000000000 / (hertz > 0 ? hertz : 1)), Start(MonotonicNanos()) {}

    int Wait() override {
        int64_t ticks = TicksNow();
        const int64_t deadline = Start + (Seen + 1) * Period;
        // Leave a millisecond for the last upload and the present.
        if (ticks <= Seen) UseIdleTime(deadline - 1000000);
        ticks = TicksNow();
        while (ticks <= Seen) {
            // Sleep on the event queue so input is handled while waiting; the last
            // fraction of a millisecond is slept precisely.
            const int64_t remaining = deadline - MonotonicNanos();
            if (remaining > 1500000) {
                if (SDL_WaitEventTimeout(nullptr, int(remaining / 1000000) - 1)) PollSystem();
            } else if (remaining > 0) {
                SleepUntil(deadline);
            }
            ticks = TicksNow();
        }
        const int passed = int(ticks - Seen);
        Seen = ticks;
        PresentPendingFrame();
        return passed;
    }

  private:
    int64_t TicksNow() const { return (MonotonicNanos() - Start) / Period; }

    int64_t Period;
    int64_t Start;
    int64_t Seen = 0;
};

} // namespace

std::unique_ptr<TTimer> TTimer::Create(int hertz) {
    return std::make_unique<TSdlTimer>(hertz);
}
