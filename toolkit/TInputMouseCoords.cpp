/*
 * Latches the raw mouse values and derives the change since the previous update.
 */
#include "toolkit/TInputMouseCoords.h"

void TInputMouseCoords::Update() {
    const int oldX = x, oldY = y, oldZ = z;
    x = _x;
    y = _y;
    z = _z;
    SpeedX = x - oldX;
    SpeedY = y - oldY;
    SpeedZ = z - oldZ;
}
