#include "platform/sdl/SdlQuietAlsa.h"

#include <dlfcn.h>

namespace {

// The library's message handler: file, line, function, error and a printf format.
using TAlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using TSetAlsaHandler = int (*)(TAlsaHandler);

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void SilenceAlsaMessages() {
    // SDL loads ALSA itself at run time; the same library handle serves both, and without
    // ALSA on the machine there is nothing to silence.
    static bool done = false;
    if (done) return;
    done = true;
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    auto setHandler =
        reinterpret_cast<TSetAlsaHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(&IgnoreAlsaMessage);
}
