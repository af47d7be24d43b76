// The real gold font drawn by the real renderer: the lit pixels of a word lie where the
// font's measurement says the word is.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/Program.h"
#include "platform/sdl/SdlScreenshot.h"
#include "toolkit/TBitmapFont.h"

namespace {

struct Span {
    int Left = 100000, Right = -1;
};

// Columns holding pixels brighter than the black background within rows top..bottom.
Span LitColumns(const TPixmap& picture, int top, int bottom) {
    Span span;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t pixel = picture.ReadPixel(x, y);
            const int brightness =
                int(((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
            if (brightness > 240) {
                span.Left = std::min(span.Left, x);
                span.Right = std::max(span.Right, x);
            }
        }
    }
    return span;
}

} // namespace

TEST(FontRender, WordsLieWhereTheirWidthSays) {
    PlatformInit();
    SetAppTitle("Glitzerpost font test");
    SetGraphicsDriverGL(2);
    ASSERT_EQ(Graphics(800, 600, 0, 100, 0), 1) << GraphicsError();
    auto font = TBitmapFont::Load("grafiken/Schrift-Gold.png");
    ASSERT_TRUE(font);
    TPixmap black(4, 4);
    for (uint32_t& pixel : black.Pixels) pixel = 0xFF000000u;
    const ImageRef background = CreateAnimImage(black, "black", 4, 4, 0, 1);

    struct Case {
        const char* Text;
        double Scale;
        int Align;
        int X;
    };
    const Case cases[] = {
        {"Bestenliste", 0.67, ALIGN_CENTER, 400},
        {"Punkte: 1234", 0.5, ALIGN_RIGHT, 790},
        {"Aufträge", 0.6, ALIGN_LEFT, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        ResetDrawState();
        SetScale(200, 150);
        DrawImage(background, 0, 0);
        SetScale(c.Scale, c.Scale);
        const int width = font->GetWidth(c.Text);
        font->Draw(c.Text, c.X, 200, c.Align);
        const Span lit = LitColumns(GrabBackBuffer(), 200, 200 + int(64 * c.Scale));
        const int left = c.Align == ALIGN_LEFT    ? c.X
                         : c.Align == ALIGN_RIGHT ? c.X - width
                                                  : c.X - width / 2;
        // Glyphs keep a little room to the sides of their advance; nothing lies far outside.
        EXPECT_GE(lit.Left, left - 4);
        EXPECT_LE(lit.Left, left + 10);
        EXPECT_LE(lit.Right, left + width + 4);
        EXPECT_GE(lit.Right, left + width - 14);
        Flip(0);
    }
}
