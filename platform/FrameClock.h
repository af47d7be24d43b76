#pragma once
// The clock as a frame of the game reads it: sampled once at the start of the frame and read
// back by everything the frame does (the slides, the start and end of a game), so that one
// frame's rules see one time and the frame clocks alone replay a game exactly. A frame that
// waits for something outside (the online exchange) lets go of it: what follows in that
// frame reads the clock afresh, as a slide started after the wait must.
#include <cstdint>

// Reads the millisecond clock and holds it for the frame; returns it.
int32_t SampleFrameClock();
// The clock the frame holds, or the millisecond clock while none is held.
int32_t FrameClock();
// From now to the next sample, FrameClock reads the millisecond clock: at the end of a frame,
// and after a wait within one.
void ReleaseFrameClock();
