/*
 * Flushes the renderer first, so that its pending drawing is in the buffer, then reads the pixels
 * and turns the rows over. Without a current renderer the result is a default TPixmap.
 */
#include "platform/sdl/SdlScreenshot.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <cstring>

#include "platform/gl/TGlRenderer.h"

TPixmap GrabBackBuffer() {
    TGlRenderer* renderer = CurrentRenderer();
    if (!renderer) return {};
    renderer->Flush();
    // The whole drawable: the picture and the bars around it.
    const int width = renderer->DrawableWidth(), height = renderer->DrawableHeight();
    TPixmap bottomUp(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (epoxy_is_desktop_gl()) {
        glReadBuffer(GL_BACK);
        // This format and type pack each pixel as an ARGB word on either byte order.
        glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     bottomUp.Pixels.data());
    } else {
        // OpenGL ES reads the back buffer, in RGBA bytes only.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.Pixels.data());
        // Repacks in place: bytes 10 20 30 FF (hex) become 0xFF102030.
        for (uint32_t& pixel : bottomUp.Pixels) {
            uint8_t bytes[4];
            std::memcpy(bytes, &pixel, 4);
            pixel = uint32_t(bytes[3]) << 24 | uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 |
                    bytes[2];
        }
    }
    TPixmap picture(width, height);
    // GL delivers the bottom row first: at height 600, row 0 comes from row 599.
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x)
            picture.WritePixel(x, y, bottomUp.ReadPixel(x, picture.Height - 1 - y));
    }
    return picture;
}
