// The pictures in the browser: decoded by stb_image when they are loaded, on the one thread
// there is (nothing is decoded ahead), and never written.
#include "platform/PngFile.h"
#include "platform/TPicturePrefetch.h"
#include "platform/web/StbPicture.h"

std::optional<TPngPicture> ReadPng(const std::string& path) {
    return ReadPngWithStb(path);
}

bool WritePng(const std::string& /*path*/, const TPixmap& /*pixmap*/) {
    return false;
}

bool WritePngWithoutAlpha(const std::string& /*path*/, const TPixmap& /*pixmap*/) {
    return false;
}

void PrefetchPictures(const std::vector<std::string>& /*paths*/) {}

std::optional<std::optional<TPngPicture>> TakePrefetchedPicture(const std::string& /*path*/) {
    return std::nullopt;
}

void ClearPrefetchedPictures() {}
