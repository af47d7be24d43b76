// The frame timer's tick grid on the real clock: ticks stay on the grid of the timer's start
// however late they are taken, so a slow frame does not shift every later one.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/MonotonicClock.h"
#include "platform/TTickGrid.h"

namespace {

constexpr int64_t MILLIS = 1000000;

void WaitUntil(int64_t when) {
    while (MonotonicNanos() < when) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(TickGrid, LateTicksAreTakenTogetherAndTheGridDoesNotMove) {
    TTickGrid grid(100);
    const int64_t first = grid.NextTick();
    // Three ticks late, taken at once: every tick come so far counts.
    WaitUntil(first + 30 * MILLIS + MILLIS / 2);
    ASSERT_TRUE(grid.TickDue());
    const int taken = grid.Take();
    EXPECT_GE(taken, 4);
    // The next tick is on the grid, not a period after the late take.
    EXPECT_EQ(grid.NextTick(), first + int64_t(taken) * 10 * MILLIS);
    WaitUntil(grid.NextTick());
    EXPECT_TRUE(grid.TickDue());
    EXPECT_GE(grid.Take(), 1);
}

TEST(TickGrid, NoRateTicksOncePerSecond) {
    for (int hertz : {0, -5}) {
        const int64_t before = MonotonicNanos();
        TTickGrid grid(hertz);
        EXPECT_GE(grid.NextTick(), before + 1000 * MILLIS) << hertz;
        EXPECT_LE(grid.NextTick(), MonotonicNanos() + 1000 * MILLIS) << hertz;
    }
}

} // namespace
