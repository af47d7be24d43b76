#pragma once
// Sound output: the choice of output, sounds loaded from WAV or OGG files, and channels.
#include <memory>
#include <string>
#include <vector>

class TChannel {
  public:
    virtual ~TChannel() = default;
    // Volume 0 to 1; it applies to what plays now and to what is played on it later.
    virtual void SetVolume(double volume) = 0;
    // Nonzero while a sound plays on the channel.
    virtual int Playing() = 0;
    virtual void Stop() = 0;
};
using ChannelRef = std::shared_ptr<TChannel>;

class TSound {
  public:
    virtual ~TSound() = default;
    // Starts the sound at once on the channel (on a new one when none is given) and
    // returns that channel.
    virtual ChannelRef Play(const ChannelRef& channel) = 0;
};
using SoundRef = std::shared_ptr<TSound>;

// Flag for LoadSound: play the sound in a loop.
constexpr int SOUND_LOOP = 1;

// The outputs in the game's order of preference.
inline const char* const AUDIO_OUTPUT_SOUND_SERVER = "Sound server"; // PipeWire, then PulseAudio
inline const char* const AUDIO_OUTPUT_DEVICE = "Device";             // ALSA
inline const char* const AUDIO_OUTPUT_DEFAULT = "Default";           // the system's own choice
inline const char* const AUDIO_OUTPUT_NULL = "Null";                 // silent

// Registers the outputs; called once at start-up, before an output is chosen.
void AudioInit();
// True when the output can be opened on this machine.
bool AudioDriverExists(const std::string& name);
// Selects an output; false when it cannot be opened.
bool SetAudioDriver(const std::string& name);
// A sound from a WAV or OGG file, or null when it cannot be loaded.
SoundRef LoadSound(const std::string& path, int flags);
// A new free channel.
ChannelRef AllocChannel();
