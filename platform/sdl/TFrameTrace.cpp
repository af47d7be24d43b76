#include "platform/sdl/TFrameTrace.h"

#include <cstdio>
#include <cstdlib>

#include "platform/sdl/SdlMonotonic.h"

void TFrameTrace::Open() {
    const char* path = std::getenv("GLITZERPOST_FRAME_TRACE");
    if (!path || !*path) return;
    Path = path;
    Times.reserve(1 << 16);
}

void TFrameTrace::FramePresented() {
    if (Path.empty()) return;
    Times.push_back(MonotonicNanos());
}

void TFrameTrace::Write() {
    if (Path.empty()) return;
    FILE* file = std::fopen(Path.c_str(), "w");
    if (!file) return;
    for (int64_t time : Times) std::fprintf(file, "%lld\n", static_cast<long long>(time));
    std::fclose(file);
    Path.clear();
}
