#pragma once
// One colour of the palette; the six colours are referred to everywhere by index 0 to 5.
#include <cstdint>

class TColor {
  public:
    // Fills Palette: red, yellow, green, cyan, blue, magenta.
    static int Init();
    static TColor _TColor(uint8_t red, uint8_t green, uint8_t blue);

    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
};
