#pragma once
// One puff of chimney smoke.
#include <cstdint>

class TSmoke {
  public:
    double x = 0;
    double y = 0;
    double Angle = 0;
    double Rotation = 0;
    int Frame = 0;
    int32_t Time = 0;
};
