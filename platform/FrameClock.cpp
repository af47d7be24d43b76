/*
 * Returns the millisecond clock as last sampled until it is released, so reads in between agree.
 */
#include "platform/FrameClock.h"

#include "platform/Clock.h"

namespace {
bool Held = false;
int32_t HeldMillis = 0;
} // namespace

int32_t SampleFrameClock() {
    HeldMillis = MilliSecs();
    Held = true;
    return HeldMillis;
}

int32_t FrameClock() {
    return Held ? HeldMillis : MilliSecs();
}

void ReleaseFrameClock() {
    Held = false;
}
