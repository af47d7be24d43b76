#pragma once
// A value between 0 and 1 that moves to 0 or 1 over 1500 ms along an easing function.
// Screens keep their visibility in slides and change screens by turning slides on and off.
#include <cstdint>

#include <memory>

#include "platform/TList.h"

using TEaseFunction = double (*)(double progress);

// f(p) = p: an even change over the whole 1500 ms.
double EaseLinear(double progress);
// f(p) = 2p - 1: on, stays 0 for 750 ms then rises; off, falls to 0 in 750 ms.
double EaseUpperHalf(double progress);

constexpr int32_t SLIDE_DURATION = 1500;

class TSlide {
  public:
    // A new slide, appended to SlideList.
    static TSlide* New();

    int On(TEaseFunction f);
    int Off(TEaseFunction f);
    // Advances Value for the present clock time; clamps it to exactly 0 or 1 at the ends.
    int Control();

    double Value = 0;
    double OldValue = 0;
    double NewValue = 0;
    double PreValue = 0;
    int32_t Time = 0;
    TEaseFunction func = nullptr;
};
