#pragma once
// The seeded random generator shared by the whole game.
#include <cstdint>

void SeedRnd(int32_t seed);
// Uniform integer in [low, high] (the bounds may come in either order).
int32_t Rand(int32_t low, int32_t high);
// Uniform real in [low, high).
double Rnd(double low, double high);
