#pragma once
// Reading PNG files with stb_image instead of libpng: the browser's decoder, with no library
// to link. It gives the same pixels as ReadPng (PngFile.h), as the desktop test
// `stb_pictures` checks for every picture of the game.
#include <optional>
#include <string>

#include "platform/PngFile.h"

std::optional<TPngPicture> ReadPngWithStb(const std::string& path);
