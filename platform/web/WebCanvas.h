#pragma once
// The canvas the game draws on: it fills the page, and the game's picture lies in it as the
// letterbox places it (TLetterbox), in CSS pixels for the pointer and in device pixels for
// the drawing, so that the picture is sharp on a high-DPI screen.
#include "platform/TLetterbox.h"

// The canvas's CSS selector.
inline const char* const CANVAS = "#canvas";

// Measures the canvas as the page lays it out now, and gives its backing store as many
// pixels as it covers on the screen; true when that changed anything.
bool MeasureCanvas();
// The letterbox of the canvas as last measured.
const TLetterbox& CanvasLetterbox();
