// The audio seam in the browser: the page's Web Audio (platform/web/audio.js). Its one
// output is the browser's own choice; without Web Audio only the silent one is left, and
// every sound is missing, as when its file is.
#include <emscripten/emscripten.h>

#include "platform/Audio.h"
#include "platform/web/TWebChannel.h"
#include "platform/web/TWebSound.h"

void AudioInit() {}

bool AudioDriverExists(const std::string& name) {
    if (name == AUDIO_OUTPUT_NULL) return true;
    return name == AUDIO_OUTPUT_DEFAULT &&
           EM_ASM_INT({ return Module['glitzerSound'].available() ? 1 : 0; }) != 0;
}

bool SetAudioDriver(const std::string& name) {
    if (name == AUDIO_OUTPUT_NULL) return true;
    return name == AUDIO_OUTPUT_DEFAULT &&
           EM_ASM_INT({ return Module['glitzerSound'].open() ? 1 : 0; }) != 0;
}

SoundRef LoadSound(const std::string& path, int flags) {
    return TWebSound::Load(path, flags);
}

ChannelRef AllocChannel() {
    return std::make_shared<TWebChannel>();
}
