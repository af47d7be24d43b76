/*
 * Collects frame times in memory and writes them out on request; an empty Path means recording is
 * off.
 */
#include "platform/sdl/TFrameTrace.h"

#include <cstdio>
#include <cstdlib>

#include "platform/MonotonicClock.h"

void TFrameTrace::Open() {
    const char* path = std::getenv("GLITZERPOST_FRAME_TRACE");
    if (!path || !*path) return;
    Path = path;
    Frames.reserve(1 << 16);
}

void TFrameTrace::FramePresented(int drawCalls, int quads) {
    if (Path.empty()) return;
    Frames.push_back({MonotonicNanos(), drawCalls, quads});
}

void TFrameTrace::Write() {
    if (Path.empty()) return;
    FILE* file = std::fopen(Path.c_str(), "w");
    if (!file) return;
    for (const TFrame& frame : Frames) {
        std::fprintf(file, "%lld %d %d\n", static_cast<long long>(frame.Time), frame.DrawCalls,
                     frame.Quads);
    }
    std::fclose(file);
    // Another Write does nothing until Open sets the path again; Frames stay, so that record
    // repeats the earlier ones.
    Path.clear();
}
