/*
 * Keeps one draw state for the whole program and turns each draw call into a TDrawCommand for the
 * back end. The setters only change that state. A draw call first checks the discard switch and
 * its frame, then copies the state into a command, works out the four corners and hands it to
 * BackendDraw at once. A state change therefore affects later draws, not those already submitted.
 * Draws with a null image or a frame out of range are dropped silently.
 */
#include "platform/Graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/TDrawCommand.h"

namespace {

struct TDrawState {
    int Red = 255, Green = 255, Blue = 255;
    double Alpha = 1;
    int Blend = BLEND_ALPHA;
    double Rotation = 0;
    double ScaleX = 1, ScaleY = 1;
    double OriginX = 0, OriginY = 0;
};

TDrawState State;
// Kept apart from State, so ResetDrawState does not switch drawing back on.
bool Discarding = false;

constexpr double DegreesToRadians = 3.14159265358979323846 / 180.0;

// Copies the values, so a command still describes its quad correctly after the setters have
// changed the state.
void FillFromState(TDrawCommand& command) {
    command.Red = State.Red;
    command.Green = State.Green;
    command.Blue = State.Blue;
    command.Alpha = State.Alpha;
    command.Blend = State.Blend;
    command.Rotation = State.Rotation;
    command.ScaleX = State.ScaleX;
    command.ScaleY = State.ScaleY;
    command.OriginX = State.OriginX;
    command.OriginY = State.OriginY;
}

// Places the quad (-hx, -hy) .. (w - hx, h - hy) at (x, y) under origin, scale and rotation.
void PlaceCorners(TDrawCommand& command, double hx, double hy) {
    // Scale comes first, then rotation about the handle, then the shift; the origin itself is
    // neither scaled nor rotated. With y pointing down, positive angles turn clockwise: a 10 by 4
    // quad with its handle at (5, 2), unscaled and turned 90 degrees, has its top left offset (-5,
    // -2) land at (2, -5) from the handle.
    const double radians = State.Rotation * DegreesToRadians;
    const double cosR = std::cos(radians);
    const double sinR = std::sin(radians);
    const double left = -hx, top = -hy, right = command.W - hx, bottom = command.H - hy;
    const double offsetX[4] = {left, right, right, left};
    const double offsetY[4] = {top, top, bottom, bottom};
    for (int corner = 0; corner < 4; ++corner) {
        const double ox = offsetX[corner] * State.ScaleX;
        const double oy = offsetY[corner] * State.ScaleY;
        command.CornerX[corner] = float(command.X + State.OriginX + ox * cosR - oy * sinR);
        command.CornerY[corner] = float(command.Y + State.OriginY + ox * sinR + oy * cosR);
    }
}

bool ValidFrame(const ImageRef& image, int frame) {
    return image && frame >= 0 && frame < image->FrameCount();
}

} // namespace

void SetColor(int red, int green, int blue) {
    State.Red = std::clamp(red, 0, 255);
    State.Green = std::clamp(green, 0, 255);
    State.Blue = std::clamp(blue, 0, 255);
}

void GetColor(int& red, int& green, int& blue) {
    red = State.Red;
    green = State.Green;
    blue = State.Blue;
}

void SetAlpha(double alpha) {
    // NaN falls to 0 like any value below the range.
    State.Alpha = alpha >= 0 ? std::min(alpha, 1.0) : 0.0;
}

double GetAlpha() {
    return State.Alpha;
}

void SetBlend(int mode) {
    // An unknown mode leaves the previous one in force, unlike colour and alpha, which are
    // clamped.
    if (mode >= BLEND_MASK && mode <= BLEND_SHADE) State.Blend = mode;
}

int GetBlend() {
    return State.Blend;
}
void SetRotation(double degrees) {
    State.Rotation = degrees;
}
double GetRotation() {
    return State.Rotation;
}

void SetScale(double sx, double sy) {
    State.ScaleX = sx;
    State.ScaleY = sy;
}

void GetScale(double& sx, double& sy) {
    sx = State.ScaleX;
    sy = State.ScaleY;
}

void SetOrigin(double x, double y) {
    State.OriginX = x;
    State.OriginY = y;
}

void GetOrigin(double& x, double& y) {
    x = State.OriginX;
    y = State.OriginY;
}

void ResetDrawState() {
    State = TDrawState{};
}

namespace {

// One quad: the source rectangle of a frame drawn w by h, its point (hx, hy) in source
// pixels placed at (x, y) under the current draw state.
void Submit(const ImageRef& image, int frame, bool subRect, double x, double y, double w, double h,
            double sx, double sy, double sw, double sh, double hx, double hy) {
    TDrawCommand command;
    // A borrowed pointer: the command does not keep the image alive, the caller's reference does.
    command.Image = image.get();
    command.Frame = frame;
    command.SubRect = subRect;
    command.X = x;
    command.Y = y;
    command.W = w;
    command.H = h;
    command.SrcX = sx;
    command.SrcY = sy;
    command.SrcW = sw;
    command.SrcH = sh;
    command.HandleX = hx;
    command.HandleY = hy;
    FillFromState(command);
    // The handle is given in source pixels; in the quad it scales with w / sw and h / sh.
    PlaceCorners(command, hx * w / sw, hy * h / sh);
    BackendDraw(command);
}

} // namespace

void DiscardDrawing(bool on) {
    Discarding = on;
}

bool DrawingDiscarded() {
    return Discarding;
}

void DrawImage(const ImageRef& image, double x, double y, int frame) {
    if (Discarding || !ValidFrame(image, frame)) return;
    Submit(image, frame, false, x, y, image->Width, image->Height, 0, 0, image->Width,
           image->Height, image->HandleX, image->HandleY);
}

void DrawSubImageRect(const ImageRef& image, double x, double y, double w, double h, double sx,
                      double sy, double sw, double sh, double hx, double hy, int frame) {
    // Submit divides by sw and sh, so an empty source rectangle must stop here. With w 64, sw 32
    // and hx 16, the handle lies 32 into the quad.
    if (Discarding || !ValidFrame(image, frame) || sw <= 0 || sh <= 0) return;
    Submit(image, frame, true, x, y, w, h, sx, sy, sw, sh, hx, hy);
}
