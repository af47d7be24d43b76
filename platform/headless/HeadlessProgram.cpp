/*
 * Runs a program without real time passing: the clock is a number in the shared state. Delays and
 * timer waits add to it and return at once. Ending the program throws an exception, which
 * RunProgram turns into the returned status.
 */
#include <cstdio>

#include "platform/Clock.h"
#include "platform/FrameClock.h"
#include "platform/Graphics.h"
#include "platform/Program.h"
#include "platform/TTimer.h"
#include "platform/headless/HeadlessState.h"

namespace Headless {

TState& State() {
    static TState state;
    return state;
}

void Reset(int32_t startMillis) {
    // Comes first: it drops the script and delay hook too, and would put the clock back to 1000.
    State() = TState{};
    State().Clock = startMillis;
    ClearEventHooks();
    ResetDrawState();
    DiscardDrawing(false);
    ReleaseFrameClock();
    ResetAudio();
    SetAppTitle("");
}

void SetQuiet(bool quiet) {
    State().Quiet = quiet;
    DiscardDrawing(quiet);
}

void SetClock(int32_t millis) {
    State().Clock = millis;
}
void AdvanceClock(int32_t millis) {
    State().Clock = ClockAdd(State().Clock, millis);
}
void SetCalendarSeconds(int32_t seconds) {
    State().Calendar = seconds;
}
void SetDelayHook(std::function<void(int32_t)> hook) {
    State().DelayHook = std::move(hook);
}
void SetFrameStep(int32_t millis) {
    State().FrameStep = millis;
}
void SetFrameScript(std::function<bool(int)> script) {
    State().Script = std::move(script);
}

int RunProgram(const std::function<void()>& program) {
    try {
        program();
    } catch (const TExit& exit) {
        return exit.Status;
    }
    return 0;
}

} // namespace Headless

void PlatformInit() {}

void EndProgram(int status) {
    std::fflush(stdout);
    // Unwinds the stack up to RunProgram, so code after a call to EndProgram does not run.
    throw Headless::TExit{status};
}

int32_t MilliSecs() {
    return Headless::State().Clock;
}
int32_t CalendarSeconds() {
    return Headless::State().Calendar;
}
void Delay(int32_t millis) {
    // A negative delay leaves the clock alone, but the hook still gets it: Delay(-5) adds 0 and
    // passes -5.
    Headless::AdvanceClock(millis > 0 ? millis : 0);
    if (Headless::State().DelayHook) Headless::State().DelayHook(millis);
}

namespace {

class THeadlessTimer : public TTimer {
  public:
    int Wait() override {
        Headless::TState& state = Headless::State();
        Headless::AdvanceClock(state.FrameStep);
        // The script sees the clock already advanced: from 1000 with a step of 10, it reads 1010.
        if (state.Script && !state.Script(state.Flipped)) EndProgram(Headless::STOPPED_BY_SCRIPT);
        return 1;
    }
};

} // namespace

std::unique_ptr<TTimer> TTimer::Create(int /*hertz*/) {
    return std::make_unique<THeadlessTimer>();
}
