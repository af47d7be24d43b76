#pragma once
// The game's millisecond clock, made from a machine's clock. It runs as the machine's clock
// runs, except across a gap nobody can have played through: one reading never moves it on
// by more than MaxStep (a machine suspended, a process stopped and continued, a page the
// browser stopped drawing), and while it is held it stands still. The world moves by the
// time between frames, so a cut gap is a frame that moved as far as a slow one, and no gift
// falls and lands unseen. All arithmetic wraps at 32 bits, as every clock value does.
#include <cstdint>

// Long enough for any frame a player still plays through (10 frames a second), short enough
// that nothing in the world happens in one step: a gift falls for 1.5 s or more.
constexpr int32_t PLAY_CLOCK_MAX_STEP = 100;

class TPlayClock {
  public:
    explicit TPlayClock(int32_t maxStep = PLAY_CLOCK_MAX_STEP) : MaxStep(maxStep) {}

    // The game's time at the machine's reading `machine`: moved on by the machine's time
    // since the previous reading, at most MaxStep; not at all while held, nor when the
    // machine's clock went back. The first reading gives the machine's own value.
    int32_t Read(int32_t machine);
    // From the machine's reading `machine` on the clock stands still until Release.
    void Hold(int32_t machine);
    // The clock goes on from where it stood; the machine's time while held never counts.
    void Release(int32_t machine);
    bool Held() const { return Holding; }

  private:
    int32_t MaxStep;
    int32_t Machine = 0; // the machine's previous reading
    int32_t Now = 0;     // the game's time at it
    bool Started = false;
    bool Holding = false;
};
