#pragma once
// Trigonometry on angles in degrees, the unit of every angle in the game.
#include <cmath>

inline double Cos(double degrees) {
    return std::cos(degrees * (3.14159265358979323846 / 180.0));
}
