// The game in a window the player has resized: it still draws its 800 by 600 picture and
// reads the pointer on it, wherever the picture lies in the window.
#include <gtest/gtest.h>

#include "Replay.h"
#include "shell/ShellGlobals.h"
#include "toolkit/ToolkitGlobals.h"

namespace {

// The menu is fully shown from frame 151 (1500 ms after the start).
constexpr int SHOWN = 160;

struct WindowSize {
    const char* Name;
    int Width, Height, DrawableWidth, DrawableHeight;
};

const WindowSize Sizes[] = {
    {"twice as large", 1600, 1200, 0, 0},
    {"wide, bars left and right", 1920, 1080, 0, 0},
    {"tall, bars above and below", 800, 1000, 0, 0},
    {"high-DPI and wide", 1000, 600, 2000, 1200},
};

void Resize(const WindowSize& size) {
    Headless::SetWindowSize(size.Width, size.Height, size.DrawableWidth, size.DrawableHeight);
}

// Where a point of the picture lies in the window, in window units.
void InWindow(const WindowSize& size, double x, double y, int& windowX, int& windowY) {
    const TLetterbox& box = Headless::Letterbox();
    const TPixelRect& p = box.Picture();
    const double unitsPerPixel = double(size.Width) / box.DrawableWidth();
    windowX = int((p.X + (x + 0.5) * p.W / 800) * unitsPerPixel);
    windowY = int((p.Y + (y + 0.5) * p.H / 600) * unitsPerPixel);
}

} // namespace

TEST(ScaledWindow, ThePointerLandsOnThePictureAndInTheBarsOnItsEdge) {
    struct Spot {
        const char* Name;
        double X, Y;            // in the window, as a fraction of its size
        int PictureX, PictureY; // -1: where the picture lies under it, found from the box
    };
    const Spot spots[] = {
        {"top left corner of the window", 0, 0, 0, 0},
        {"bottom right corner of the window", 0.9999, 0.9999, 799, 599},
        {"top right corner", 0.9999, 0, 799, 0},
        {"bottom left corner", 0, 0.9999, 0, 599},
        {"the middle", 0.5, 0.5, 400, 300},
        {"left edge, halfway down", 0, 0.5, 0, 300},
        {"top edge, halfway across", 0.5, 0, 400, 0},
    };
    for (const WindowSize& size : Sizes) {
        SCOPED_TRACE(size.Name);
        for (const Spot& spot : spots) {
            SCOPED_TRACE(spot.Name);
            Replay replay;
            int x = 0, y = 0;
            replay.Before(1, [&] {
                Resize(size);
                Headless::QueueMouseMove(int(spot.X * size.Width), int(spot.Y * size.Height));
            });
            replay.After(3, [&] {
                x = UserInput->MouseX();
                y = UserInput->MouseY();
            });
            replay.Run(3);
            EXPECT_EQ(x, spot.PictureX);
            EXPECT_EQ(y, spot.PictureY);
        }
    }
}

TEST(ScaledWindow, AMenuButtonAnswersInItsScaledPlaceAndNotFromTheBarBesideIt) {
    for (const WindowSize& size : Sizes) {
        SCOPED_TRACE(size.Name);
        // "Üben" is at 400, 260 on the picture; beside it, at its height, lies the left edge
        // of the picture (in a bar, where there is one).
        for (const bool onButton : {true, false}) {
            SCOPED_TRACE(onButton ? "on the button" : "at the window's left edge");
            Replay replay;
            replay.Before(1, [&] { Resize(size); });
            replay.Before(SHOWN, [&] {
                int x = 0, y = 0;
                InWindow(size, 400, 260, x, y);
                Replay::Click(onButton ? x : 0, y);
            });
            double practice = -1;
            replay.After(SHOWN + 1, [&] { practice = PracticeSlide->NewValue; });
            replay.Run(SHOWN + 1);
            EXPECT_EQ(practice, onButton ? 1 : 0);
        }
    }
}

TEST(ScaledWindow, TheGameDrawsTheSamePictureInAnyWindow) {
    // The same pointer path on the picture, given once in an 800 by 600 window and once in
    // a scaled one: every quad of the frame lies in the same place.
    auto frameWith = [](const WindowSize* size) {
        Replay replay;
        std::vector<TDrawCommand> frame;
        for (int step = 0; step < 10; ++step) {
            replay.Before(SHOWN - 10 + step, [size, step] {
                const int x = 100 + 60 * step, y = 150 + 30 * step;
                int windowX = x, windowY = y;
                if (size) InWindow(*size, x, y, windowX, windowY);
                Headless::QueueMouseMove(windowX, windowY);
            });
        }
        replay.Before(1, [size] {
            if (size) Resize(*size);
        });
        replay.After(SHOWN, [&] { frame = Headless::LastFrame(); });
        replay.Run(SHOWN);
        return frame;
    };
    const std::vector<TDrawCommand> unscaled = frameWith(nullptr);
    ASSERT_FALSE(unscaled.empty());
    for (const WindowSize& size : Sizes) {
        SCOPED_TRACE(size.Name);
        const std::vector<TDrawCommand> scaled = frameWith(&size);
        ASSERT_EQ(scaled.size(), unscaled.size());
        for (size_t i = 0; i < scaled.size(); ++i) {
            for (int corner = 0; corner < 4; ++corner) {
                EXPECT_EQ(scaled[i].CornerX[corner], unscaled[i].CornerX[corner]) << "quad " << i;
                EXPECT_EQ(scaled[i].CornerY[corner], unscaled[i].CornerY[corner]) << "quad " << i;
            }
        }
    }
}

TEST(ScaledWindow, AResizeDuringTheGameMovesThePictureUnderThePointer) {
    // The same window position is another point of the picture once the window has grown.
    Replay replay;
    int before[2] = {0, 0}, after[2] = {0, 0};
    replay.Before(5, [] { Headless::QueueMouseMove(700, 500); });
    replay.After(5, [&] {
        before[0] = UserInput->MouseX();
        before[1] = UserInput->MouseY();
    });
    replay.Before(6, [] {
        Headless::SetWindowSize(1600, 1200);
        Headless::QueueMouseMove(700, 500);
    });
    replay.After(6, [&] {
        after[0] = UserInput->MouseX();
        after[1] = UserInput->MouseY();
    });
    replay.Run(6);
    EXPECT_EQ(before[0], 700);
    EXPECT_EQ(before[1], 500);
    EXPECT_EQ(after[0], 350);
    EXPECT_EQ(after[1], 250);
}
