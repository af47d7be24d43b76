#pragma once
// The street's geometry and how far the play field is shown, shared by the world objects.
#include "field/WorldState.h"
#include "platform/Degrees.h"

constexpr int HOUSE_COUNT = 5;
constexpr int TRACK_COUNT = 5;
constexpr int GROUND_Y = 560; // a gift lands once its centre is below this line

// House i owns the landing span [HouseLeft(i), HouseLeft(i) + HOUSE_SPAN).
constexpr int HOUSE_SPAN = 100;
constexpr int HouseLeft(int house) {
    return 110 + 120 * house;
}
constexpr int HouseCentre(int house) {
    return 160 + 120 * house;
}
// Top edge of a sled on the track; 40 pixels between tracks, a sled is 32 tall.
constexpr int TrackTop(int track) {
    return 64 + 40 * track;
}

// How far the play field is shown: GameShown + PracticeShown, 0 to 1 (at most one is above 0).
inline double FieldVisibility() {
    return GameShown + PracticeShown;
}

// How far below its resting place the front layer is at the present visibility: 0 when the
// play field is fully shown, 256 (out of the window) when it is hidden. What belongs to the
// ground (craters, chimney smoke) moves with it.
inline double GroundOffset() {
    return 128 + 128 * Cos(180 * FieldVisibility());
}
