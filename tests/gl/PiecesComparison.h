#pragma once
// Drawing a large frame in pieces (or within its box) must look as drawing it whole: the
// comparison, for the renderer's tests in a window of any size.
#include "platform/TImage.h"

// How a picture is drawn for a comparison: where, how and with what.
struct TDrawing {
    const char* Name;
    int Blend;
    double X, Y, Scale, Rotation, Alpha;
    int Red, Green, Blue;
    bool Mirrored;
    bool InPieces; // drawn as more than one quad
};

// Draws the picture as the drawing says over a detailed background, once whole and once in
// pieces (or within its box): the two must look the same, to the tolerance in a colour
// step (a step of one when the picture is unscaled; scaled, a rounding in the last bit of a
// texture coordinate is magnified and may make two).
void ExpectSameInPieces(const ImageRef& image, const TDrawing& c, int tolerance = 1);
