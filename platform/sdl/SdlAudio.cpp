// The audio seam on SDL2 audio and SDL2_mixer.
#include "platform/Audio.h"
#include "platform/sdl/SdlShutdown.h"
#include "platform/sdl/TSdlAudioOutput.h"
#include "platform/sdl/TSdlChannel.h"
#include "platform/sdl/TSdlSound.h"

void AudioInit() {
    TSdlAudioOutput::Register();
}

bool AudioDriverExists(const std::string& name) {
    return TSdlAudioOutput::Open(name);
}

bool SetAudioDriver(const std::string& name) {
    return TSdlAudioOutput::Open(name);
}

SoundRef LoadSound(const std::string& path, int flags) {
    return TSdlSound::Load(path, flags);
}

ChannelRef AllocChannel() {
    // A channel is only useful with a mixer behind it, chosen or not.
    TSdlAudioOutput::EnsureOpen();
    return std::make_shared<TSdlChannel>();
}

void ShutdownAudio() {
    TSdlAudioOutput::Shutdown();
}
