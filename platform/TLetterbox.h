#pragma once
// Where the game's picture, of a fixed size, lies in a window of any size: as large as its
// shape allows, centred, with black bars on the other sides. The game never sees the window:
// it draws its picture and reads the pointer in the picture's own pixels.
//
// A window's size comes in two units, which differ on high-DPI screens: the pointer moves in
// the window's units, the GL draws in the pixels of its drawable. The picture is placed on
// whole drawable pixels, so that it is drawn at the screen's real resolution.
#include <array>

struct TPixelRect {
    int X = 0, Y = 0, W = 0, H = 0; // from the top left
    bool operator==(const TPixelRect&) const = default;
};

class TLetterbox {
  public:
    // A window just the size of the picture.
    TLetterbox(int pictureWidth, int pictureHeight);

    // The window's size in its own units, and its drawable's in pixels.
    void SetWindow(int width, int height, int drawableWidth, int drawableHeight);

    int PictureWidth() const { return PictureW; }
    int PictureHeight() const { return PictureH; }
    int WindowWidth() const { return WindowW; }
    int WindowHeight() const { return WindowH; }
    int DrawableWidth() const { return DrawableW; }
    int DrawableHeight() const { return DrawableH; }
    // The picture on the drawable.
    const TPixelRect& Picture() const { return Placed; }
    // The drawable around the picture: left, right (full height), top, bottom (between
    // them); a side without a bar has an empty rectangle.
    std::array<TPixelRect, 4> Bars() const;
    // A pixel of the picture is a pixel of the drawable.
    bool Unscaled() const { return Placed.W == PictureW && Placed.H == PictureH; }

    // A pointer position in window units as a pixel of the picture; beside the picture, in
    // a bar or outside the window, the nearest pixel on its edge.
    void ToPicture(int windowX, int windowY, int& x, int& y) const;
    // A length in window units as the picture's pixels at its present scale, rounded up.
    int ToPictureLength(double windowUnits) const;
    // A finger's margin around a target (TOUCH_MARGIN_WINDOW_UNITS) in the picture's pixels.
    int TouchMargin() const;

  private:
    int PictureW, PictureH;
    int WindowW, WindowH;
    int DrawableW, DrawableH;
    TPixelRect Placed;
};
