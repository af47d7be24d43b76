#pragma once
// Reads back what has been drawn into the back buffer since the last Flip (for render
// tests and screenshots): ARGB pixels, top row first.
#include "platform/TPixmap.h"

TPixmap GrabBackBuffer();
