#include "PiecesComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/Graphics.h"
#include "platform/gl/TGlRenderer.h"
#include "platform/sdl/SdlScreenshot.h"

void ExpectSameInPieces(const ImageRef& image, const TDrawing& c, int tolerance) {
    SCOPED_TRACE(c.Name);
    TGlRenderer* renderer = CurrentRenderer();
    ASSERT_NE(renderer, nullptr);
    // Detail everywhere, so that a pixel drawn twice, left out or blended where it should
    // not be shows.
    static const ImageRef background = [] {
        TPixmap pattern(800, 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                pattern.WritePixel(x, y,
                                   0xFF000000u | uint32_t((x * 3) % 256) << 16 |
                                       uint32_t((y * 5) % 256) << 8 | uint32_t((x ^ y) % 256));
        return CreateAnimImage(pattern, "pattern", 800, 600, 0, 1);
    }();
    Flip(0); // whatever came before counts in its own frame
    TPixmap drawn[2];
    int quads[2] = {0, 0};
    for (int pieces = 0; pieces < 2; ++pieces) {
        renderer->DrawInPieces(pieces == 1);
        ResetDrawState();
        SetBlend(BLEND_SOLID);
        DrawImage(background, 0, 0);
        SetBlend(c.Blend);
        SetAlpha(c.Alpha);
        SetColor(c.Red, c.Green, c.Blue);
        SetScale(c.Mirrored ? -c.Scale : c.Scale, c.Scale);
        SetRotation(c.Rotation);
        DrawImage(image, c.X, c.Y);
        drawn[pieces] = GrabBackBuffer();
        Flip(0);
        quads[pieces] = renderer->QuadsLastFrame();
    }
    renderer->DrawInPieces(true);
    EXPECT_EQ(quads[0], 2);
    if (c.InPieces) {
        EXPECT_GT(quads[1], 3);
    } else {
        EXPECT_EQ(quads[1], 2);
    }
    int worst = 0, differing = 0;
    for (size_t i = 0; i < drawn[0].Pixels.size(); ++i) {
        const uint32_t a = drawn[0].Pixels[i], b = drawn[1].Pixels[i];
        int most = 0;
        for (int shift : {0, 8, 16}) {
            most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
        worst = std::max(worst, most);
        differing += most > 0;
    }
    // Interpolated across a piece instead of the whole quad, a coordinate may round apart in
    // its last bit: a small step in a colour, in a few pixels (200 in a window of 800 by
    // 600); a seam between pieces would show the background along a whole line.
    EXPECT_LE(worst, tolerance) << differing << " pixels differ";
    EXPECT_LT(differing, int(drawn[0].Pixels.size() / 2400));
}
