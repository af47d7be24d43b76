// What one frame of a busy practice game costs the game code on the CPU, without the GL:
// input, slides, sky, HUD, the houses, the whole world (four sleds with gifts, four falling
// gifts, a hundred smoke puffs, thirty landing marks, ten pop-ups), lights, sound control
// and pointer, against the headless back end.
#include <benchmark/benchmark.h>

#include "bench/BusyWorld.h"
#include "platform/Events.h"
#include "platform/headless/Headless.h"
#include "shell/Startup.h"
#include "shell/TGame.h"

namespace {

// Frames between two rebuilds of the world: a second of play, in which nothing of it leaves.
constexpr int REBUILD_EVERY = 100;

void BusyGameFrame(benchmark::State& state) {
    Headless::Reset();
    Headless::RunProgram([] {
        Startup();
        TGame::Open();
    });
    Headless::AdvanceClock(2000); // past the menu's fade-in
    TGame::Frame();
    Headless::AdvanceClock(10);
    // "Üben", clicked as a player does; then the houses rise and the chimneys start to smoke.
    Headless::QueueMouseMove(400, 260);
    Headless::QueueMouseDown(MOUSE_LEFT);
    Headless::QueueMouseUp(MOUSE_LEFT);
    for (int i = 0; i < 450; ++i) {
        TGame::Frame();
        Headless::AdvanceClock(10);
    }
    BusyWorld::Fill();
    int frame = 0;
    BusyWorld::TCensus least = BusyWorld::Count();
    for (auto _ : state) {
        if (frame % REBUILD_EVERY == REBUILD_EVERY - 1) {
            state.PauseTiming();
            const BusyWorld::TCensus now = BusyWorld::Count();
            least.Puffs = std::min(least.Puffs, now.Puffs);
            least.Gifts = std::min(least.Gifts, now.Gifts);
            BusyWorld::Fill();
            state.ResumeTiming();
        }
        // The pointer wanders over the houses, where it releases nothing.
        Headless::QueueMouseMove(150 + frame % 500, 400 + frame % 150);
        TGame::Frame();
        Headless::AdvanceClock(10);
        ++frame;
    }
    const BusyWorld::TCensus last = BusyWorld::Count();
    state.counters["quads"] = double(Headless::LastFrame().size());
    state.counters["sleds"] = last.Sleds;
    state.counters["gifts_min"] = std::min(least.Gifts, last.Gifts);
    state.counters["puffs_min"] = std::min(least.Puffs, last.Puffs);
    state.counters["craters"] = last.Craters;
    state.counters["popups"] = last.Popups;
}
BENCHMARK(BusyGameFrame);

} // namespace
