// The drawing paths for the GL a driver offers: the first it offers is taken, and every path
// draws the same picture as the assembly path, within a step of rounding per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Graphics.h"
#include "platform/Program.h"
#include "platform/gl/TGlRenderer.h"
#include "platform/sdl/SdlGlContext.h"
#include "platform/sdl/SdlScreenshot.h"

namespace {

const char* PathWord(TGlPathKind kind) {
    switch (kind) {
    case TGlPathKind::ASSEMBLY:
        return "assembly";
    case TGlPathKind::GLSL:
        return "glsl";
    case TGlPathKind::GLSL_ES:
        return "es";
    }
    return "?";
}

TPixmap Picture(int width, int height, uint32_t (*pixel)(int, int)) {
    TPixmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.WritePixel(x, y, pixel(x, y));
    return picture;
}

// Colours that change texel by texel, so that a texel read from the wrong place shows.
uint32_t Pattern(int x, int y) {
    return 0xFF000000u | uint32_t((x * 3) % 256) << 16 | uint32_t((y * 5) % 256) << 8 |
           uint32_t((x ^ y) % 256);
}

// Alpha rising left to right through the mask's threshold, colour varying both ways.
uint32_t Ramp(int x, int y) {
    return uint32_t(x * 8) << 24 | uint32_t(255 - x * 6) << 16 | uint32_t(y * 7) << 8 |
           uint32_t(40 + x * 5);
}

// Transparent above, a soft disc, opaque ground with notches: drawn in pieces when blended.
uint32_t Scene(int x, int y) {
    const uint32_t rgb = uint32_t(x % 256) << 16 | uint32_t((y * 2) % 256) << 8 | 0x40u;
    const int d = (x - 60) * (x - 60) + (y - 60) * (y - 60);
    uint32_t alpha = 0;
    if (y >= 100 && !(x % 50 > 40 && y < 117))
        alpha = 0xFF;
    else if (d < 900)
        alpha = d < 400 ? 0xFF : uint32_t(255 * (900 - d) / 500);
    return alpha << 24 | rgb;
}

// One picture of everything the renderer does: the atlas with several pictures and a page of
// a frame's own size, clamped frame edges, the five blend modes scaled (filtered) and pixel
// for pixel (nearest), tint, alpha, turns, a part of a frame, and a large frame in pieces.
TPixmap DrawEverything() {
    static const ImageRef background =
        CreateAnimImage(Picture(800, 600, Pattern), "pattern", 800, 600, 0, 1);
    static const ImageRef ramp = CreateAnimImage(Picture(32, 32, Ramp), "ramp", 32, 32, 0, 1);
    static const ImageRef sheet = CreateAnimImage(Picture(48, 32, Pattern), "sheet", 16, 16, 0, 6);
    static const ImageRef scene =
        CreateAnimImage(Picture(232, 150, Scene), "scene", 232, 150, 0, 1);
    ResetDrawState();
    SetBlend(BLEND_SOLID);
    DrawImage(background, 0, 0);
    const int modes[] = {BLEND_MASK, BLEND_SOLID, BLEND_ALPHA, BLEND_LIGHT, BLEND_SHADE};
    for (int i = 0; i < 5; ++i) {
        SetBlend(modes[i]);
        SetColor(255, 255, 255);
        SetAlpha(1);
        SetScale(1, 1);
        SetRotation(0);
        DrawImage(ramp, 20 + 40 * i, 20);
        SetColor(255, 200 - 30 * i, 90 + 30 * i);
        SetAlpha(0.8);
        DrawImage(ramp, 20 + 40 * i, 60);
        SetScale(2.3, 1.7);
        DrawImage(ramp, 20 + 80 * i, 110.5);
        SetRotation(15 + 10 * i);
        DrawImage(ramp, 60 + 80 * i, 200.25);
    }
    SetBlend(BLEND_ALPHA);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetRotation(20);
    SetScale(7, 6);
    DrawImage(sheet, 550, 60, 4);
    SetRotation(0);
    SetScale(3, 3);
    DrawSubImageRect(sheet, 450, 250, 24, 30, 5, 3, 8, 10, 0, 0, 1);
    SetScale(1, 1);
    DrawImage(scene, 420, 400);
    SetBlend(BLEND_LIGHT);
    SetScale(1.4, 1.4);
    DrawImage(scene, 40, 330.5);
    return GrabBackBuffer();
}

struct TDifference {
    int Worst = 0;
    int Pixels = 0;
};

TDifference Compare(const TPixmap& a, const TPixmap& b) {
    TDifference difference;
    for (size_t i = 0; i < a.Pixels.size(); ++i) {
        int most = 0;
        for (int shift : {0, 8, 16}) {
            most = std::max(most, std::abs(int((a.Pixels[i] >> shift) & 0xFF) -
                                           int((b.Pixels[i] >> shift) & 0xFF)));
        }
        difference.Worst = std::max(difference.Worst, most);
        difference.Pixels += most > 0;
    }
    return difference;
}

class GlPaths : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        PlatformInit();
        SetAppTitle("Glitzerpost path test");
        SetGraphicsDriverGL(2);
    }
    void TearDown() override { StartGlPathsAt(TGlPathKind::ASSEMBLY); }
};

} // namespace

// The test's environment may hide parts of the GL from the driver (GLITZER_TEST_GL_PATH then
// names the path it leaves); Mesa as it is offers the assembly programs.
TEST_F(GlPaths, TheFirstPathTheDriverOffersIsTaken) {
    const char* expected = std::getenv("GLITZER_TEST_GL_PATH");
    ASSERT_EQ(Graphics(800, 600, 0, 100, 0), 1) << GraphicsError();
    ASSERT_NE(CurrentRenderer(), nullptr);
    EXPECT_STREQ(PathWord(CurrentRenderer()->PathKind()), expected ? expected : "assembly");
}

TEST_F(GlPaths, EveryPathDrawsThePictureOfTheAssemblyPath) {
    TPixmap reference;
    for (TGlPathKind kind : {TGlPathKind::ASSEMBLY, TGlPathKind::GLSL, TGlPathKind::GLSL_ES}) {
        SCOPED_TRACE(PathWord(kind));
        StartGlPathsAt(kind);
        ASSERT_EQ(Graphics(800, 600, 0, 100, 0), 1) << GraphicsError();
        const TGlPathKind taken = CurrentRenderer()->PathKind();
        if (kind == TGlPathKind::ASSEMBLY && taken != kind) {
            GTEST_SKIP() << "the driver does not offer the assembly programs here";
        }
        ASSERT_EQ(PathWord(taken), std::string(PathWord(kind)));
        const TPixmap picture = DrawEverything();
        Flip(0);
        if (kind == TGlPathKind::ASSEMBLY) {
            reference = picture;
            continue;
        }
        const TDifference difference = Compare(reference, picture);
        std::printf("%s: %d pixels differ, by at most %d\n", PathWord(kind), difference.Pixels,
                    difference.Worst);
        EXPECT_LE(difference.Worst, 1);
    }
}
