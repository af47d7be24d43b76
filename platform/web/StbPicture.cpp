#include "platform/web/StbPicture.h"

#include <cstdio>
#include <memory>

// The decoder's own code, kept to this file and to PNG.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_THREAD_LOCALS
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

struct TStbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

struct TFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

std::optional<TPngPicture> ReadPngWithStb(const std::string& path) {
    std::unique_ptr<FILE, TFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // Always four channels out; `channels` tells what the file had (a palette with a
    // transparency chunk counts as four, as it does for libpng).
    std::unique_ptr<stbi_uc, TStbFree> rgba(
        stbi_load_from_file(file.get(), &width, &height, &channels, 4));
    if (!rgba || width <= 0 || height <= 0) return std::nullopt;
    TPngPicture picture;
    picture.HadAlpha = channels == 2 || channels == 4;
    picture.Pixmap = TPixmap(width, height);
    const stbi_uc* from = rgba.get();
    for (uint32_t& pixel : picture.Pixmap.Pixels) {
        pixel = (uint32_t(from[3]) << 24) | (uint32_t(from[0]) << 16) | (uint32_t(from[1]) << 8) |
                uint32_t(from[2]);
        from += 4;
    }
    return picture;
}
