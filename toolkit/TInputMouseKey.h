#pragma once
// One mouse button's raw counters and its per-frame snapshot (no auto-repeat).
#include <cstdint>

class TInputMouseKey {
  public:
    void Update();

    uint8_t _State = 0;
    uint8_t _Hit = 0;
    uint8_t _Up = 0;
    uint8_t Hit = 0;
    uint8_t Up = 0;
    uint8_t Down = 0;
};
