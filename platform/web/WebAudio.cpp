// Sound in the browser: for now silent. The game's choice of output finds the silent one,
// and every sound is missing, as when its file is (the game then plays nothing).
#include "platform/Audio.h"

void AudioInit() {}

bool AudioDriverExists(const std::string& name) {
    return name == AUDIO_OUTPUT_NULL;
}

bool SetAudioDriver(const std::string& name) {
    return name == AUDIO_OUTPUT_NULL;
}

SoundRef LoadSound(const std::string& /*path*/, int /*flags*/) {
    return nullptr;
}

namespace {

class TSilentChannel : public TChannel {
  public:
    void SetVolume(double /*volume*/) override {}
    int Playing() override { return 0; }
    void Stop() override {}
};

} // namespace

ChannelRef AllocChannel() {
    return std::make_shared<TSilentChannel>();
}
