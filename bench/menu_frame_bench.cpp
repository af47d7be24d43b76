// What one frame of the game code costs on the CPU, without the GL: the whole menu frame
// (input, slides, sky, buttons, text, sound control, pointer) against the headless back end.
#include <benchmark/benchmark.h>

#include "platform/headless/Headless.h"
#include "shell/Startup.h"
#include "shell/TGame.h"

namespace {

void MenuFrame(benchmark::State& state) {
    Headless::Reset();
    Headless::RunProgram([] {
        Startup();
        TGame::Open();
    });
    Headless::AdvanceClock(2000); // past the fade-in
    int frame = 0;
    for (auto _ : state) {
        Headless::QueueMouseMove(300 + frame % 200, 200 + frame % 150);
        TGame::Frame();
        Headless::AdvanceClock(10);
        ++frame;
    }
    state.counters["quads"] = double(Headless::LastFrame().size());
}
BENCHMARK(MenuFrame);

} // namespace
