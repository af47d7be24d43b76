#pragma once
// A periodic timer that paces the frame loop.
#include <memory>

class TTimer {
  public:
    virtual ~TTimer() = default;
    // Blocks until at least one tick has passed since the previous Wait, handling window
    // events meanwhile; returns the number of ticks since then (at least 1).
    virtual int Wait() = 0;
    // A timer ticking hertz times per second, raising no event.
    static std::unique_ptr<TTimer> Create(int hertz);
};
