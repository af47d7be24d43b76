#pragma once
// The mark a landing gift leaves in the snow.
#include <cstdint>

class TCrater {
  public:
    int x = 0;
    int32_t Time = 0; // clock time at which the mark is gone
};
