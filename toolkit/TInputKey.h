#pragma once
// One key's raw counters (written by the event hook) and its per-frame snapshot.
#include <cstdint>

class TInputKey {
  public:
    // Latches the snapshot at time now and works out the auto-repeats that fell due.
    void Update(int32_t now);

    uint8_t _State = 0; // 1 while the latest event for the key was a key-down
    uint8_t _Hit = 0;   // key-downs since the last update
    uint8_t _Up = 0;    // key-ups since the last update
    uint8_t Hit = 0;
    uint8_t Up = 0;
    uint8_t Down = 0;
    uint8_t Retrigger = 0;      // auto-repeats due in this frame
    int32_t _RetriggerTime = 0; // clock time of the next auto-repeat
};

// First auto-repeat after a press, then the repeat period, in milliseconds.
constexpr int32_t KEY_REPEAT_DELAY = 500;
constexpr int32_t KEY_REPEAT_PERIOD = 40;
