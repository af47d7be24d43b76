#pragma once
// Mouse position and wheel: raw values from the hook, the frame's values and their change.
#include <cstdint>

class TInputMouseCoords {
  public:
    void Update();

    int _x = 0, _y = 0, _z = 0;
    int x = 0, y = 0, z = 0;
    int SpeedX = 0, SpeedY = 0, SpeedZ = 0;
};
