// How a large frame is cut into pieces for drawing: what is left out, what may be drawn
// without blending, and where the tiles join. No GL needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gl/TFramePieces.h"

namespace {

// Alpha is the top byte, so these have alpha 0, 255 and 128.
constexpr uint32_t CLEAR = 0x00000000u, OPAQUE = 0xFF336699u, HALF = 0x80336699u;

TPixmap Picture(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    TPixmap picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.WritePixel(x, y, pixel(x, y));
    return picture;
}

} // namespace

// Pieces in failure messages.
static void PrintTo(const TFramePiece& piece, std::ostream* out) {
    *out << "{" << piece.X << ", " << piece.Y << ", " << piece.W << ", " << piece.H
         << (piece.Opaque ? ", opaque}" : ", blended}");
}

// Split false means the frame is drawn whole and comes with no pieces; Split true with no pieces
// means there is nothing to draw at all. The expected rectangles follow from tiles of 16 texels
// whose filtering reaches one texel further. With the edge at y = 64, the tile rows 48 to 63 and
// 64 to 79 both touch it and join into one blended piece 32 high, which leaves 80 to 127 as an
// opaque piece 48 high.
TEST(FramePieces, WhatIsLeftOutAndWhatNeedsNoBlending) {
    struct Case {
        const char* Name;
        int Width, Height;
        std::function<uint32_t(int, int)> Pixel;
        bool Split;
        std::vector<TFramePiece> Pieces;
    };
    const Case cases[] = {
        {"a small frame is drawn whole",
         64,
         64,
         [](int, int y) { return y < 32 ? CLEAR : OPAQUE; },
         false,
         {}},
        {"an opaque frame is drawn whole", 128, 128, [](int, int) { return OPAQUE; }, false, {}},
        {"half transparent everywhere: nothing to gain",
         128,
         128,
         [](int, int) { return HALF; },
         false,
         {}},
        {"nothing shows", 128, 128, [](int, int) { return CLEAR; }, true, {}},
        // The tiles on both sides of the edge filter across it: blended, joined into one.
        {"transparent above, opaque below",
         128,
         128,
         [](int, int y) { return y < 64 ? CLEAR : OPAQUE; },
         true,
         {{0, 48, 128, 32, false}, {0, 80, 128, 48, true}}},
        {"one texel inside a tile",
         128,
         128,
         [](int x, int y) { return x == 40 && y == 40 ? OPAQUE : CLEAR; },
         true,
         {{32, 32, 16, 16, false}}},
        // The texel is in the ring of the three tiles right and below: four tiles, one piece.
        {"one texel at the corner of a tile",
         128,
         128,
         [](int x, int y) { return x == 47 && y == 47 ? OPAQUE : CLEAR; },
         true,
         {{32, 32, 32, 32, false}}},
        // The last column of tiles is 4 texels wide, the last row 10 texels high.
        {"the last column, cut to the frame",
         100,
         90,
         [](int x, int) { return x == 99 ? OPAQUE : CLEAR; },
         true,
         {{96, 0, 4, 90, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPixmap picture = Picture(c.Width, c.Height, c.Pixel);
        const TFramePieces pieces = TFramePieces::Of(picture, 0, 0, c.Width, c.Height);
        EXPECT_EQ(pieces.Split, c.Split);
        // Comparing the vectors also fixes the order of the pieces, not just their set.
        EXPECT_EQ(pieces.Pieces, c.Pieces);
    }
}

// The box is the bounds of all texels with nonzero alpha, grown by one texel on each side and cut
// to the frame. In the margin case x runs from 3 to 28 and y from 5 to 29, so the box spans 2 to
// 29 and 4 to 30, giving {2, 4, 28, 27}. Its Opaque flag is expected to be false even where the
// visible texels are opaque.
TEST(FramePieces, TheBoxHoldsWhatShowsAndTheRingAroundIt) {
    struct Case {
        const char* Name;
        int Width, Height;
        std::function<uint32_t(int, int)> Pixel;
        TFramePiece Box;
    };
    const Case cases[] = {
        {"everything shows", 20, 10, [](int, int) { return HALF; }, {0, 0, 20, 10, false}},
        {"a margin all round",
         32,
         32,
         [](int x, int y) { return x >= 3 && x < 29 && y >= 5 && y < 30 ? OPAQUE : CLEAR; },
         {2, 4, 28, 27, false}},
        {"at the edges the ring is cut off",
         32,
         32,
         [](int x, int y) { return x == 31 && y == 0 ? HALF : CLEAR; },
         {30, 0, 2, 2, false}},
        {"barely visible still shows",
         64,
         16,
         [](int x, int y) { return x == 20 && y == 8 ? 0x01FFFFFFu : CLEAR; },
         {19, 7, 3, 3, false}},
        {"nothing shows", 32, 32, [](int, int) { return CLEAR; }, {0, 0, 0, 0, false}},
        {"large frames have their box too",
         200,
         100,
         [](int x, int y) { return y > 60 && x > 10 ? OPAQUE : CLEAR; },
         {10, 60, 190, 40, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPixmap picture = Picture(c.Width, c.Height, c.Pixel);
        EXPECT_EQ(TFramePieces::Of(picture, 0, 0, c.Width, c.Height).Box, c.Box);
    }
}

TEST(FramePieces, AFrameIsJudgedByItsOwnTexelsOnly) {
    // A transparent cell in the middle of an opaque sheet: nothing of it shows.
    const TPixmap sheet = Picture(300, 200, [](int x, int y) {
        // The hole covers x 150 to 277 and y 40 to 167, exactly the 128 by 128 frame cut out
        // below.
        return x >= 150 && x < 278 && y >= 40 && y < 168 ? CLEAR : OPAQUE;
    });
    // The ring must stop at the frame's edge: were the opaque sheet texels at x = 149 or y = 39
    // taken in, the box would not be empty.
    const TFramePieces pieces = TFramePieces::Of(sheet, 150, 40, 128, 128);
    EXPECT_TRUE(pieces.Split);
    EXPECT_TRUE(pieces.Pieces.empty());
    // Box and pieces are relative to the frame, not to the sheet, so an empty box is all zeros
    // here rather than starting at 150, 40.
    EXPECT_EQ(pieces.Box, (TFramePiece{0, 0, 0, 0, false}));
    // A small cell in the corner of the transparent area, beside opaque texels of the sheet.
    EXPECT_EQ(TFramePieces::Of(sheet, 150, 40, 20, 20).Box, (TFramePiece{0, 0, 0, 0, false}));
}

// Whatever the picture: pieces lie in the frame without overlapping, cover every texel that
// filtering can reach from a visible one, and an opaque piece filters opaque texels only.
TEST(FramePieces, PiecesCoverWhatShowsAndNothingTwice) {
    struct Case {
        const char* Name;
        int Width, Height;
        std::function<uint32_t(int, int)> Pixel;
    };
    // Each picture is large enough, and transparent in enough places, to be split; the checks
    // below need the pieces.
    const Case cases[] = {
        {"a triangle", 128, 128, [](int x, int y) { return x < y ? OPAQUE : CLEAR; }},
        {"a disc with a soft rim", 150, 110,
         [](int x, int y) {
             // Squared distance from the centre (70, 50): opaque within a radius of 30, half
             // transparent out to 40.
             const int d = (x - 70) * (x - 70) + (y - 50) * (y - 50);
             return d < 900 ? OPAQUE : d < 1600 ? HALF : CLEAR;
         }},
        {"scattered texels", 200, 60,
         [](int x, int y) { return (x * 7 + y * 13) % 97 == 0 ? OPAQUE : CLEAR; }},
        {"houses on snow", 240, 96,
         [](int x, int y) {
             if (y > 80) return OPAQUE;
             // The upper edge is a zigzag with a period of 60: at x = 0 texels show from y = 41,
             // at x = 30 only from y = 71. Every 60th column is half transparent down to y = 80,
             // so tiles it touches cannot be opaque.
             if (y > 40 + (x % 60 < 30 ? x % 60 : 60 - x % 60)) return x % 60 == 0 ? HALF : OPAQUE;
             return CLEAR;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPixmap picture = Picture(c.Width, c.Height, c.Pixel);
        const TFramePieces pieces = TFramePieces::Of(picture, 0, 0, c.Width, c.Height);
        // A frame drawn whole has no pieces, so the coverage check further down would be
        // meaningless for it.
        ASSERT_TRUE(pieces.Split);
        // Counts, row by row, how many pieces hold each texel.
        std::vector<int> cover(size_t(c.Width) * size_t(c.Height), 0);
        for (const TFramePiece& piece : pieces.Pieces) {
            // These bounds are asserted before the loops because the piece's coordinates index
            // cover directly; a piece outside the frame has to end the test first.
            ASSERT_GE(piece.X, 0);
            ASSERT_GE(piece.Y, 0);
            ASSERT_LE(piece.X + piece.W, c.Width);
            ASSERT_LE(piece.Y + piece.H, c.Height);
            for (int y = piece.Y; y < piece.Y + piece.H; ++y) {
                for (int x = piece.X; x < piece.X + piece.W; ++x) {
                    ++cover[size_t(y) * size_t(c.Width) + size_t(x)];
                    // Blended pieces may hold texels of any alpha, so only opaque ones go through
                    // the neighbour check.
                    if (!piece.Opaque) continue;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            // Clamping repeats the border texel, so an opaque piece may lie
                            // against the frame's edge.
                            const int nx = std::clamp(x + dx, 0, c.Width - 1);
                            const int ny = std::clamp(y + dy, 0, c.Height - 1);
                            ASSERT_EQ(picture.ReadPixel(nx, ny) >> 24, 0xFFu)
                                << "opaque piece at " << x << "," << y;
                        }
                }
            }
        }
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x) {
                const int times = cover[size_t(y) * size_t(c.Width) + size_t(x)];
                // A texel in two pieces would be drawn twice, which shows wherever it is blended.
                ASSERT_LE(times, 1) << "texel " << x << "," << y << " in two pieces";
                bool nearVisible = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = std::clamp(x + dx, 0, c.Width - 1);
                        const int ny = std::clamp(y + dy, 0, c.Height - 1);
                        nearVisible = nearVisible || (picture.ReadPixel(nx, ny) >> 24) != 0;
                    }
                // Pieces are made of whole tiles, so a texel away from anything visible may be
                // covered or not; only those within one texel of a visible one, diagonals
                // included, must be covered.
                if (nearVisible) {
                    ASSERT_EQ(times, 1) << "texel " << x << "," << y << " left out";
                }
            }
        }
    }
}
