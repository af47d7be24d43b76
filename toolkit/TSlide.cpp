/*
 * Moves a value to 0 or 1 by the clock: On and Off store the start value, target and time, and
 * Control computes Value afresh from them, so skipped frames do not slow it.
 */
#include "toolkit/TSlide.h"

#include <memory>

#include "platform/Clock.h"
#include "platform/FrameClock.h"
#include "toolkit/ToolkitGlobals.h"

double EaseLinear(double progress) {
    return progress;
}
double EaseUpperHalf(double progress) {
    return 2 * progress - 1;
}

TSlide* TSlide::New() {
    auto slide = std::make_shared<TSlide>();
    if (!SlideList) SlideList = std::make_unique<TList<TSlide>>();
    SlideList->AddLast(slide);
    return slide.get();
}

int TSlide::On(TEaseFunction f) {
    OldValue = Value;
    NewValue = 1.0;
    Time = FrameClock();
    func = f;
    return 0;
}

int TSlide::Off(TEaseFunction f) {
    OldValue = Value;
    NewValue = 0.0;
    Time = FrameClock();
    func = f;
    return 0;
}

int TSlide::Control() {
    if (Value == NewValue) return 0;
    const int32_t elapsed = ClockDiff(FrameClock(), Time);
    PreValue = OldValue + (double(elapsed) * (NewValue - OldValue)) / SLIDE_DURATION;
    // With EaseUpperHalf rising from 0, 1125 ms give PreValue 0.75 and Value 0.5.
    Value = func ? func(PreValue) : NewValue;
    if (!(Value >= 0)) Value = 0;
    if (!(Value <= 1)) Value = 1;
    return 0;
}
