#pragma once
#include <cstdint>

// Flip finishes a frame and lets the GL render it in the background; the frame is shown
// when the frame timer's tick comes (or before the next frame draws, if that is sooner).
// Frames so appear at the steady rhythm of the timer, however long each took to draw.
void PresentPendingFrame();
// Spends the time until the deadline (CLOCK_MONOTONIC nanoseconds) on work that would
// otherwise hold up a later frame.
void UseIdleTime(int64_t deadline);
