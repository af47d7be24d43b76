// What a replay costs the server: CPU per replay of a typical scored game (2 to 4 minutes of
// play, on the desktop's jittering millisecond clock) and of a 30-minute game, each from the
// recording's bytes to the answer, start-up included; and the size of a typical recording and
// of the recordings file of a full local list. Run on one free core:
//   taskset -c 1 build/bench/replay_bench      (from the source folder: the pictures)
// The games are played once, before timing, by the scripted player of the whole-game tests.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>

#include "RecordedGames.h"
#include "highscores/THighscoreList.h"
#include "highscores/TRecordingsFile.h"
#include "replay/TGameReplay.h"

namespace {

constexpr int32_t TYPICAL_LEAST = 2 * 60 * 100; // frames: 2 minutes at 100 a second
constexpr int32_t TYPICAL_MOST = 4 * 60 * 100;

// The first scored game of a careful player that lasts 2 to 4 minutes, on the clock given.
TPlayedGame FindTypicalGame(TFrameClock clock) {
    for (int careful = 4;; ++careful) {
        TGamePlan plan;
        plan.Seed = uint32_t(careful);
        plan.StartMillis = 1000 + 977 * careful;
        plan.MissEvery = careful;
        plan.WildPressesPerMille = 20;
        plan.Clock = clock;
        TPlayedGame played = PlayRecordedGame(plan);
        const auto frames = int32_t(played.Recording.Frames.size());
        if (played.Ended && frames >= TYPICAL_LEAST && frames <= TYPICAL_MOST) return played;
    }
}

// On the desktop's millisecond clock, now and then a millisecond late.
const TPlayedGame& TypicalGame() {
    static const TPlayedGame game = FindTypicalGame(TFrameClock::Jitter);
    return game;
}

// Thirty minutes of practice: the world of a scored game, as long as the longest.
const TPlayedGame& HalfHourGame() {
    static const TPlayedGame game = [] {
        TGamePlan plan;
        plan.Practice = true;
        plan.PracticeFrames = 30 * 60 * 100;
        plan.MissEvery = 5;
        plan.WildPressesPerMille = 20;
        plan.Clock = TFrameClock::Jitter;
        return PlayRecordedGame(plan);
    }();
    return game;
}

void Replay(benchmark::State& state, const TPlayedGame& game) {
    for (auto _ : state) {
        const TReplayResult result = TGameReplay::Play(game.Bytes);
        if (!result.Ok || result.Score != game.Score) state.SkipWithError("not replayed");
        benchmark::DoNotOptimize(result.Score);
    }
    const double frames = double(game.Recording.Frames.size());
    state.counters["frames"] = frames;
    state.counters["score"] = game.Score;
    state.counters["bytes"] = double(game.Bytes.size());
    // Microseconds of CPU per frame: the time over the frames counted in millions.
    state.counters["us_per_frame"] = benchmark::Counter(
        frames / 1e6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReplayTypicalScoredGame(benchmark::State& state) {
    Replay(state, TypicalGame());
}
BENCHMARK(BM_ReplayTypicalScoredGame)->Unit(benchmark::kMillisecond);

void BM_ReplayHalfHourGame(benchmark::State& state) {
    Replay(state, HalfHourGame());
}
BENCHMARK(BM_ReplayHalfHourGame)->Unit(benchmark::kMillisecond);

// The bytes a 60 Hz display's clock costs a recording of the same length, and the file of a
// full local list of typical games.
void BM_RecordingSizes(benchmark::State& state) {
    const TPlayedGame& typical = TypicalGame();
    // In a browser on a 60 Hz display: frames of 16 and 17 ms.
    const TPlayedGame browser = FindTypicalGame(TFrameClock::SixtyHertz);

    const std::filesystem::path origin = std::filesystem::current_path();
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("replay_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    TRecordingsFile file;
    THighscoreList list;
    for (int place = 0; place < 10; ++place) {
        auto entry = THighscore::Create(typical.Score - place, "Spielerin " + std::to_string(place),
                                        1765800000, place, place + 1, 0);
        file.Add(*entry, typical.Bytes);
        list.List.AddLast(entry);
    }
    file.Save(list);
    const auto fileBytes = std::filesystem::file_size(TRecordingsFile::FILE_NAME);
    std::filesystem::current_path(origin);
    std::filesystem::remove_all(scratch);

    for (auto _ : state) benchmark::DoNotOptimize(typical.Bytes.size());
    state.counters["typical_bytes"] = double(typical.Bytes.size());
    state.counters["typical_frames"] = double(typical.Recording.Frames.size());
    state.counters["typical_presses"] = typical.Presses;
    state.counters["sixty_hz_bytes"] = double(browser.Bytes.size());
    state.counters["sixty_hz_frames"] = double(browser.Recording.Frames.size());
    state.counters["half_hour_bytes"] = double(HalfHourGame().Bytes.size());
    state.counters["full_list_file_bytes"] = double(fileBytes);
}
BENCHMARK(BM_RecordingSizes)->Iterations(1);

} // namespace
