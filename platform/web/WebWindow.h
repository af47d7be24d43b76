#pragma once
// What the window tells the rest of the web back end.
#include <cstdint>

// Called by Flip: a frame is complete (the page learns when the first one is).
void FrameShown();
// Spends the time until the deadline (CLOCK_MONOTONIC nanoseconds) on uploading pictures the
// next frames may draw.
void UseIdleTime(int64_t deadline);
