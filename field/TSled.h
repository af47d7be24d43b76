#pragma once
// A sled crossing the sky on one of five tracks.
#include <cstdint>

class TGift;

class TSled {
  public:
    double x = 0;
    int Track = 0;
    double Speed = 0;
    TGift* Gift = nullptr;
    int Frame = 0;
    int32_t FrameTime = 0;
};
