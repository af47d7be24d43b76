/*
 * Latches one button's raw counters, then zeroes them for the next frame.
 */
#include "toolkit/TInputMouseKey.h"

void TInputMouseKey::Update() {
    Down = _State;
    Hit = _Hit;
    Up = _Up;
    _Hit = 0;
    _Up = 0;
}
