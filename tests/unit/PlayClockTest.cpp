// The game's clock made from a machine's: it follows the machine's time frame by frame, cuts
// a gap nobody played through to one short step, stands still while held, and wraps at
// 32 bits like every clock value.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/TPlayClock.h"

namespace {

constexpr int32_t STEP = PLAY_CLOCK_MAX_STEP;
// A machine clock 20 ms before its wrap from 2^31 - 1 to -2^31, and one before 0 = 2^32.
constexpr int32_t BEFORE_SIGNED_WRAP = INT32_MAX - 19;
constexpr int32_t BEFORE_ZERO = -20;

struct TReadings {
    const char* What;
    int32_t Start;
    std::vector<int32_t> Passed; // machine milliseconds before each further reading
    std::vector<int32_t> Moved;  // what the game's clock moves at each of them
};

TEST(PlayClock, FollowsTheMachineButCutsEveryGapToOneShortStep) {
    const std::vector<TReadings> cases = {
        {"frames at 100 Hz", 5000, {10, 10, 11, 9}, {10, 10, 11, 9}},
        {"a slow frame still counts whole", 5000, {STEP - 1, STEP}, {STEP - 1, STEP}},
        {"a 10 s stop counts as one step", 5000, {10, 10000, 10}, {10, STEP, 10}},
        {"a day's suspend too", 5000, {86400000, 10}, {STEP, 10}},
        {"across the signed wrap", BEFORE_SIGNED_WRAP, {10, 10, 10}, {10, 10, 10}},
        {"a gap across the signed wrap", BEFORE_SIGNED_WRAP, {10, 5000, 10}, {10, STEP, 10}},
        {"a gap across zero", BEFORE_ZERO, {15000, 10}, {STEP, 10}},
        {"a clock that went back", 5000, {10, -30, 10}, {10, 0, 10}},
    };
    for (const TReadings& c : cases) {
        TPlayClock clock;
        int32_t machine = c.Start;
        int32_t game = clock.Read(machine);
        EXPECT_EQ(game, c.Start) << c.What << ": the first reading is the machine's";
        for (size_t i = 0; i < c.Passed.size(); ++i) {
            machine = int32_t(uint32_t(machine) + uint32_t(c.Passed[i]));
            const int32_t now = clock.Read(machine);
            EXPECT_EQ(int32_t(uint32_t(now) - uint32_t(game)), c.Moved[i])
                << c.What << ", reading " << i + 1;
            game = now;
        }
    }
}

TEST(PlayClock, StandsStillWhileHeldAndGoesOnFromThere) {
    // Held at the signed wrap for ten minutes: no time of it counts, before or after.
    TPlayClock clock;
    int32_t machine = BEFORE_SIGNED_WRAP;
    const int32_t start = clock.Read(machine);
    machine += 15;
    clock.Hold(machine); // 15 ms of play before the page was hidden
    EXPECT_TRUE(clock.Held());
    for (int i = 0; i < 3; ++i) {
        machine = int32_t(uint32_t(machine) + 200000u);
        EXPECT_EQ(clock.Read(machine), int32_t(uint32_t(start) + 15u));
    }
    clock.Release(machine);
    EXPECT_FALSE(clock.Held());
    EXPECT_EQ(clock.Read(int32_t(uint32_t(machine) + 10u)), int32_t(uint32_t(start) + 25u));
}

} // namespace
