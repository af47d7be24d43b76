#include "platform/TLetterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Events.h"

TLetterbox::TLetterbox(int pictureWidth, int pictureHeight)
    : PictureW(std::max(pictureWidth, 1)), PictureH(std::max(pictureHeight, 1)), WindowW(PictureW),
      WindowH(PictureH), DrawableW(PictureW),
      DrawableH(PictureH), Placed{0, 0, PictureW, PictureH} {}

void TLetterbox::SetWindow(int width, int height, int drawableWidth, int drawableHeight) {
    WindowW = std::max(width, 0);
    WindowH = std::max(height, 0);
    DrawableW = std::max(drawableWidth, 0);
    DrawableH = std::max(drawableHeight, 0);
    // Whichever side of the drawable is relatively shorter is filled; the other side gets
    // the picture's shape, to the nearest pixel (64-bit: a drawable of 8K by 8K is fine).
    const int64_t across = int64_t(DrawableW) * PictureH, down = int64_t(DrawableH) * PictureW;
    int w = DrawableW, h = DrawableH;
    if (across >= down) {
        w = int(std::min<int64_t>(DrawableW, (down + PictureH / 2) / PictureH));
    } else {
        h = int(std::min<int64_t>(DrawableH, (across + PictureW / 2) / PictureW));
    }
    Placed = {(DrawableW - w) / 2, (DrawableH - h) / 2, w, h};
}

std::array<TPixelRect, 4> TLetterbox::Bars() const {
    const TPixelRect& p = Placed;
    return {{
        {0, 0, p.X, DrawableH},
        {p.X + p.W, 0, DrawableW - p.X - p.W, DrawableH},
        {p.X, 0, p.W, p.Y},
        {p.X, p.Y + p.H, p.W, DrawableH - p.Y - p.H},
    }};
}

void TLetterbox::ToPicture(int windowX, int windowY, int& x, int& y) const {
    // The middle of the window unit under the pointer, in drawable pixels, then in the
    // picture's: at one to one, a position maps to itself.
    auto map = [](int at, int window, int drawable, int offset, int placed, int picture) {
        if (window <= 0 || placed <= 0) return 0;
        const double pixel = (at + 0.5) * drawable / window;
        const double inPicture = std::floor((pixel - offset) * picture / placed);
        return int(std::clamp(inPicture, 0.0, double(picture - 1)));
    };
    x = map(windowX, WindowW, DrawableW, Placed.X, Placed.W, PictureW);
    y = map(windowY, WindowH, DrawableH, Placed.Y, Placed.H, PictureH);
}

int TLetterbox::ToPictureLength(double windowUnits) const {
    if (WindowW <= 0 || Placed.W <= 0) return 0;
    const double pixels = windowUnits * DrawableW / WindowW;
    return int(std::ceil(pixels * PictureW / Placed.W));
}

int TLetterbox::TouchMargin() const {
    return ToPictureLength(TOUCH_MARGIN_WINDOW_UNITS);
}
