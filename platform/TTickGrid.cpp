/*
 * Counts whole periods since construction; Take hands out those not yet taken.
 */
#include "platform/TTickGrid.h"

#include "platform/MonotonicClock.h"

TTickGrid::TTickGrid(int hertz)
    : Period(1000000000 / (hertz > 0 ? hertz : 1)), Start(MonotonicNanos()) {}

int TTickGrid::Take() {
    const int64_t ticks = TicksNow();
    const int passed = int(ticks - Taken);
    // With 2 taken and 5 now, 3 are returned.
    Taken = ticks;
    return passed;
}

int64_t TTickGrid::TicksNow() const {
    return (MonotonicNanos() - Start) / Period;
}
