#pragma once
// The 2D drawing layer: the window, the draw state and the drawing of images.
// The draw state lasts until changed, also from one frame to the next.
#include "platform/TImage.h"

enum TBlendMode : int {
    BLEND_MASK = 1,  // no blending; alpha test passes alpha >= 0.5
    BLEND_SOLID = 2, // no blending, no alpha test
    BLEND_ALPHA = 3, // source alpha, one minus source alpha
    BLEND_LIGHT = 4, // source alpha, one: additive
    BLEND_SHADE = 5, // destination colour, zero: multiplies
};

// Asks for a back buffer; the game calls it once before Graphics.
void SetGraphicsDriverGL(int defaultFlags);
// Opens the window; 1 on success, 0 when it cannot be opened (see GraphicsError).
int Graphics(int width, int height, int depth, int hertz, int flags);
// Why the last Graphics call failed.
const char* GraphicsError();
// Shows the back buffer; sync 0 means no wait for the vertical retrace.
void Flip(int sync);
void HideMouse();

void SetColor(int red, int green, int blue);
void GetColor(int& red, int& green, int& blue);
void SetAlpha(double alpha);
double GetAlpha();
void SetBlend(int mode);
int GetBlend();
void SetRotation(double degrees);
double GetRotation();
void SetScale(double sx, double sy);
void GetScale(double& sx, double& sy);
void SetOrigin(double x, double y);
// Back to the start state (for tests that start the game anew).
void ResetDrawState();
void GetOrigin(double& x, double& y);

// Draws a frame of the image with its handle at (x, y) under the current transform.
void DrawImage(const ImageRef& image, double x, double y, int frame = 0);
// While on, every draw is dropped before its quad is worked out: a replay of a game needs
// its world, not its pictures. The draw state is still kept, so nothing else changes.
void DiscardDrawing(bool on);
// Whether draws are dropped now: what works out only how a thing looks may then be left out.
bool DrawingDiscarded();
// Draws the source rectangle (sx, sy, sw, sh) of a frame into a w by h quad whose point
// (hx, hy), in source pixels from the rectangle's corner, lands at (x, y).
void DrawSubImageRect(const ImageRef& image, double x, double y, double w, double h, double sx,
                      double sy, double sw, double sh, double hx = 0, double hy = 0, int frame = 0);
