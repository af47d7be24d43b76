// What loading "highscore.dat" costs when the file is long: a file of zeros (every all-zero
// record passes its check) of 64 MiB and of 1 GiB, kept as a hole so it takes no disk. Besides
// the time, "peak_growth_kB" is how far the process's resident memory rose above what it used
// before the load; holding every record would take about ten bytes of memory per byte of
// file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "highscores/THighscoreList.h"

namespace {

long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

void LoadLongFileOfZeros(benchmark::State& state) {
    const auto origin = std::filesystem::current_path();
    std::string directory =
        (std::filesystem::temp_directory_path() / "glitzerpost-load-XXXXXX").string();
    if (!mkdtemp(directory.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::filesystem::current_path(directory);
    { std::ofstream("highscore.dat"); }
    std::filesystem::resize_file("highscore.dat", uintmax_t(state.range(0)) << 20);

    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = StatusKilobytes("VmRSS");
        state.ResumeTiming();
        THighscoreList list;
        list.Load();
        benchmark::DoNotOptimize(list.List.Count());
        state.PauseTiming();
        growth = std::max(growth, StatusKilobytes("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["peak_growth_kB"] = double(growth);
    state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) << 20));

    std::filesystem::current_path(origin);
    std::filesystem::remove_all(directory);
}

} // namespace

BENCHMARK(LoadLongFileOfZeros)->Arg(64)->Arg(1024)->Iterations(1)->Unit(benchmark::kMillisecond);
