// Where the 800 by 600 picture lies in a window of another size, and where a pointer in
// that window lands on the picture.
#include <gtest/gtest.h>

#include "platform/TLetterbox.h"

// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TPixelRect, outside the unnamed one. A failed comparison then prints the four numbers.
static void PrintTo(const TPixelRect& rect, std::ostream* out) {
    *out << "{" << rect.X << ", " << rect.Y << ", " << rect.W << ", " << rect.H << "}";
}

namespace {

// A drawable size of 0 stands for the window's own size, the case without high DPI. A window of 0
// by 0 therefore still gets a drawable of 0 by 0.
TLetterbox Window(int width, int height, int drawableWidth = 0, int drawableHeight = 0) {
    TLetterbox letterbox(800, 600);
    letterbox.SetWindow(width, height, drawableWidth ? drawableWidth : width,
                        drawableHeight ? drawableHeight : height);
    return letterbox;
}

int Area(const TPixelRect& rect) {
    return rect.W * rect.H;
}

} // namespace

TEST(Letterbox, ThePictureFillsWhatItsShapeAllowsCentredBetweenBars) {
    struct Case {
        const char* Name;
        int Width, Height, DrawableWidth, DrawableHeight;
        TPixelRect Picture;
        // True when the picture is drawn at exactly 800 by 600, with or without bars around it.
        bool Unscaled;
    };
    // The tighter side sets the scale and the rest is halved. For 1920 by 1080 the height allows a
    // width of 1080 * 4 / 3 = 1440, and (1920 - 1440) / 2 = 240 is the left bar. For 1001 by 600,
    // 201 columns are left over: 100 go left and 101 right.
    const Case cases[] = {
        {"as opened", 800, 600, 800, 600, {0, 0, 800, 600}, true},
        {"twice as large", 1600, 1200, 1600, 1200, {0, 0, 1600, 1200}, false},
        {"wide: bars left and right", 1920, 1080, 1920, 1080, {240, 0, 1440, 1080}, false},
        {"tall: bars above and below", 800, 800, 800, 800, {0, 100, 800, 600}, true},
        {"an odd pixel left over goes right", 1001, 600, 1001, 600, {100, 0, 800, 600}, true},
        {"an odd pixel left over goes down", 800, 603, 800, 603, {0, 1, 800, 600}, true},
        // 1366 * 3 / 4 = 1024.5: the height rounds to the nearer pixel, the width is whole.
        {"not exactly 4:3", 1366, 1025, 1366, 1025, {0, 0, 1366, 1025}, false},
        {"smaller than the picture", 400, 400, 400, 400, {0, 50, 400, 300}, false},
        {"high-DPI: the drawable counts", 800, 600, 1600, 1200, {0, 0, 1600, 1200}, false},
        {"high-DPI and wide", 1000, 600, 2000, 1200, {200, 0, 1600, 1200}, false},
        {"nothing to draw on", 0, 0, 0, 0, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TLetterbox box = Window(c.Width, c.Height, c.DrawableWidth, c.DrawableHeight);
        EXPECT_EQ(box.Picture(), c.Picture);
        EXPECT_EQ(box.Unscaled(), c.Unscaled);
        // The bars and the picture tile the drawable: nothing is left uncleared, nothing
        // of the picture is cleared.
        int covered = Area(box.Picture());
        // The sides are checked for negative values first, because a negative area could hide an
        // excess elsewhere in the sum. In the 1920 by 1080 row the picture covers 1555200 pixels
        // and the side bars 259200 each, together 2073600, the whole drawable.
        for (const TPixelRect& bar : box.Bars()) {
            EXPECT_GE(bar.W, 0);
            EXPECT_GE(bar.H, 0);
            covered += Area(bar);
        }
        EXPECT_EQ(covered, c.DrawableWidth * c.DrawableHeight);
        const TPixelRect& p = box.Picture();
        // The sum alone would also come out right if a bar overlapped the picture and left an
        // equal gap elsewhere, so each bar is tested against the picture as well.
        for (const TPixelRect& bar : box.Bars()) {
            // An empty bar covers no pixel, so its position does not matter.
            if (Area(bar) == 0) continue;
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis. Touching edges count as apart: a left bar of 0 + 240 meets a picture starting
            // at 240.
            const bool apart = bar.X + bar.W <= p.X || p.X + p.W <= bar.X || bar.Y + bar.H <= p.Y ||
                               p.Y + p.H <= bar.Y;
            EXPECT_TRUE(apart);
        }
    }
}

TEST(Letterbox, APointerLandsOnThePictureAndBesideItOnItsEdge) {
    struct Case {
        const char* Name;
        int Width, Height, DrawableWidth, DrawableHeight;
        // The pointer is given in window units, not in drawable pixels; the two differ in the
        // high-DPI rows.
        int WindowX, WindowY;
        int X, Y;
    };
    // A position is scaled to the drawable, shifted by the picture's corner, scaled to 800 by 600
    // rounding down, and held within 0..799 and 0..599. In the last high-DPI row but one, 50 * 2 =
    // 100 lies left of the picture's 200 and gives 0; in the next, 150 * 2 - 200 = 100, halved,
    // gives 50. Column 1679 of the wide window gives (1679 - 240) * 800 / 1440 = 799.4, so 799.
    const Case cases[] = {
        {"as opened: top left", 800, 600, 800, 600, 0, 0, 0, 0},
        {"as opened: bottom right", 800, 600, 800, 600, 799, 599, 799, 599},
        {"as opened: a position is itself", 800, 600, 800, 600, 321, 123, 321, 123},
        {"as opened: beyond the window", 800, 600, 800, 600, 900, -40, 799, 0},
        {"twice: top left pixel", 1600, 1200, 1600, 1200, 1, 1, 0, 0},
        {"twice: the next one", 1600, 1200, 1600, 1200, 2, 3, 1, 1},
        {"twice: bottom right", 1600, 1200, 1600, 1200, 1599, 1199, 799, 599},
        {"twice: the middle", 1600, 1200, 1600, 1200, 800, 600, 400, 300},
        {"wide: in the left bar", 1920, 1080, 1920, 1080, 100, 540, 0, 300},
        {"wide: the picture's first column", 1920, 1080, 1920, 1080, 240, 0, 0, 0},
        {"wide: its last column", 1920, 1080, 1920, 1080, 1679, 1079, 799, 599},
        {"wide: in the right bar", 1920, 1080, 1920, 1080, 1680, 10, 799, 5},
        {"wide: beyond the right edge", 1920, 1080, 1920, 1080, 2500, 2000, 799, 599},
        {"tall: in the top bar", 800, 800, 800, 800, 400, 50, 400, 0},
        {"tall: the picture's top row", 800, 800, 800, 800, 400, 100, 400, 0},
        {"tall: in the bottom bar", 800, 800, 800, 800, 10, 790, 10, 599},
        {"one and a half", 1200, 900, 1200, 900, 600, 449, 400, 299},
        {"high-DPI: window units are half pixels", 800, 600, 1600, 1200, 400, 300, 400, 300},
        {"high-DPI and wide: in the bar", 1000, 600, 2000, 1200, 50, 300, 0, 300},
        {"high-DPI and wide: on the picture", 1000, 600, 2000, 1200, 150, 300, 50, 300},
        {"nothing to draw on", 0, 0, 0, 0, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TLetterbox box = Window(c.Width, c.Height, c.DrawableWidth, c.DrawableHeight);
        // No row expects -1, so an output that ToPicture left unwritten would fail, even with
        // nothing to draw on, where 0, 0 is required.
        int x = -1, y = -1;
        box.ToPicture(c.WindowX, c.WindowY, x, y);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, c.Y);
    }
}
