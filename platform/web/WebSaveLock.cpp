// The save lock in the browser: a lock of the page's origin shared by its tabs (saves.js).
#include <emscripten/emscripten.h>

#include <string>

#include "platform/TSaveLock.h"

namespace {

// The file's name in the working directory, as saves.js lists it.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// clang-format off
EM_ASYNC_JS(int, TakeSaveLock, (const char* name), {
    return await Module['glitzerSaves'].lock(UTF8ToString(name));
});

EM_ASYNC_JS(void, LetGoOfSaveLock, (int lock, const char* name), {
    await Module['glitzerSaves'].unlock(lock, UTF8ToString(name));
});
// clang-format on

} // namespace

// The game waits for the lock and the storage here (Asyncify), the browser going on
// meanwhile; saves.js waits no longer than the storage's patience.
TSaveLock::TSaveLock(const std::string& path) : Name(FileName(path)) {
    Handle = TakeSaveLock(Name.c_str());
}

TSaveLock::~TSaveLock() {
    LetGoOfSaveLock(Handle < 0 ? -Handle : Handle, Name.c_str());
}

bool TSaveLock::ChangedElsewhere() {
    return EM_ASM_INT({ return Module['glitzerSaves'].takeChanged() ? 1 : 0; }) != 0;
}
