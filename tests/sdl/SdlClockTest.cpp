// The desktop's millisecond clock: the game plays on without the focus, but a gap nobody
// played through (the machine suspended, the process stopped) moves it one short step only.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Clock.h"
#include "platform/TPlayClock.h"

namespace {

TEST(SdlClock, AGapNobodyPlayedIsOneShortStep) {
    const int32_t before = MilliSecs();
    // Three times the step, as a stopped process sees it when it goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * PLAY_CLOCK_MAX_STEP));
    const int32_t moved = ClockDiff(MilliSecs(), before);
    EXPECT_EQ(moved, PLAY_CLOCK_MAX_STEP);
}

TEST(SdlClock, FramesCountWhole) {
    // Readings 10 ms apart follow the machine's clock: the game's speed is unchanged.
    const auto start = std::chrono::steady_clock::now();
    const int32_t before = MilliSecs();
    for (int frame = 0; frame < 20; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        MilliSecs();
    }
    const int32_t moved = ClockDiff(MilliSecs(), before);
    // The clock counts whole milliseconds: up to one more than the real time shows.
    const auto real = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count() /
                      1000;
    // Only a reading more than a step after the one before it loses time.
    EXPECT_GE(moved, 200);
    EXPECT_LE(moved, real + 2);
}

} // namespace
