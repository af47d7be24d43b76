#pragma once
// Reading PNG files into pixmaps (libpng).
#include <optional>
#include <string>

#include "platform/TPixmap.h"

struct TPngPicture {
    TPixmap Pixmap;
    bool HadAlpha = false; // the file carried an alpha channel or a transparency chunk
};

// The picture in the file, or nothing when it is missing or unreadable.
std::optional<TPngPicture> ReadPng(const std::string& path);
// Writes a pixmap as an RGBA PNG; false when the file cannot be written.
bool WritePng(const std::string& path, const TPixmap& pixmap);
// Writes only the colour channels (an RGB PNG).
bool WritePngWithoutAlpha(const std::string& path, const TPixmap& pixmap);
