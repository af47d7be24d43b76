#include "platform/sdl/SdlScreenshot.h"

#include <epoxy/gl.h>

#include "platform/sdl/TGlRenderer.h"

TPixmap GrabBackBuffer() {
    TGlRenderer* renderer = CurrentRenderer();
    if (!renderer) return {};
    renderer->Flush();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    TPixmap bottomUp(viewport[2], viewport[3]);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, viewport[2], viewport[3], GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 bottomUp.Pixels.data());
    TPixmap picture(viewport[2], viewport[3]);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x)
            picture.WritePixel(x, y, bottomUp.ReadPixel(x, picture.Height - 1 - y));
    }
    return picture;
}
