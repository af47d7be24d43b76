// The renderer in a real window the player has resized: the 800 by 600 picture fills what
// its shape allows, drawn at the window's own resolution, between black bars. Read back
// pixel by pixel from an X window (an offscreen window cannot change its size).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "../gl/PiecesComparison.h"
#include "platform/Graphics.h"
#include "platform/Program.h"
#include <epoxy/gl.h>

#include "platform/gl/TGlRenderer.h"
#include "platform/sdl/SdlPresent.h"
#include "platform/sdl/SdlScreenshot.h"
#include "platform/sdl/SdlWindowSize.h"
#include "toolkit/TBitmapFont.h"

namespace {

ImageRef Solid(int width, int height, uint32_t argb) {
    TPixmap pixels(width, height);
    for (uint32_t& pixel : pixels.Pixels) pixel = argb;
    return CreateAnimImage(pixels, "solid", width, height, 0, 1);
}

int Red(uint32_t pixel) {
    return int((pixel >> 16) & 0xFF);
}
int Green(uint32_t pixel) {
    return int((pixel >> 8) & 0xFF);
}
int Blue(uint32_t pixel) {
    return int(pixel & 0xFF);
}
int Brightness(uint32_t pixel) {
    return Red(pixel) + Green(pixel) + Blue(pixel);
}

class ScaledWindowRender : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        PlatformInit();
        SetAppTitle("Glitzerpost scaled render test");
        SetGraphicsDriverGL(2);
        ASSERT_EQ(Graphics(800, 600, 0, 100, 0), 1) << GraphicsError();
    }
    static void TearDownTestSuite() { ResizeWindow(800, 600); }

    // The window at the given size, one frame drawn into it and read back. A back buffer
    // holds anything after a swap: dirty, it starts white from edge to edge.
    static TPixmap Frame(int width, int height, const std::function<void()>& draw,
                         bool dirty = false) {
        ResizeWindow(width, height);
        EXPECT_EQ(WindowLetterbox().DrawableWidth(), width);
        EXPECT_EQ(WindowLetterbox().DrawableHeight(), height);
        // As in the game, where the window's new size comes between two frames: one frame is
        // presented before the next is drawn (the GL takes up a new size at a swap).
        Flip(0);
        PresentPendingFrame();
        if (dirty) {
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        ResetDrawState();
        draw();
        TPixmap picture = GrabBackBuffer();
        Flip(0);
        return picture;
    }
};

// Where the middle of a pixel of the picture lands on the drawable.
void OnDrawable(const TPixelRect& picture, double x, double y, int& dx, int& dy) {
    dx = int(picture.X + (x + 0.5) * picture.W / 800);
    dy = int(picture.Y + (y + 0.5) * picture.H / 600);
}

} // namespace

TEST_F(ScaledWindowRender, ThePictureLiesWhereItBelongsBetweenBlackBars) {
    const ImageRef blue = Solid(4, 4, 0xFF0000FFu);
    const ImageRef red = Solid(100, 100, 0xFFFF0000u);
    const ImageRef green = Solid(20, 20, 0xFF00FF00u);
    // The picture: blue, a red square at 100..200, a green one in the bottom right corner.
    auto scene = [&] {
        SetBlend(BLEND_SOLID);
        SetScale(200, 150);
        DrawImage(blue, 0, 0);
        SetScale(1, 1);
        DrawImage(red, 100, 100);
        DrawImage(green, 780, 580);
    };
    struct Case {
        const char* Name;
        int Width, Height;
        TPixelRect Picture;
    };
    const Case cases[] = {
        {"twice as large", 1600, 1200, {0, 0, 1600, 1200}},
        {"wide", 1920, 1080, {240, 0, 1440, 1080}},
        {"wide at one to one", 1000, 600, {100, 0, 800, 600}},
        {"tall", 900, 1000, {0, 162, 900, 675}},
        {"back as opened", 800, 600, {0, 0, 800, 600}},
        // The same rectangle from the top, but the GL counts from the bottom.
        {"a pixel taller, the bar below", 800, 601, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Whatever the back buffer held, in what are now the bars, must go.
        const TPixmap shot = Frame(c.Width, c.Height, scene, true);
        ASSERT_EQ(shot.Width, c.Width);
        ASSERT_EQ(shot.Height, c.Height);
        const TPixelRect& p = WindowLetterbox().Picture();
        ASSERT_EQ(p, c.Picture);
        int litInBars = 0, unlitInPicture = 0;
        for (int y = 0; y < shot.Height; ++y) {
            for (int x = 0; x < shot.Width; ++x) {
                const bool inPicture = x >= p.X && x < p.X + p.W && y >= p.Y && y < p.Y + p.H;
                const int brightness = Brightness(shot.ReadPixel(x, y));
                if (!inPicture && brightness != 0) ++litInBars;
                if (inPicture && brightness < 200) ++unlitInPicture;
            }
        }
        EXPECT_EQ(litInBars, 0);
        EXPECT_EQ(unlitInPicture, 0);
        struct Spot {
            double X, Y;
            uint32_t Colour;
        };
        const Spot spots[] = {
            {0, 0, 0xFF0000FFu},     {799, 0, 0xFF0000FFu},   {0, 599, 0xFF0000FFu},
            {101, 101, 0xFFFF0000u}, {198, 198, 0xFFFF0000u}, {98, 150, 0xFF0000FFu},
            {150, 202, 0xFF0000FFu}, {781, 581, 0xFF00FF00u}, {799, 599, 0xFF00FF00u},
        };
        for (const Spot& spot : spots) {
            int x = 0, y = 0;
            OnDrawable(p, spot.X, spot.Y, x, y);
            EXPECT_EQ(shot.ReadPixel(x, y) & 0xFFFFFFu, spot.Colour & 0xFFFFFFu)
                << "picture " << spot.X << ", " << spot.Y << " at " << x << ", " << y;
        }
    }
}

namespace {

// Edge energy of the lettering: the squared steps between neighbouring pixels, across and
// down, within a rectangle. A blurred picture has smaller steps.
double EdgeEnergy(const TPixmap& picture, const TPixelRect& area) {
    double energy = 0;
    for (int y = area.Y; y < area.Y + area.H - 1; ++y) {
        for (int x = area.X; x < area.X + area.W - 1; ++x) {
            const int here = Brightness(picture.ReadPixel(x, y));
            const int right = Brightness(picture.ReadPixel(x + 1, y));
            const int below = Brightness(picture.ReadPixel(x, y + 1));
            energy += double(right - here) * (right - here) + double(below - here) * (below - here);
        }
    }
    return energy;
}

// The picture enlarged into the rectangle of a larger one, filtered bilinearly: what a
// window would show if the game drew at 800 by 600 and the result were scaled up.
TPixmap Upscaled(const TPixmap& small, int width, int height, const TPixelRect& into) {
    TPixmap large(width, height);
    for (int y = 0; y < into.H; ++y) {
        const double sy =
            std::clamp((y + 0.5) * small.Height / into.H - 0.5, 0.0, double(small.Height - 1));
        const int y0 = int(sy), y1 = std::min(y0 + 1, small.Height - 1);
        const double fy = sy - y0;
        for (int x = 0; x < into.W; ++x) {
            const double sx =
                std::clamp((x + 0.5) * small.Width / into.W - 0.5, 0.0, double(small.Width - 1));
            const int x0 = int(sx), x1 = std::min(x0 + 1, small.Width - 1);
            const double fx = sx - x0;
            uint32_t pixel = 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                auto at = [&](int px, int py) {
                    return double((small.ReadPixel(px, py) >> shift) & 0xFF);
                };
                const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
                const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
                pixel |= uint32_t(std::lround(top * (1 - fy) + bottom * fy)) << shift;
            }
            large.WritePixel(into.X + x, into.Y + y, pixel);
        }
    }
    return large;
}

// The box around the bright pixels of a rectangle.
TPixelRect LitBox(const TPixmap& picture, const TPixelRect& area) {
    int left = area.X + area.W, right = -1, top = area.Y + area.H, bottom = -1;
    for (int y = area.Y; y < area.Y + area.H; ++y) {
        for (int x = area.X; x < area.X + area.W; ++x) {
            if (Brightness(picture.ReadPixel(x, y)) <= 240) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

TEST_F(ScaledWindowRender, LetteringIsSharperThanTheSmallPictureEnlarged) {
    auto font = TBitmapFont::Load("grafiken/Schrift-Gold.png");
    ASSERT_TRUE(font);
    const ImageRef black = Solid(4, 4, 0xFF000000u);
    // Lettering as the game draws it: the menu's captions and the score line, shrunk.
    auto lettering = [&] {
        SetBlend(BLEND_SOLID);
        SetScale(200, 150);
        DrawImage(black, 0, 0);
        SetBlend(BLEND_ALPHA);
        SetScale(0.67, 0.67);
        font->Draw("Bestenliste", 400, 200, ALIGN_CENTER);
        SetScale(0.5, 0.5);
        font->Draw("Punkte: 1234", 600, 320, ALIGN_RIGHT);
    };
    const TPixmap small = Frame(800, 600, lettering);
    struct Case {
        const char* Name;
        int Width, Height;
    };
    const Case cases[] = {{"twice as large", 1600, 1200}, {"wide", 2000, 1200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPixmap sharp = Frame(c.Width, c.Height, lettering);
        const TPixelRect p = WindowLetterbox().Picture();
        const TPixmap blurred = Upscaled(small, c.Width, c.Height, p);
        for (const TPixelRect& words : {TPixelRect{200, 190, 400, 60}, {350, 310, 260, 45}}) {
            int x = 0, y = 0, right = 0, bottom = 0;
            OnDrawable(p, words.X, words.Y, x, y);
            OnDrawable(p, words.X + words.W, words.Y + words.H, right, bottom);
            const TPixelRect area{x, y, right - x, bottom - y};
            // The same words in the same place...
            const TPixelRect lit = LitBox(sharp, area), expected = LitBox(blurred, area);
            ASSERT_GT(expected.W, 0);
            EXPECT_NEAR(lit.X, expected.X, 3);
            EXPECT_NEAR(lit.Y, expected.Y, 3);
            EXPECT_NEAR(lit.X + lit.W, expected.X + expected.W, 3);
            EXPECT_NEAR(lit.Y + lit.H, expected.Y + expected.H, 3);
            // ...with crisper edges: drawn from the font's own large glyphs at the window's
            // resolution, not from the picture's 800 by 600 pixels.
            const double gain = EdgeEnergy(sharp, area) / EdgeEnergy(blurred, area);
            RecordProperty(std::string(c.Name) + " edge energy gain", std::to_string(gain));
            EXPECT_GT(gain, 1.5) << "edge energy, drawn at the window's size / enlarged";
        }
    }
}

TEST_F(ScaledWindowRender, APictureShownPixelForPixelIsFilteredLikeAnyWhenScaled) {
    // Stripes one texel wide: sampled nearest at one and a half times their size, they
    // would come out as uneven stripes of pure black and white.
    TPixmap stripes(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) stripes.WritePixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const ImageRef image = CreateAnimImage(stripes, "stripes", 32, 16, 0, 1);
    auto draw = [&](double scale) {
        return [&image, scale] {
            SetBlend(BLEND_SOLID);
            SetScale(scale, 1);
            DrawImage(image, 300, 200);
        };
    };
    // The same picture a hair wider is not pixel for pixel, and so always filtered.
    const TPixmap exact = Frame(1200, 900, draw(1));
    const TPixmap filtered = Frame(1200, 900, draw(1.0001));
    int worst = 0, pure = 0;
    const TPixelRect p = WindowLetterbox().Picture();
    for (int y = 0; y < 16; ++y) {
        for (int x = 2; x < 30; ++x) {
            int dx = 0, dy = 0;
            OnDrawable(p, 300 + x, 200 + y, dx, dy);
            const uint32_t a = exact.ReadPixel(dx, dy), b = filtered.ReadPixel(dx, dy);
            worst = std::max(worst, std::abs(Red(a) - Red(b)));
            pure += Red(a) == 0 || Red(a) == 255;
        }
    }
    EXPECT_LE(worst, 2);
    EXPECT_LT(pure, 16 * 28 / 2);
}

TEST_F(ScaledWindowRender, FramesDrawnInPiecesShowNoSeamsAtAnyScale) {
    // The houses, the game's own largest picture drawn in pieces, and a synthetic scene with
    // edges off the tile grid.
    const ImageRef houses = LoadImage("grafiken/Front.png");
    ASSERT_TRUE(houses);
    TPixmap scene(232, 150);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 232; ++x) {
            const uint32_t rgb = uint32_t(x % 256) << 16 | uint32_t((y * 2) % 256) << 8 | 0x40u;
            const uint32_t alpha = y >= 100 && !(x % 50 > 40 && y < 117)  ? 0xFF
                                   : (x * 7 + y * 11) % 61 == 0 && y > 30 ? 0xFF
                                                                          : 0;
            scene.WritePixel(x, y, alpha << 24 | rgb);
        }
    }
    const ImageRef dots = CreateAnimImage(scene, "dots", 232, 150, 0, 1);
    // Scales that put picture pixels across drawable pixel boundaries.
    for (const auto& [width, height] : {std::pair{1100, 825}, {1000, 700}, {1366, 768}}) {
        SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
        ResizeWindow(width, height);
        const TDrawing drawings[] = {
            {"houses where the game draws them", BLEND_ALPHA, 0, 344, 1, 0, 1, 255, 255, 255, false,
             true},
            {"houses, half faded", BLEND_ALPHA, 0, 344, 1, 0, 0.5, 255, 255, 255, false, true},
            {"pixel for pixel", BLEND_ALPHA, 100, 80, 1, 0, 1, 255, 255, 255, false, true},
            {"between pixels", BLEND_ALPHA, 100.4, 80.7, 1, 0, 1, 255, 255, 255, false, true},
            {"scaled", BLEND_ALPHA, 90, 70, 1.37, 0, 1, 255, 255, 255, false, true},
            {"light, scaled", BLEND_LIGHT, 300.5, 250, 1.5, 0, 1, 200, 255, 90, false, true},
        };
        for (const TDrawing& drawing : drawings) {
            ExpectSameInPieces(drawing.Y == 344 ? houses : dots, drawing, 2);
        }
    }
}
