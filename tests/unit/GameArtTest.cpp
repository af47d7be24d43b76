// The game's own pictures, loaded with the game's own loaders: sizes, cells, and the
// properties the drawing code relies on.
#include <gtest/gtest.h>

#include "platform/TImage.h"

namespace {

struct PictureCase {
    const char* Path;
    int CellWidth, CellHeight, Cells;
    int Width, Height; // of the whole picture; 0 where only the cells are fixed
};

const PictureCase Pictures[] = {
    {"grafiken/Hintergrund.png", 800, 600, 1, 800, 600},
    {"grafiken/Front.png", 800, 256, 1, 800, 256},
    {"grafiken/Lichter.png", 160, 100, 5, 0, 0},
    {"grafiken/Schlitten.png", 64, 32, 6, 0, 0},
    {"grafiken/Rauch.png", 32, 32, 4, 0, 0},
    {"grafiken/Ton.png", 32, 32, 6, 0, 0},
    {"grafiken/Symbole.png", 24, 24, 6, 144, 24},
    {"grafiken/Ast.png", 256, 64, 1, 256, 64},
    {"grafiken/Lautstaerke.png", 64, 32, 1, 64, 32},
    {"grafiken/Geschenk.png", 0, 0, 1, 0, 0},
    {"grafiken/Eindruck.png", 0, 0, 1, 0, 0},
    {"grafiken/Zeiger.png", 0, 0, 1, 0, 0},
};

int Alpha(uint32_t pixel) {
    return int(pixel >> 24);
}

} // namespace

TEST(GameArt, EveryPictureLoadsWithItsCells) {
    for (const PictureCase& c : Pictures) {
        SCOPED_TRACE(c.Path);
        ImageRef whole = LoadImage(c.Path);
        ASSERT_TRUE(whole);
        if (c.Width) {
            EXPECT_EQ(whole->Width, c.Width);
            EXPECT_EQ(whole->Height, c.Height);
        }
        if (c.CellWidth) {
            ImageRef cells = LoadAnimImage(c.Path, c.CellWidth, c.CellHeight, 0, c.Cells);
            ASSERT_TRUE(cells);
            EXPECT_EQ(cells->FrameCount(), c.Cells);
        }
    }
}

TEST(GameArt, SkyAndBackgroundCoverTheWindowAndTheStreetIsSeeThroughAbove) {
    ImageRef sky = LoadImage("grafiken/Hintergrund.png");
    ASSERT_TRUE(sky);
    const TPixmap* pixels = LockImage(sky);
    for (int y = 0; y < 600; y += 37)
        for (int x = 0; x < 800; x += 41)
            ASSERT_EQ(Alpha(pixels->ReadPixel(x, y)), 255) << x << ", " << y;
    ImageRef front = LoadImage("grafiken/Front.png");
    ASSERT_TRUE(front);
    EXPECT_EQ(Alpha(LockImage(front)->ReadPixel(400, 0)), 0);     // sky above the roofs
    EXPECT_EQ(Alpha(LockImage(front)->ReadPixel(400, 255)), 255); // snow down to the edge
}

TEST(GameArt, TintedPicturesAreLightGreySoTheirTintShows) {
    // Lights, gift, smoke and icons are multiplied by a colour: their visible pixels must be
    // light and without a hue of their own.
    for (const char* path :
         {"grafiken/Lichter.png", "grafiken/Geschenk.png", "grafiken/Rauch.png"}) {
        SCOPED_TRACE(path);
        ImageRef image = LoadImage(path);
        ASSERT_TRUE(image);
        long bright = 0, visible = 0;
        for (uint32_t pixel : LockImage(image)->Pixels) {
            if (Alpha(pixel) < 128) continue;
            const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF),
                      b = int(pixel & 0xFF);
            ++visible;
            if (std::min({r, g, b}) > 150) ++bright;
            EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 40) << "a coloured pixel";
        }
        EXPECT_GT(visible, 0);
        EXPECT_GT(bright * 2, visible);
    }
}

TEST(GameArt, PointerHasItsHotSpotAtTheTopLeft) {
    ImageRef pointer = LoadImage("grafiken/Zeiger.png");
    ASSERT_TRUE(pointer);
    const TPixmap* pixels = LockImage(pointer);
    int nearest = 1000;
    for (int y = 0; y < pixels->Height; ++y)
        for (int x = 0; x < pixels->Width; ++x)
            if (Alpha(pixels->ReadPixel(x, y)) > 128) nearest = std::min(nearest, x + y);
    EXPECT_LE(nearest, 2);
}
