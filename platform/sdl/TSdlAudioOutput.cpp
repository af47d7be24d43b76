#include "platform/sdl/TSdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/sdl/SdlQuietAlsa.h"
#include "platform/sdl/TSdlChannel.h"
#include "platform/sdl/TSdlSound.h"

namespace {

// A null driver name stands for SDL's own pick.
struct TOutputDrivers {
    const char* Output;
    std::vector<const char*> Drivers;
};

const std::vector<TOutputDrivers>& OutputTable() {
    static const std::vector<TOutputDrivers> table = {
        {AUDIO_OUTPUT_SOUND_SERVER, {"pipewire", "pulseaudio"}},
        {AUDIO_OUTPUT_DEVICE, {"alsa"}},
        {AUDIO_OUTPUT_DEFAULT, {nullptr}},
        {AUDIO_OUTPUT_NULL, {"dummy"}},
    };
    return table;
}

std::string EnvironmentDriver;
std::string CurrentOutput;
bool MixerOpen = false;
bool DecodersLoaded = false;

enum class TAttempt { Opened, NoDriver, NoDevice };

TAttempt TryDriver(const char* driver) {
    // The override beats the environment, so that each driver is really the one tried.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return TAttempt::NoDriver;
    if (Mix_OpenAudioDevice(TSdlAudioOutput::FREQUENCY, AUDIO_S16SYS, TSdlAudioOutput::CHANNELS,
                            TSdlAudioOutput::BUFFER_FRAMES, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return TAttempt::NoDevice;
    }
    MixerOpen = true;
    TSdlChannel::MixerOpened();
    return TAttempt::Opened;
}

bool OpenDriver(const char* driver) {
    return TryDriver(driver) == TAttempt::Opened;
}

// SDL's ALSA back end starts a device watcher that a failed attempt waits up to 100 ms to
// stop. On a machine without sound hardware ALSA cannot open anyway (a sound server behind
// its default device is tried before, as the sound-server output): skip it there.
bool AlsaCanOpen() {
    std::ifstream cards("/proc/asound/cards");
    std::string first;
    return cards && std::getline(cards, first) && first.find("no soundcards") == std::string::npos;
}

bool IsAlsa(const char* driver) {
    return driver && std::strcmp(driver, "alsa") == 0;
}

// SDL's own pick is the first of its drivers that starts (the disk and silent ones aside);
// tried here driver by driver, so that an ALSA pick that cannot open is known without the
// wait.
bool OpenSdlsPick() {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (std::strcmp(driver, "disk") == 0 || std::strcmp(driver, "dummy") == 0) continue;
        if (IsAlsa(driver) && !AlsaCanOpen()) return false;
        const TAttempt attempt = TryDriver(driver);
        if (attempt != TAttempt::NoDriver) return attempt == TAttempt::Opened;
    }
    return false;
}

bool OpenFirst(const std::vector<const char*>& drivers) {
    if (!EnvironmentDriver.empty() && OpenDriver(EnvironmentDriver.c_str())) return true;
    for (const char* driver : drivers) {
        if (driver == nullptr ? OpenSdlsPick()
                              : (!IsAlsa(driver) || AlsaCanOpen()) && OpenDriver(driver)) {
            return true;
        }
    }
    return false;
}

} // namespace

void TSdlAudioOutput::Register() {
    const char* environment = SDL_getenv("SDL_AUDIODRIVER");
    EnvironmentDriver = environment ? environment : "";
    SilenceAlsaMessages();
    if (!DecodersLoaded) Mix_Init(MIX_INIT_OGG);
    DecodersLoaded = true;
}

bool TSdlAudioOutput::Open(const std::string& output) {
    if (MixerOpen && CurrentOutput == output) return true;
    for (const TOutputDrivers& entry : OutputTable()) {
        if (output != entry.Output) continue;
        Close();
        if (!OpenFirst(entry.Drivers)) return false;
        CurrentOutput = output;
        return true;
    }
    return false;
}

const std::string& TSdlAudioOutput::Current() {
    return CurrentOutput;
}

void TSdlAudioOutput::EnsureOpen() {
    if (MixerOpen) return;
    if (OpenFirst({nullptr, "dummy"})) CurrentOutput.clear();
}

void TSdlAudioOutput::Close() {
    if (!MixerOpen) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    MixerOpen = false;
    CurrentOutput.clear();
}

void TSdlAudioOutput::Shutdown() {
    Close();
    // Decoders of streamed music live in the mixer's codec libraries: free them first.
    TSdlSound::ReleaseAll();
    if (DecodersLoaded) Mix_Quit();
    DecodersLoaded = false;
}
