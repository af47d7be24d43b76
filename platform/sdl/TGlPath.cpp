/*
 * Tries the GL paths in a fixed order, leaving out kinds below the requested one, and hands over
 * the first that initialises.
 */
#include "platform/gl/TGlPath.h"

#include "platform/gl/TEsPath.h"
#include "platform/gl/TGlslPath.h"
#include "platform/sdl/TArbPath.h"

std::unique_ptr<TGlPath> TGlPath::Choose(TGlPathKind first, int width, int height,
                                         std::string& error) {
    std::unique_ptr<TGlPath> candidates[] = {
        std::make_unique<TArbPath>(), std::make_unique<TGlslPath>(), std::make_unique<TEsPath>()};
    error.clear();
    for (std::unique_ptr<TGlPath>& path : candidates) {
        if (path->Kind() < first) continue;
        std::string refused;
        if (path->Init(width, height, refused)) return std::move(path);
        path->Release();
        // Refusals stay in error even when a later candidate succeeds; only a null result means
        // failure.
        error += (error.empty() ? "" : "; ") + refused;
    }
    return nullptr;
}
