/*
 * Turns a file into the page's number for it and starts that number on the caller's channel, or on
 * a new one when given null.
 */
#include "platform/web/TWebSound.h"

#include <emscripten/emscripten.h>

#include "platform/web/TWebChannel.h"

SoundRef TWebSound::Load(const std::string& path, int flags) {
    const int id = EM_ASM_INT({ return Module['glitzerSound'].load(UTF8ToString($0), !!$1); },
                              path.c_str(), (flags & SOUND_LOOP) != 0);
    if (id < 0) return nullptr;
    return std::make_shared<TWebSound>(id);
}

ChannelRef TWebSound::Play(const ChannelRef& channel) {
    ChannelRef target = channel ? channel : AllocChannel();
    // A channel of another type is returned with nothing started on it.
    if (auto* web = dynamic_cast<TWebChannel*>(target.get())) web->Play(Id);
    return target;
}
