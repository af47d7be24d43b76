// Where the drawing layer places a quad: handle, scale, rotation, origin, sub-rectangles,
// and the draw state that travels with it.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/PngFile.h"
#include "platform/headless/Headless.h"

namespace {

// One pixmap holds the cells side by side, so three cells of 8 pixels make a strip 24 wide, cut
// again from cell 0.
ImageRef Picture(int width, int height, int cells = 1) {
    return CreateAnimImage(TPixmap(width * cells, height), "fixture", width, height, 0, cells);
}

// Needs at least one draw recorded since the last Reset, because back() on an empty frame is
// undefined. The result refers into the frame, so read it before drawing again.
const TDrawCommand& LastDraw() {
    return Headless::CurrentFrame().back();
}

// Corners run clockwise from the top left of the unturned picture, and the list must hold four.
// The tolerance absorbs rounding.
void ExpectCorners(const TDrawCommand& draw, std::vector<std::pair<float, float>> corners) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(draw.CornerX[i], corners[size_t(i)].first, 1e-3) << "corner " << i;
        EXPECT_NEAR(draw.CornerY[i], corners[size_t(i)].second, 1e-3) << "corner " << i;
    }
}

} // namespace

TEST(DrawTransform, PlacesCornersByHandleScaleRotationAndOrigin) {
    struct Case {
        const char* Name;
        bool MidHandle;
        double ScaleX, ScaleY, Rotation, OriginX, OriginY;
        std::vector<std::pair<float, float>> Corners; // TL, TR, BR, BL
    };
    // Every case draws a 40 x 20 picture at (100, 50). With the middle handle it starts at (100 -
    // 20, 50 - 10) = (80, 40). Turned by 90, the top right corner's offset (40, 0) becomes (0,
    // 40), so that corner lands at (100, 90).
    const Case cases[] = {
        {"plain", false, 1, 1, 0, 0, 0, {{100, 50}, {140, 50}, {140, 70}, {100, 70}}},
        {"mid handle", true, 1, 1, 0, 0, 0, {{80, 40}, {120, 40}, {120, 60}, {80, 60}}},
        {"scaled", false, 0.5, 2, 0, 0, 0, {{100, 50}, {120, 50}, {120, 90}, {100, 90}}},
        {"mirrored", false, -1, 1, 0, 0, 0, {{100, 50}, {60, 50}, {60, 70}, {100, 70}}},
        {"origin", false, 1, 1, 0, 10, -5, {{110, 45}, {150, 45}, {150, 65}, {110, 65}}},
        // y grows downwards, so +90 degrees turns the right edge to point down.
        {"turned 90", false, 1, 1, 90, 0, 0, {{100, 50}, {100, 90}, {80, 90}, {80, 50}}},
        {"turned about the centre",
         true,
         1,
         1,
         180,
         0,
         0,
         {{120, 60}, {80, 60}, {80, 40}, {120, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Headless::Reset();
        // A fresh picture for each case, since the handle is set on the image and would carry
        // over.
        ImageRef image = Picture(40, 20);
        if (c.MidHandle) MidHandleImage(image);
        SetScale(c.ScaleX, c.ScaleY);
        SetRotation(c.Rotation);
        SetOrigin(c.OriginX, c.OriginY);
        DrawImage(image, 100, 50, 0);
        ExpectCorners(LastDraw(), c.Corners);
    }
}

TEST(DrawTransform, SubRectangleMapsSourcePixelsIntoItsQuad) {
    Headless::Reset();
    ImageRef image = Picture(64, 32);
    MidHandleImage(image); // ignored by DrawSubImageRect
    SetScale(0.75, 0.75);
    // The source is the right half of the picture. 32 x 0.75 = 24, so the quad spans 78 to 102 and
    // 10 to 34; a middle handle would have shifted it up and left.
    DrawSubImageRect(image, 78, 10, 32, 32, 32, 0, 32, 32);
    const TDrawCommand& draw = LastDraw();
    EXPECT_EQ(draw.SrcX, 32);
    EXPECT_EQ(draw.SrcW, 32);
    ExpectCorners(draw, {{78, 10}, {102, 10}, {102, 34}, {78, 34}});
    // Its handle is in source pixels: (16, 16) of a 32-pixel source drawn 64 wide lands at x.
    SetScale(1, 1);
    // Horizontally the handle of 16 doubles to 32, giving 200 - 32 = 168; vertically nothing is
    // stretched, giving 100 - 16 = 84.
    DrawSubImageRect(image, 200, 100, 64, 32, 0, 0, 32, 32, 16, 16);
    ExpectCorners(LastDraw(), {{168, 84}, {232, 84}, {232, 116}, {168, 116}});
}

TEST(DrawTransform, DrawStateIsClampedAndTravelsWithTheQuad) {
    Headless::Reset();
    ImageRef image = Picture(8, 8, 3);
    SetColor(300, -4, 128);
    SetAlpha(1.5);
    SetBlend(BLEND_LIGHT);
    DrawImage(image, 0, 0, 2);
    const TDrawCommand& draw = LastDraw();
    EXPECT_EQ(draw.Red, 255);
    EXPECT_EQ(draw.Green, 0);
    EXPECT_EQ(draw.Blue, 128);
    EXPECT_EQ(draw.Alpha, 1.0);
    EXPECT_EQ(draw.Blend, BLEND_LIGHT);
    EXPECT_EQ(draw.Frame, 2);
    // The getter must report the clamped value too, even before anything is drawn with it.
    SetAlpha(-0.2);
    EXPECT_EQ(GetAlpha(), 0.0);
    SetBlend(9); // not a mode: the standing one stays
    EXPECT_EQ(GetBlend(), BLEND_LIGHT);
}

TEST(DrawTransform, FramesOutsideTheImageAndMissingImagesDrawNothing) {
    Headless::Reset();
    ImageRef image = Picture(8, 8, 2);
    // With two cells the valid frames are 0 and 1. The last of these calls has a width of zero in
    // both source and target.
    DrawImage(image, 0, 0, 2);
    DrawImage(image, 0, 0, -1);
    DrawImage(nullptr, 0, 0, 0);
    DrawSubImageRect(image, 0, 0, 0, 8, 0, 0, 0, 8);
    EXPECT_TRUE(Headless::CurrentFrame().empty());
}

TEST(Images, AnimationStripsAreCutLeftToRightThenTopToBottom) {
    TPixmap sheet(4, 4);
    // The low byte holds the pixel's index, so a value tells where it came from: 2 is (2, 0), 8 is
    // (0, 2) and 15 is (3, 3).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) sheet.WritePixel(x, y, 0xFF000000u | uint32_t(y * 4 + x));
    ImageRef cells = CreateAnimImage(sheet, "sheet", 2, 2, 1, 3);
    ASSERT_TRUE(cells);
    ASSERT_EQ(cells->FrameCount(), 3);
    EXPECT_EQ(LockImage(cells, 0)->ReadPixel(0, 0) & 0xFF, 2u);  // cell 1: top right
    EXPECT_EQ(LockImage(cells, 1)->ReadPixel(0, 0) & 0xFF, 8u);  // cell 2: bottom left
    EXPECT_EQ(LockImage(cells, 2)->ReadPixel(1, 1) & 0xFF, 15u); // cell 3: bottom right
    EXPECT_FALSE(CreateAnimImage(sheet, "sheet", 2, 2, 1, 4));   // asks for a fifth cell
}

TEST(Images, PicturesWithoutAlphaTurnBlackTransparent) {
    const std::string path = testing::TempDir() + "masked.png";
    TPixmap rgb(2, 1);
    rgb.WritePixel(0, 0, 0xFF000000u);
    rgb.WritePixel(1, 0, 0xFF102030u);
    ASSERT_TRUE(WritePng(path, rgb));
    // Written as RGBA it keeps its black; rewrite it without alpha to see the mask.
    std::optional<TPngPicture> read = ReadPng(path);
    ASSERT_TRUE(read && read->HadAlpha);
    ImageRef withAlpha = LoadImage(path);
    ASSERT_TRUE(withAlpha);
    EXPECT_EQ(LockImage(withAlpha)->ReadPixel(0, 0), 0xFF000000u);
    // Overwrites the same file, so the next LoadImage has to read it again. Black now loads as 0,
    // while the other pixel keeps its colour and full alpha.
    ASSERT_TRUE(WritePngWithoutAlpha(path, rgb));
    ImageRef masked = LoadImage(path);
    ASSERT_TRUE(masked);
    EXPECT_EQ(LockImage(masked)->ReadPixel(0, 0), 0u);
    EXPECT_EQ(LockImage(masked)->ReadPixel(1, 0), 0xFF102030u);
    EXPECT_FALSE(LoadImage(testing::TempDir() + "no-such-picture.png"));
}
