#pragma once
// The frame timer's ticks, shared by the back ends with a real clock (MonotonicNanos): they
// fall on a fixed grid from the grid's creation, so the rate holds over time however late
// single frames are.
#include <cstdint>

class TTickGrid {
  public:
    explicit TTickGrid(int hertz);
    // When the first tick not taken yet falls (MonotonicNanos).
    int64_t NextTick() const { return Start + (Taken + 1) * Period; }
    // True once a tick not taken yet has come.
    bool TickDue() const { return TicksNow() > Taken; }
    // Takes every tick come so far: their number since the last Take.
    int Take();

  private:
    int64_t TicksNow() const;

    int64_t Period;
    int64_t Start;
    int64_t Taken = 0;
};
