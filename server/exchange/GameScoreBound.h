#pragma once
// The most points a game can reach in the time it lasted, worked out from the play field's
// own rules (field/TSled.cpp, field/TGift.cpp, field/TLight.cpp): an entry above it was not
// played but written.
#include <cstdint>

// The game's length from its two readings of the game's 32-bit millisecond clock, which
// wraps: the difference modulo 2^32, read as signed. Negative when the end lies before the
// start, which a game shorter than 24 days never gives.
int64_t GameLengthMillis(int32_t startMillis, int32_t endMillis);

// The most points a game of `lengthMillis` (0 or more) can have scored.
int64_t MostGamePoints(int64_t lengthMillis);
