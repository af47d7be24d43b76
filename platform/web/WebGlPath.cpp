// WebGL 1 is OpenGL ES 2.0: the GLSL ES programs are the one path there is.
#include "platform/gl/TEsPath.h"
#include "platform/gl/TGlPath.h"

std::unique_ptr<TGlPath> TGlPath::Choose(TGlPathKind /*first*/, int width, int height,
                                         std::string& error) {
    auto path = std::make_unique<TEsPath>();
    error.clear();
    if (path->Init(width, height, error)) return path;
    path->Release();
    if (error.empty()) error = "WebGL offers no OpenGL ES 2.0";
    return nullptr;
}
