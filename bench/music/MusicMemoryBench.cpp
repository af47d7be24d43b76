// How long the game's search for an audio output takes, and how much resident memory the
// two music tracks cost once loaded, and while one plays.
// Streamed, a track holds a decoder and a file handle; decoded whole, a two-minute stereo
// track would hold over 20 MB of samples. Run from the repository root:
//   ./build/bench/music_memory_bench
// Exit status 1 when loading both tracks raises the resident memory by more than 5 MB.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Audio.h"
#include "platform/sdl/SdlShutdown.h"

namespace {

const char* const JAZZ = "sound/Tannenwind - Jingle Bells Jazz version.ogg";
const char* const HOUSE = "sound/Tannenwind - Jingle Bells House version.ogg";
constexpr double LIMIT_MB = 5;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// The game's search at start-up: the first output that opens, and the time it took.
void MeasureOutputSearch() {
    AudioInit();
    const Uint64 start = SDL_GetPerformanceCounter();
    const char* chosen = "none";
    for (const char* output : {AUDIO_OUTPUT_SOUND_SERVER, AUDIO_OUTPUT_DEVICE, AUDIO_OUTPUT_DEFAULT,
                               AUDIO_OUTPUT_NULL}) {
        if (AudioDriverExists(output) && SetAudioDriver(output)) {
            chosen = output;
            break;
        }
    }
    const double millis = double(SDL_GetPerformanceCounter() - start) * 1000.0 /
                          double(SDL_GetPerformanceFrequency());
    std::printf("output search: \"%s\" on SDL's %s driver after %.1f ms\n", chosen,
                SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "no", millis);
    ShutdownAudio();
}

} // namespace

int main() {
    MeasureOutputSearch();
    // The silent output, unless the caller picked one: the measure needs no sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioInit();
    SetAudioDriver(AUDIO_OUTPUT_NULL);

    const double before = ResidentMegabytes();
    SoundRef jazz = LoadSound(JAZZ, 0);
    SoundRef house = LoadSound(HOUSE, 0);
    const double loaded = ResidentMegabytes();
    if (!jazz || !house) {
        std::fprintf(stderr,
                     "music_memory_bench: the tracks are missing (run from the repository root)\n");
        return 2;
    }
    ChannelRef channel = AllocChannel();
    jazz->Play(channel);
    SDL_Delay(2000);
    const double playing = ResidentMegabytes();
    channel->Stop();

    // For comparison: the same track decoded whole into memory.
    Mix_Chunk* decoded = Mix_LoadWAV(JAZZ);
    const double decodedWhole = ResidentMegabytes();
    if (decoded) Mix_FreeChunk(decoded);

    std::printf("resident before loading:        %7.2f MB\n", before);
    std::printf("both tracks loaded (streamed):  %+7.2f MB\n", loaded - before);
    std::printf("after 2 s of the jazz track:    %+7.2f MB\n", playing - before);
    std::printf("jazz decoded whole, for scale:  %+7.2f MB\n", decodedWhole - playing);
    ShutdownAudio();
    return loaded - before <= LIMIT_MB ? 0 : 1;
}
