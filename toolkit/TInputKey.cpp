#include "toolkit/TInputKey.h"

#include "platform/Clock.h"

void TInputKey::Update(int32_t now) {
    Down = _State;
    Hit = _Hit;
    Up = _Up;
    if (Hit != 0) _RetriggerTime = ClockAdd(now, KEY_REPEAT_DELAY);
    Retrigger = 0;
    if (Down != 0) {
        // Compared as clock values so that the wrap of the clock cannot start a runaway loop.
        while (ClockReached(now, _RetriggerTime)) {
            _RetriggerTime = ClockAdd(_RetriggerTime, KEY_REPEAT_PERIOD);
            ++Retrigger;
        }
    }
    _Hit = 0;
    _Up = 0;
}
