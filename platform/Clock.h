#pragma once
// The millisecond clock, the calendar clock and wrap-safe clock arithmetic.
// Clock values are 32-bit counts that wrap; all arithmetic on them goes through
// these helpers so that a wrap never becomes signed overflow.
#include <cstdint>

// Milliseconds since the platform started; wraps after about 49 days.
int32_t MilliSecs();
// Whole seconds since 1970-01-01 00:00 UTC.
int32_t CalendarSeconds();
// Sleeps for the given number of milliseconds.
void Delay(int32_t millis);

// a + b with 32-bit wrap-around.
inline int32_t ClockAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// a - b with 32-bit wrap-around: the time from b to a.
inline int32_t ClockDiff(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// True when clock value a is at or after b (valid while they are less than 2^31 ms apart).
inline bool ClockReached(int32_t a, int32_t b) {
    return ClockDiff(a, b) >= 0;
}
