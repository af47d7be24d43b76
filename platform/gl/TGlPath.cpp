/*
 * Tries the offered paths in order, skipping kinds before first, and returns the first that
 * initialises.
 */
#include "platform/gl/TGlPath.h"

std::unique_ptr<TGlPath> TGlPath::Choose(std::span<const TMaker> offered, TGlPathKind first,
                                         int width, int height, std::string& error) {
    error.clear();
    for (TMaker make : offered) {
        std::unique_ptr<TGlPath> path = make();
        if (path->Kind() < first) continue;
        std::string refused;
        if (path->Init(width, height, refused)) return path;
        // A failed Init may leave GL programs already created.
        path->Release();
        error += (error.empty() ? "" : "; ") + refused;
    }
    return nullptr;
}
