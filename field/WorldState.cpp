/*
 * Defines the frame clock, score counters and slide values, all starting at zero.
 */
#include "field/WorldState.h"

int32_t CurrentMillis = 0;
int32_t PreviousMillis = 0;
int32_t FrameMillis = 0;

int32_t GameScore = 0;
int32_t OrdersLeft = 0;
int32_t GiftsLoaded = 0;

double GameShown = 0;
double PracticeShown = 0;
