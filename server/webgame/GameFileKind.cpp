#include "server/webgame/GameFileKind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

struct TEnding {
    const char* Ending;
    TGameFileKind Kind;
};

// application/wasm is what lets a browser compile the module while it still arrives; under
// any other type it refuses to stream it.
constexpr TEnding ENDINGS[] = {
    {".html", {"text/html; charset=utf-8", true}},
    {".js", {"text/javascript", true}},
    {".wasm", {"application/wasm", true}},
    {".data", {"application/octet-stream", true}},
    {".css", {"text/css; charset=utf-8", true}},
    {".json", {"application/json", true}},
    // The app's manifest: browsers read it under any type, but this is its own.
    {".webmanifest", {"application/manifest+json", true}},
    {".svg", {"image/svg+xml", true}},
    {".txt", {"text/plain; charset=utf-8", true}},
    {".ico", {"image/x-icon", true}},
    {".png", {"image/png", false}},
    {".ogg", {"audio/ogg", false}},
    // The effects are plain samples: they shrink.
    {".wav", {"audio/wav", true}},
};

} // namespace

TGameFileKind GameFileKind(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const TEnding& ending : ENDINGS) {
        if (lower.ends_with(ending.Ending)) return ending.Kind;
    }
    // Never a type a browser would run or show: an unknown file is only ever downloaded.
    return {"application/octet-stream", false};
}
