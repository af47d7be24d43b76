// With no SDL_AUDIODRIVER and no sound card the whole game comes up on the silent output,
// and its sounds keep "playing" there. The game runs in a child process, because it ends
// the program when it is done.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "AudioCapture.h"
#include "ToneFiles.h"
#include "audio/TMusic.h"
#include "platform/Audio.h"
#include "platform/Events.h"
#include "platform/sdl/SdlShutdown.h"
#include "shell/Startup.h"
#include "shell/TGame.h"

namespace {

namespace fs = std::filesystem;

// A wheel turn no real mouse reports in one event: the signal to look at the sound and quit.
// (Pointer positions are clamped onto the picture, so none of them is out of reach.)
constexpr int PROBE_NOTCHES = 4242;
// Well after the fade has passed half way, when the jazz track has started.
constexpr Uint32 PROBE_AFTER_MILLIS = 1200;

Uint32 PushProbe(Uint32 /*interval*/, void* /*context*/) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = PROBE_NOTCHES;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
    return 0;
}

// Runs on the game thread, inside the frame loop's input update.
TEvent* Probe(int id, TEvent* data, void* /*context*/) {
    if (id != EVENT_MOUSEWHEEL || data->data != PROBE_NOTCHES) return data;
    ChannelRef effect = AllocChannel();
    if (TMusic::DropSound) TMusic::DropSound->Play(effect);
    const bool musicPlaying = TMusic::MusicChannel && TMusic::MusicChannel->Playing();
    std::fprintf(stderr, "driver=%s effect=%d music=%d\n", SDL_GetCurrentAudioDriver(),
                 effect->Playing(), musicPlaying ? 1 : 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return data;
}

// The game with its pictures and tone files for sounds, in a scratch directory.
[[noreturn]] void RunGameAndProbe(const fs::path& scratch) {
    unsetenv("SDL_AUDIODRIVER");
    fs::current_path(scratch);
    Startup();
    AddEventHook(&Probe, nullptr, 1000);
    SDL_InitSubSystem(SDL_INIT_TIMER);
    SDL_AddTimer(PROBE_AFTER_MILLIS, &PushProbe, nullptr);
    TGame::Main();
    std::_Exit(2); // Main never returns
}

bool SomeOutputOpens() {
    unsetenv("SDL_AUDIODRIVER");
    AudioInit();
    bool opens = false;
    for (const char* output :
         {AUDIO_OUTPUT_SOUND_SERVER, AUDIO_OUTPUT_DEVICE, AUDIO_OUTPUT_DEFAULT}) {
        opens = opens || AudioDriverExists(output);
    }
    ShutdownAudio();
    return opens;
}

} // namespace

TEST(NoAudioDevice, GameRunsOnTheDummyOutputAndSoundsStillPlay) {
    if (SomeOutputOpens()) GTEST_SKIP() << "this machine has a working sound output";
    const fs::path home = fs::current_path();
    const fs::path scratch = ScratchPath("no-device");
    fs::remove_all(scratch);
    fs::create_directories(scratch / "sound");
    fs::copy(home / "grafiken", scratch / "grafiken");
    ASSERT_TRUE(
        WriteToneOgg((scratch / "sound/Tannenwind - Jingle Bells Jazz version.ogg").string(),
                     TTone{440, 5, 0.5}));
    ASSERT_TRUE(WriteToneWav((scratch / "sound/Abwurf.wav").string(), TTone{1000, 1, 0.5}));

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Sound libraries may say their own lines first (a PipeWire client without its
    // configuration does); the probe's line must end the output.
    EXPECT_EXIT(RunGameAndProbe(scratch), testing::ExitedWithCode(0),
                "(^|\n)driver=dummy effect=1 music=1\n$");
    fs::remove_all(scratch);
}
