// How often a finger's tap hits the sled it aims at, on a phone held upright and sideways and
// on a tablet: the finger model of tests/unit/FingerTaps.h, each tap a frame of a real
// practice game. "before" is the sled's exact rectangle (a tap was a click where it landed),
// "after" a finger's margin of 44 CSS px. A measurement, not a test:
//   build/bench/touch_reach [taps per screen, 5000] [seed, 25]
// Measured so (5000 taps, seed 25): portrait 390x844 49.3 % before, 98.6 % after; landscape
// 844x390 66.5 %, 99.4 %; tablet 1180x820 97.3 %, 100.0 %.
#include <cstdio>
#include <cstdlib>

#include "FingerTaps.h"

int main(int argc, char** argv) {
    const int taps = argc > 1 ? std::atoi(argv[1]) : 5000;
    const auto seed = uint32_t(argc > 2 ? std::atoi(argv[2]) : 25);
    std::printf("finger model: aim at the sled's middle, Gaussian offset sigma %.0f CSS px a "
                "side; %d taps a screen, seed %u\n",
                FingerTaps::SIGMA_CSS, taps, unsigned(seed));
    std::printf("%-20s %8s %8s\n", "screen", "before", "after");
    for (const FingerTaps::TScreen& screen :
         {FingerTaps::PORTRAIT, FingerTaps::LANDSCAPE, FingerTaps::TABLET}) {
        const double before = FingerTaps::Measure(screen, false, taps, seed).Rate();
        const double after = FingerTaps::Measure(screen, true, taps, seed).Rate();
        std::printf("%-20s %7.1f%% %7.1f%%\n", screen.Name.c_str(), 100 * before, 100 * after);
    }
    return 0;
}
