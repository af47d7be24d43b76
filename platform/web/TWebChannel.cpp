/*
 * Passes its calls on to the page's sound object under a number taken at construction and given
 * back at destruction; a copy would free that number twice.
 */
#include "platform/web/TWebChannel.h"

#include <emscripten/emscripten.h>

#include <algorithm>

TWebChannel::TWebChannel() : Id(EM_ASM_INT({ return Module['glitzerSound'].newChannel(); })) {}

TWebChannel::~TWebChannel() {
    EM_ASM({ Module['glitzerSound'].freeChannel($0); }, Id);
}

// The page gets a gain from 0 to 1: 1.7 goes out as 1.0, -0.2 as 0.0.
void TWebChannel::SetVolume(double volume) {
    // NaN counts as silence, like any value below the range.
    const double limited = volume >= 0 ? std::min(volume, 1.0) : 0.0;
    EM_ASM({ Module['glitzerSound'].setVolume($0, $1); }, Id, limited);
}

int TWebChannel::Playing() {
    return EM_ASM_INT({ return Module['glitzerSound'].playing($0); }, Id);
}

void TWebChannel::Stop() {
    EM_ASM({ Module['glitzerSound'].stop($0); }, Id);
}

void TWebChannel::Play(int sound) {
    EM_ASM({ Module['glitzerSound'].play($0, $1); }, Id, sound);
}
