/*
 * Stands in for an audio device: playing a sound marks a channel busy and appends a record to the
 * shared headless state, and nothing is heard. Channels belong to whoever holds their reference;
 * the list here keeps weak references, so that a test can end all playing sounds at once without
 * keeping channels alive.
 */
#include <cstdio>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessState.h"

namespace {

// Incremented before use, so the first channel after a reset gets serial 1.
int NextChannelSerial = 0;
std::vector<std::weak_ptr<class THeadlessChannel>> LiveChannels;

class THeadlessChannel : public TChannel {
  public:
    THeadlessChannel() : Serial(++NextChannelSerial) {}
    void SetVolume(double volume) override { Volume = volume; }
    int Playing() override {
        if (Busy && EndsAt != 0 && ClockReached(MilliSecs(), EndsAt)) Busy = false;
        return Busy ? 1 : 0;
    }
    void Stop() override { Busy = false; }

    int Serial = 0;
    double Volume = 1;
    bool Busy = false;
    int32_t EndsAt = 0; // 0: plays until stopped or finished by the test
};

class THeadlessSound : public TSound {
  public:
    explicit THeadlessSound(std::string path) : Path(std::move(path)) {}
    ChannelRef Play(const ChannelRef& channel) override {
        ChannelRef target = channel ? channel : AllocChannel();
        // The cast is unchecked: a channel passed in must come from this back end's AllocChannel.
        auto* headless = static_cast<THeadlessChannel*>(target.get());
        headless->Busy = true;
        headless->EndsAt = 0;
        // Quiet skips only the record; the channel is already busy, so Playing answers the same
        // either way.
        if (Headless::State().Quiet) return target;
        // Volume is copied as it stands now; a later SetVolume does not change the record.
        Headless::State().Sounds.push_back(
            Headless::TSoundPlay{Path, headless->Volume, headless->Serial, MilliSecs()});
        return target;
    }
    std::string Path;
};

bool FileExists(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

} // namespace

namespace Headless {

void ResetAudio() {
    NextChannelSerial = 0;
    // Channels still held from before the reset keep working, but FinishPlaying no longer reaches
    // them.
    LiveChannels.clear();
}

const std::vector<TSoundPlay>& SoundsPlayed() {
    return State().Sounds;
}
void ForgetSoundsPlayed() {
    State().Sounds.clear();
}
std::string SelectedAudioOutput() {
    return State().AudioOutput;
}

void FinishPlaying() {
    for (auto& weak : LiveChannels) {
        if (auto channel = weak.lock()) channel->Busy = false;
    }
}

double ChannelVolume(const TChannel& channel) {
    return static_cast<const THeadlessChannel&>(channel).Volume;
}

} // namespace Headless

void AudioInit() {}
bool AudioDriverExists(const std::string& name) {
    return name == AUDIO_OUTPUT_NULL;
}

bool SetAudioDriver(const std::string& name) {
    // An unknown name leaves the earlier selection in place.
    if (!AudioDriverExists(name)) return false;
    Headless::State().AudioOutput = name;
    return true;
}

SoundRef LoadSound(const std::string& path, int /*flags*/) {
    // Only opening the file is tested; its contents are never read.
    if (!FileExists(path)) return nullptr;
    return std::make_shared<THeadlessSound>(path);
}

ChannelRef AllocChannel() {
    auto channel = std::make_shared<THeadlessChannel>();
    // A frame may make a channel every time (the music waits for its fade): forget the dead.
    std::erase_if(LiveChannels, [](const auto& weak) { return weak.expired(); });
    LiveChannels.push_back(channel);
    return channel;
}
