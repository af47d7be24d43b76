#pragma once
// A moment on the machine's own clock by which a network wait has to be over. Resolving a
// name and connecting wait on real sockets and real resolvers, so they count real time, not
// the game's clock (which a test back end holds still between its own steps); the two share
// one deadline, so together they never take longer than it allows.
#include <chrono>
#include <cstdint>

class TNetDeadline {
  public:
    // The deadline millis milliseconds from now (now itself for 0 or less).
    explicit TNetDeadline(int32_t millis);

    // Whole milliseconds left, rounded up; 0 once the deadline has passed.
    int32_t MillisLeft() const;
    std::chrono::steady_clock::time_point Moment() const { return At; }

  private:
    std::chrono::steady_clock::time_point At;
};
