#pragma once
// A rising score pop-up; creating one is what adds points to the game.
#include <cstdint>

class TScore {
  public:
    int x = 0;
    double y = 0;
    int Score = 0;
    int32_t Time = 0; // clock time at which the pop-up is gone
};
