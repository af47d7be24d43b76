#pragma once
// What the world of a game shares with the shell that runs it. The shell samples the frame
// clock and says how far it shows the play field before the world runs; the world raises the
// score and takes orders, which the shell reads back. Kept here, below the shell, so that the
// world never reads the shell's own state.
#include <cstdint>

extern int32_t CurrentMillis;  // clock sampled at the start of the frame
extern int32_t PreviousMillis; // CurrentMillis of the previous frame
extern int32_t FrameMillis;    // length of the last frame: world movement scales with it

extern int32_t GameScore;   // points of the current game
extern int32_t OrdersLeft;  // orders left; a miss takes one
extern int32_t GiftsLoaded; // gifts handed to sleds in this game; sleds speed up with it

// How far the scored game and the practice game are shown in this frame (the values of their
// slides, at most one of them above 0), handed in by the play screen before the world runs.
extern double GameShown;
extern double PracticeShown;
