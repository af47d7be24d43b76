// The OpenGL renderer, read back pixel by pixel: blend modes, tinting, transforms,
// sub-rectangles, filtering and batching.
#include <gtest/gtest.h>

#include "PiecesComparison.h"
#include "platform/Graphics.h"
#include "platform/Program.h"
#include "platform/gl/TGlRenderer.h"
#include "platform/sdl/SdlScreenshot.h"

namespace {

// Makes a one-frame picture filled with a single colour. The top byte of argb is the alpha, then
// red, green and blue, so 0x80FF0000 is red at about half opacity.
ImageRef Solid(int width, int height, uint32_t argb) {
    TPixmap pixels(width, height);
    for (uint32_t& pixel : pixels.Pixels) pixel = argb;
    return CreateAnimImage(pixels, "solid", width, height, 0, 1);
}

struct Rgb {
    int R, G, B;
};

// Splits a pixel into its colour channels and drops the alpha, so the checks compare only what the
// window shows.
Rgb At(const TPixmap& picture, int x, int y) {
    const uint32_t pixel = picture.ReadPixel(x, y);
    return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

// Compares channel by channel. The default tolerance of two steps absorbs rounding: half of 255 is
// 127.5 and may be read back as 127 or 128.
void ExpectNear(Rgb actual, Rgb expected, int tolerance = 2) {
    EXPECT_NEAR(actual.R, expected.R, tolerance);
    EXPECT_NEAR(actual.G, expected.G, tolerance);
    EXPECT_NEAR(actual.B, expected.B, tolerance);
}

// The tests share one window and one renderer, and the draw state is global to them. A test
// therefore can't count on an absolute number of texture pages, since earlier tests may have
// filled some; it notes the count first and checks how far it rises.
class RenderTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        PlatformInit();
        SetAppTitle("Glitzerpost render test");
        SetGraphicsDriverGL(2);
        ASSERT_EQ(Graphics(800, 600, 0, 100, 0), 1) << GraphicsError();
    }

    // Every test starts from a known background and the start draw state.
    void SetUp() override {
        // The reset has to come first: a rotation, origin or alpha left by the test before would
        // otherwise distort the background.
        ResetDrawState();
        SetBlend(BLEND_SOLID);
        SetColor(0, 0, 255);
        // The 4 by 4 white picture grows to 800 by 600 and so covers the window. The colour set
        // above tints it to pure blue, which the tests expect wherever nothing else was drawn.
        SetScale(200, 150);
        DrawImage(White, 0, 0);
        ResetDrawState();
    }

    // Ends the frame, so that the quads of one test are not counted in the first frame of the
    // next.
    void TearDown() override { Flip(0); }

    // Built during static initialisation, before SetUpTestSuite opens the window, so creating a
    // picture must work without one.
    inline static ImageRef White = Solid(4, 4, 0xFFFFFFFFu);
};

} // namespace

TEST_F(RenderTest, BlendModesCombineWithTheBackgroundAsTheirNamesSay) {
    struct Case {
        const char* Name;
        int Blend;
        uint32_t Texel;
        double Alpha;
        Rgb Expected;
    };
    // The expected colours follow from the blue background. Alpha at 0.5 gives 255 * 0.5 for both
    // red and blue; light leaves the blue at 255 and adds its own channel; shade gives 255 * 128 /
    // 255 = 128 in blue and zero elsewhere. The mask cases lie on either side of the middle: 0x99
    // is an alpha of 0.6 and passes, 0x66 is 0.4 and is dropped.
    const Case cases[] = {
        {"solid ignores alpha", BLEND_SOLID, 0x40FF0000u, 1, {255, 0, 0}},
        {"alpha mixes by alpha", BLEND_ALPHA, 0xFFFF0000u, 0.5, {128, 0, 127}},
        {"alpha of an opaque picture at full alpha covers",
         BLEND_ALPHA,
         0xFFFF0000u,
         1,
         {255, 0, 0}},
        {"alpha of the picture counts too", BLEND_ALPHA, 0x80FF0000u, 1, {128, 0, 127}},
        {"light adds", BLEND_LIGHT, 0xFFFF0000u, 1, {255, 0, 255}},
        {"light adds by alpha", BLEND_LIGHT, 0xFF00FF00u, 0.5, {0, 128, 255}},
        {"shade multiplies", BLEND_SHADE, 0xFF808080u, 1, {0, 0, 128}},
        {"mask keeps what passes", BLEND_MASK, 0x99FF0000u, 1, {255, 0, 0}},
        {"mask drops what does not", BLEND_MASK, 0x66FF0000u, 1, {0, 0, 255}},
        {"alpha at zero leaves the window", BLEND_ALPHA, 0xFFFF0000u, 0, {0, 0, 255}},
        {"light at zero adds nothing", BLEND_LIGHT, 0xFFFF0000u, 0, {0, 0, 255}},
        {"shade multiplies whatever the alpha", BLEND_SHADE, 0xFF808080u, 0, {0, 0, 128}},
        {"solid covers whatever the alpha", BLEND_SOLID, 0xFFFF0000u, 0, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Called again for each case: it paints over the square of the case before and resets its
        // blend and alpha, which would otherwise mix into this result.
        SetUp();
        SetBlend(c.Blend);
        SetAlpha(c.Alpha);
        DrawImage(Solid(16, 16, c.Texel), 100, 100);
        const TPixmap picture = GrabBackBuffer();
        ExpectNear(At(picture, 108, 108), c.Expected);
        // A point outside the square, which covers 100 to 115 both ways, must still be background.
        ExpectNear(At(picture, 90, 90), {0, 0, 255});
    }
}

TEST_F(RenderTest, ColourTintsThePicture) {
    SetBlend(BLEND_ALPHA);
    // A tint multiplies the texel, so on white the result is the tint itself.
    SetColor(255, 128, 0);
    DrawImage(White, 50, 50);
    ExpectNear(At(GrabBackBuffer(), 52, 52), {255, 128, 0});
}

TEST_F(RenderTest, TransformsPlaceThePixelsWhereTheyBelong) {
    SetBlend(BLEND_ALPHA);
    const ImageRef red = Solid(40, 20, 0xFFFF0000u);
    // The handle moves to the middle of the picture, so the rotation below turns it about (400,
    // 300) and not about its corner.
    MidHandleImage(red);
    SetRotation(90); // 20 wide, 40 high around (400, 300)
    SetScale(1, 1);
    DrawImage(red, 400, 300);
    // Rotation and scale stay in force from draw to draw and have to be set back before the second
    // picture.
    SetRotation(0);
    SetScale(2, 2);
    // The origin shifts the position and is not scaled: 500 + 100 = 600, while the size doubles
    // from 10 to 20.
    SetOrigin(100, 0);
    DrawImage(Solid(10, 10, 0xFF00FF00u), 500, 100); // covers 600..620 x 100..120
    const TPixmap picture = GrabBackBuffer();
    // Turned, the red picture spans 390 to 410 across and 280 to 320 down. The first two points
    // are red only if it was turned; the next two, at 385 and 415, would be red if it was not.
    ExpectNear(At(picture, 400, 282), {255, 0, 0});
    ExpectNear(At(picture, 400, 318), {255, 0, 0});
    ExpectNear(At(picture, 385, 300), {0, 0, 255});
    ExpectNear(At(picture, 415, 300), {0, 0, 255});
    ExpectNear(At(picture, 618, 118), {0, 255, 0});
    ExpectNear(At(picture, 622, 110), {0, 0, 255});
    // This point would be green if the origin were ignored.
    ExpectNear(At(picture, 505, 105), {0, 0, 255});
}

TEST_F(RenderTest, SubRectangleDrawsOnlyItsPartOfTheFrame) {
    TPixmap halves(32, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) halves.WritePixel(x, y, x < 16 ? 0xFFFF0000u : 0xFF00FF00u);
    const ImageRef image = CreateAnimImage(halves, "halves", 32, 8, 0, 1);
    SetBlend(BLEND_ALPHA);
    SetScale(0.5, 1);
    // The scale applies to the target size of 16 by 8, not to the source rectangle, so the result
    // covers x from 200 to 207. The point at 210 would be green if the scale were left out.
    DrawSubImageRect(image, 200, 200, 16, 8, 16, 0, 16, 8); // the green half, 8 pixels wide
    const TPixmap picture = GrabBackBuffer();
    ExpectNear(At(picture, 201, 204), {0, 255, 0});
    ExpectNear(At(picture, 206, 204), {0, 255, 0});
    ExpectNear(At(picture, 210, 204), {0, 0, 255});
}

TEST_F(RenderTest, ScaledPicturesAreFilteredAndClampedAtTheirEdges) {
    TPixmap ramp(2, 1);
    ramp.WritePixel(0, 0, 0xFF000000u);
    ramp.WritePixel(1, 0, 0xFFFFFFFFu);
    const ImageRef image = CreateAnimImage(ramp, "ramp", 2, 1, 0, 1);
    SetBlend(BLEND_SOLID);
    SetScale(100, 10);
    DrawImage(image, 300, 400); // 200 x 10
    const TPixmap picture = GrabBackBuffer();
    // Bilinear in the middle, the edge colours held out to the ends (no wrap, no neighbour).
    EXPECT_NEAR(At(picture, 400, 405).R, 128, 4);
    // The middle of this pixel lies at 0.5 / 100 - 0.5 = -0.495 in texels, left of the first
    // texel's centre. Clamped it stays black; wrapped round, it would take nearly half of the
    // white texel.
    EXPECT_NEAR(At(picture, 300, 405).R, 0, 2);
    EXPECT_NEAR(At(picture, 499, 405).R, 255, 2);
}

TEST_F(RenderTest, EveryEdgeAndCornerOfAFrameIsClampedToItsOwnPixels) {
    // The frame is the middle cell of the lower row of a white picture and lies between
    // white neighbours in the texture: a scaled-up frame must borrow from none of them.
    const ImageRef before = Solid(2, 2, 0xFFFFFFFFu);
    TPixmap sheet(6, 4);
    for (uint32_t& pixel : sheet.Pixels) pixel = 0xFFFFFFFFu;
    sheet.WritePixel(2, 2, 0xFFFF0000u);
    sheet.WritePixel(3, 2, 0xFF00FF00u);
    sheet.WritePixel(2, 3, 0xFF0000FFu);
    sheet.WritePixel(3, 3, 0xFFFFFF00u);
    // Cells of 2 by 2 give three to a row, so frame 4 is column 1 of row 1: the four coloured
    // pixels written above.
    const ImageRef image = CreateAnimImage(sheet, "corners", 2, 2, 0, 6);
    const ImageRef after = Solid(2, 2, 0xFFFFFFFFu);
    SetBlend(BLEND_SOLID);
    // A picture gets its place in a texture when it is first drawn, so the order of these three
    // draws is what puts the frame between white neighbours.
    DrawImage(before, 10, 10);
    SetScale(50, 50);
    DrawImage(image, 300, 200, 4); // 100 x 100
    SetScale(1, 1);
    DrawImage(after, 20, 10);
    const TPixmap picture = GrabBackBuffer();
    ExpectNear(At(picture, 300, 200), {255, 0, 0}, 4);
    ExpectNear(At(picture, 399, 200), {0, 255, 0}, 4);
    ExpectNear(At(picture, 300, 299), {0, 0, 255}, 4);
    ExpectNear(At(picture, 399, 299), {255, 255, 0}, 4);
    // Halfway along an edge: the two corners of that edge mixed, nothing else.
    ExpectNear(At(picture, 350, 200), {128, 128, 0}, 6);
    // On the left edge red meets blue, about half of each. White borrowed from beyond the edge
    // would show as green, which has to stay near zero.
    ExpectNear(At(picture, 300, 250), {128, 0, 128}, 6);
}

TEST_F(RenderTest, AnInvisibleQuadCostsNoTexture) {
    TGlRenderer* renderer = CurrentRenderer();
    ASSERT_NE(renderer, nullptr);
    // Larger than a texture page, so that drawing it needs a page of its own.
    const ImageRef large = Solid(1100, 20, 0xFFFF0000u);
    const int pages = renderer->TexturePages();
    // At zero alpha this blend cannot change the window, so the quad can be dropped before its
    // texture is made.
    SetBlend(BLEND_ALPHA);
    SetAlpha(0);
    DrawImage(large, 0, 0);
    EXPECT_EQ(renderer->TexturePages(), pages);
    // The counter-check: the same picture, once visible, does take a page, so the unchanged count
    // above was not due to a page it already had.
    SetAlpha(0.5);
    DrawImage(large, 0, 0);
    EXPECT_EQ(renderer->TexturePages(), pages + 1);
}

TEST_F(RenderTest, ALargeFrameHasAPageOfItsOwnAndSmallOnesStillShare) {
    TGlRenderer* renderer = CurrentRenderer();
    ASSERT_NE(renderer, nullptr);
    SetBlend(BLEND_SOLID);
    DrawImage(Solid(8, 8, 0xFF00FF00u), 700, 10); // a shared page exists from here on
    const int pages = renderer->TexturePages();
    TPixmap quarters(700, 300);
    const uint32_t colours[2][2] = {{0xFFFF0000u, 0xFF00FF00u}, {0xFFFFFFFFu, 0xFFFFFF00u}};
    // Integer division picks the quarter: x from 0 to 349 gives column 0 and from 350 column 1; y
    // changes row at 150.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 700; ++x) quarters.WritePixel(x, y, colours[y / 150][x / 350]);
    DrawImage(CreateAnimImage(quarters, "quarters", 700, 300, 0, 1), 0, 290);
    EXPECT_EQ(renderer->TexturePages(), pages + 1);
    // A second small picture must go into the shared page; the large one's page must not have
    // ended the sharing.
    DrawImage(Solid(8, 8, 0xFFFFFFFFu), 720, 10);
    EXPECT_EQ(renderer->TexturePages(), pages + 1);
    const TPixmap picture = GrabBackBuffer();
    ExpectNear(At(picture, 0, 290), {255, 0, 0});
    ExpectNear(At(picture, 349, 439), {255, 0, 0});
    ExpectNear(At(picture, 350, 290), {0, 255, 0});
    ExpectNear(At(picture, 0, 589), {255, 255, 255});
    ExpectNear(At(picture, 699, 589), {255, 255, 0});
    // The first pixel right of the large frame, which ends at x = 699.
    ExpectNear(At(picture, 700, 300), {0, 0, 255});
    ExpectNear(At(picture, 724, 14), {255, 255, 255});
}

TEST_F(RenderTest, QuadsShareDrawCallsUntilTheStateChanges) {
    TGlRenderer* renderer = CurrentRenderer();
    ASSERT_NE(renderer, nullptr);
    Flip(0); // the background of SetUp counts in its own frame
    SetBlend(BLEND_ALPHA);
    // The picture and the state stay the same throughout, so all 500 quads must fit into one
    // batch.
    for (int i = 0; i < 500; ++i) DrawImage(White, i, i);
    Flip(0);
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 1);
    for (int i = 0; i < 10; ++i) {
        // Each quad differs in blend from the one before, so none can join its batch: ten quads,
        // ten calls.
        SetBlend(i % 2 ? BLEND_ALPHA : BLEND_LIGHT);
        DrawImage(White, i, i);
    }
    // The count is that of the last finished frame, so the frame has to be flipped before it is
    // read.
    Flip(0);
    EXPECT_EQ(renderer->DrawCallsLastFrame(), 10);
}

TEST_F(RenderTest, LargeFramesDrawnInPiecesLookAsDrawnWhole) {
    // Empty above, a soft-edged sun, scattered opaque dots, and solid ground with notches
    // that are not on tile boundaries; colours vary texel by texel.
    TPixmap scene(232, 150);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 232; ++x) {
            // The remainder keeps each channel in its own byte: at y = 149 the green would be 298
            // and carry into the red.
            const uint32_t rgb = uint32_t(x % 256) << 16 | uint32_t((y * 2) % 256) << 8 | 0x40u;
            // Squared distance from the sun's centre: opaque within a radius of 20, then fading
            // out to nothing at 30. At d = 650 the alpha is 255 * 250 / 500 = 127.
            const int d = (x - 60) * (x - 60) + (y - 60) * (y - 60);
            uint32_t alpha = 0;
            if (y >= 100 && !(x % 50 > 40 && y < 117))
                alpha = 0xFF;
            else if (d < 400)
                alpha = 0xFF;
            else if (d < 900)
                alpha = uint32_t(255 * (900 - d) / 500);
            else if ((x * 7 + y * 11) % 61 == 0 && y > 30)
                alpha = 0xFF;
            scene.WritePixel(x, y, alpha << 24 | rgb);
        }
    }
    const ImageRef image = CreateAnimImage(scene, "scene", 232, 150, 0, 1);
    // The last value of each row is the expected path: true demands more than one quad for the
    // picture, false exactly one, next to the one for the background. The mirrored row starts at x
    // = 500 because a negative scale makes the picture reach to the left.
    const TDrawing drawings[] = {
        {"pixel for pixel", BLEND_ALPHA, 100, 80, 1, 0, 1, 255, 255, 255, false, true},
        {"between pixels, filtered", BLEND_ALPHA, 100.4, 80.7, 1, 0, 1, 255, 255, 255, false, true},
        {"scaled", BLEND_ALPHA, 90, 70, 1.37, 0, 1, 255, 255, 255, false, true},
        {"shrunk", BLEND_ALPHA, 90.3, 70.6, 0.61, 0, 1, 255, 255, 255, false, true},
        {"mirrored", BLEND_ALPHA, 500, 80, 1, 0, 1, 255, 255, 255, true, true},
        {"half transparent and tinted", BLEND_ALPHA, 100, 80, 1, 0, 0.5, 255, 160, 40, false, true},
        {"tinted, scaled, at full alpha", BLEND_ALPHA, 100, 80, 1.2, 0, 1, 120, 255, 200, false,
         true},
        {"light", BLEND_LIGHT, 100, 80, 1, 0, 0.8, 255, 255, 255, false, true},
        {"light, scaled", BLEND_LIGHT, 300.5, 250, 1.5, 0, 1, 200, 255, 90, false, true},
        // Turned, it is drawn within its box, one quad.
        {"turned", BLEND_ALPHA, 400, 300, 1, 30, 1, 255, 255, 255, false, false},
        {"light, turned", BLEND_LIGHT, 300, 250, 1.5, -20, 1, 200, 255, 90, false, false},
    };
    // Each comparison draws its own background and flips its own frames, so the blue from SetUp
    // plays no part and the rows don't affect each other.
    for (const TDrawing& drawing : drawings) ExpectSameInPieces(image, drawing);
}

TEST_F(RenderTest, FramesWithATransparentMarginLookTheSameWithinTheirBox) {
    // A soft puff off the middle of its frame, as the chimney smoke is.
    TPixmap puff(40, 36);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int d = (x - 22) * (x - 22) + (y - 15) * (y - 15);
            // The alpha falls from 255 in the centre to 57 at d = 99 and then drops straight to
            // zero. That visible rim lies at x 13 to 31 and y 6 to 24, so a box cut even slightly
            // too tight would show.
            const uint32_t alpha = d < 100 ? uint32_t(255 - d * 2) : 0;
            puff.WritePixel(x, y,
                            alpha << 24 | uint32_t(x * 6) << 16 | uint32_t(y * 7) << 8 | 0x80u);
        }
    }
    const ImageRef image = CreateAnimImage(puff, "puff", 40, 36, 0, 1);
    // The handle is the middle of the whole frame, not of the puff, which sits off centre. Drawing
    // only the box must keep turning and scaling about that same point.
    MidHandleImage(image);
    const TDrawing drawings[] = {
        {"pixel for pixel", BLEND_ALPHA, 100, 80, 1, 0, 1, 255, 255, 255, false, false},
        {"grown and turned", BLEND_ALPHA, 300.3, 200.6, 3.7, 33, 0.6, 66, 71, 170, false, false},
        {"shrunk, mirrored", BLEND_ALPHA, 500.5, 400, 0.7, 0, 1, 255, 255, 255, true, false},
        {"light", BLEND_LIGHT, 600, 100, 2.5, -70, 1, 255, 200, 100, false, false},
    };
    for (const TDrawing& drawing : drawings) ExpectSameInPieces(image, drawing);
}
