// Placeholder until the mixer output lands: every output reports absent, sounds stay silent.
#include "platform/Audio.h"
#include "platform/sdl/SdlShutdown.h"

void AudioInit() {}
bool AudioDriverExists(const std::string& /*name*/) { return false; }
bool SetAudioDriver(const std::string& /*name*/) { return false; }
SoundRef LoadSound(const std::string& /*path*/, int /*flags*/) { return nullptr; }

namespace {
class TSilentChannel : public TChannel {
public:
    void SetVolume(double /*volume*/) override {}
    int Playing() override { return 0; }
    void Stop() override {}
};
}  // namespace

ChannelRef AllocChannel() { return std::make_shared<TSilentChannel>(); }
void ShutdownAudio() {}
