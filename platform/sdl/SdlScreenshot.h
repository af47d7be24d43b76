#pragma once
// Reads back what has been drawn into the back buffer since the last Flip (for render
// tests and screenshots): the whole drawable, the picture and the bars around it, at the
// drawable's resolution; ARGB pixels, top row first.
#include "platform/TPixmap.h"

TPixmap GrabBackBuffer();
