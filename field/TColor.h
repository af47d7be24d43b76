#pragma once
// One colour of the palette; the six colours are referred to everywhere by index 0 to 5.
#include <cstdint>

class TColor {
  public:
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};
