/*
 * Turns successive machine readings into game time by summing their capped differences.
 */
#include "platform/TPlayClock.h"

#include "platform/Clock.h"

int32_t TPlayClock::Read(int32_t machine) {
    if (!Started) {
        Started = true;
        Now = machine;
    } else if (!Holding) {
        const int32_t passed = ClockDiff(machine, Machine);
        if (passed > 0) Now = ClockAdd(Now, passed < MaxStep ? passed : MaxStep);
    }
    // Stored even when held or capped, so the next reading cannot add the skipped time.
    Machine = machine;
    return Now;
}

void TPlayClock::Hold(int32_t machine) {
    Read(machine);
    Holding = true;
}

void TPlayClock::Release(int32_t machine) {
    // Read while still holding, so the held time is dropped.
    Read(machine);
    Holding = false;
}
