#pragma once
// The fine clock of the SDL and the web back end, for pacing and measuring (the frame timer's
// tick grid, the renderer's spare time, the frame trace): CLOCK_MONOTONIC in nanoseconds.
#include <cstdint>
#include <ctime>

inline int64_t MonotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}
