#pragma once
// The seeded random generator shared by the whole game.
#include <cstdint>

#include <array>

void SeedRnd(int32_t seed);
// The generator's whole state: a game's recording starts from it, its replay puts it back.
using TRandomState = std::array<uint32_t, 4>;
TRandomState SaveRandom();
void RestoreRandom(const TRandomState& state);
// Uniform integer in [low, high] (the bounds may come in either order).
int32_t Rand(int32_t low, int32_t high);
// Uniform real in [low, high).
double Rnd(double low, double high);
