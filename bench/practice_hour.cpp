// An hour of practice play, headless, as fast as the machine runs it: the real start-up and
// frame loop, "Üben" clicked from the menu, then 360,000 frames of 10 ms with the scripted
// player clicking sleds (most gifts it drops score, every third other one is dropped anyway).
// Prints the time taken, and the resident memory and the heap in use after the first minute
// of play and in the last frame. Run from the repository root:
//   ./build/bench/practice_hour
// Exit status 1 when the hour takes more than 10 s, or when the memory grew by more than a
// few pages after the first minute: a leak of one small object per gift (1,800 gifts in the
// hour) would be over a hundred kilobytes. A few pages do come and go: the most objects alive
// at once, and so the heap's high-water mark, is not always reached in the first minute.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>

#include "Replay.h"
#include "ScriptedPlayer.h"
#include "field/FieldGlobals.h"
#include "shell/ShellGlobals.h"

namespace {

constexpr int CLICK = 160;        // the menu is fully shown by then
constexpr int MINUTE = 60 * 100;  // frames
constexpr int HOUR = 60 * MINUTE; // frames
constexpr double TIME_LIMIT_SECONDS = 10;
constexpr long GROWTH_LIMIT_KB = 16;

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double CpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

struct TMark {
    double Wall = 0, Cpu = 0;
    long Resident = 0;    // kB
    size_t HeapInUse = 0; // bytes allocated and not freed
};

TMark Mark(std::chrono::steady_clock::time_point start) {
    return {Seconds(start), CpuSeconds(), ResidentKilobytes(), mallinfo2().uordblks};
}

} // namespace

int main() {
    ScriptedPlayer player;
    TMark atClick, afterMinute, atEnd;
    const auto start = std::chrono::steady_clock::now();
    int smokeMost = 0;
    size_t sounds = 0;
    Replay replay;
    replay.Before(CLICK, [] { Replay::Click(400, 260); });
    replay.EveryFrame([&] {
        const int frame = Headless::FramesFlipped();
        if (frame < CLICK) return;
        if (frame == CLICK) atClick = Mark(start);
        if (frame == CLICK + MINUTE) afterMinute = Mark(start);
        if (frame == CLICK + HOUR) atEnd = Mark(start);
        if (SmokeList->Count() > smokeMost) smokeMost = SmokeList->Count();
        sounds += Headless::SoundsPlayed().size();
        Headless::ForgetSoundsPlayed(); // the back end's record, not the game's memory
        player.Act();
    });
    const int status = replay.Run(CLICK + HOUR);

    const double hourSeconds = atEnd.Wall - atClick.Wall;
    const long grown = atEnd.Resident - afterMinute.Resident;
    const long long heapGrown =
        static_cast<long long>(atEnd.HeapInUse) - static_cast<long long>(afterMinute.HeapInUse);
    std::printf("frames run: %d (start-up and menu %d, practice %d)\n", replay.Frames(), CLICK,
                replay.Frames() - CLICK);
    std::printf("start-up and menu:      %6.2f s\n", atClick.Wall);
    std::printf("the hour of play:       %6.2f s wall, %.2f s CPU   (target <= %.0f s)\n",
                hourSeconds, atEnd.Cpu - atClick.Cpu, TIME_LIMIT_SECONDS);
    std::printf("resident after 1 min:   %6ld kB\n", afterMinute.Resident);
    std::printf("resident at the end:    %6ld kB   (%+ld kB; target: no growth)\n", atEnd.Resident,
                grown);
    std::printf("heap in use after 1 min: %zu bytes; at the end: %+lld bytes\n",
                afterMinute.HeapInUse, heapGrown);
    std::printf("clicks %d, gifts loaded %d, score %d, orders left %d, sounds %zu, most smoke "
                "puffs %d\n",
                player.Clicks, GiftsLoaded, GameScore, OrdersLeft, sounds, smokeMost);
    const bool ran = status == Headless::STOPPED_BY_SCRIPT;
    if (!ran) std::printf("the game ended early with status %d\n", status);
    const bool kept = grown <= GROWTH_LIMIT_KB && heapGrown <= GROWTH_LIMIT_KB * 1024;
    return ran && hourSeconds <= TIME_LIMIT_SECONDS && kept ? 0 : 1;
}
