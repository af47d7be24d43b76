#include "platform/sdl/SdlScreenshot.h"

#include <epoxy/gl.h>

#include "platform/sdl/TGlRenderer.h"

TPixmap GrabBackBuffer() {
    TGlRenderer* renderer = CurrentRenderer();
    if (!renderer) return {};
    renderer->Flush();
    // The whole drawable: the picture and the bars around it.
    const int width = renderer->DrawableWidth(), height = renderer->DrawableHeight();
    TPixmap bottomUp(width, height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.Pixels.data());
    TPixmap picture(width, height);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x)
            picture.WritePixel(x, y, bottomUp.ReadPixel(x, picture.Height - 1 - y));
    }
    return picture;
}
