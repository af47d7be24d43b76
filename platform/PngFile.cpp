/*
 * Converts between PNG files and pixmaps through libpng's simplified API, which does the format
 * conversion itself. Reading and the writer with alpha hand the pixel words straight to the
 * library; the writer without alpha first repacks them to three bytes a pixel.
 */
#include "platform/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Lets the file close itself on each early return of ReadPng.
struct TFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, TFileCloser>;

} // namespace

std::optional<TPngPicture> ReadPng(const std::string& path) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file.get())) return std::nullopt;

    TPngPicture picture;
    // Must be read before the next assignment, which replaces the file's own format with the one
    // wanted for output.
    picture.HadAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // BGRA bytes in memory are ARGB 32-bit words on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    picture.Pixmap = TPixmap(int(image.width), int(image.height));
    // A row stride of 0 means tightly packed rows, so Pixels must hold exactly width times height
    // words.
    if (!png_image_finish_read(&image, nullptr, picture.Pixmap.Pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

namespace {

bool Write(const std::string& path, const TPixmap& pixmap, png_uint_32 fileFormat) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixmap.Width);
    image.height = png_uint_32(pixmap.Height);
    image.format = fileFormat;
    if (fileFormat == PNG_FORMAT_BGRA) {
        return png_image_write_to_file(&image, path.c_str(), 0, pixmap.Pixels.data(), 0, nullptr) !=
               0;
    }
    // Drops the top byte of each word: 0x80112233 becomes the bytes 33 22 11, the order
    // PNG_FORMAT_BGR expects.
    std::vector<png_byte> bytes;
    bytes.reserve(pixmap.Pixels.size() * 3);
    for (uint32_t pixel : pixmap.Pixels) {
        bytes.push_back(png_byte(pixel & 0xFF));
        bytes.push_back(png_byte((pixel >> 8) & 0xFF));
        bytes.push_back(png_byte((pixel >> 16) & 0xFF));
    }
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

} // namespace

bool WritePng(const std::string& path, const TPixmap& pixmap) {
    return Write(path, pixmap, PNG_FORMAT_BGRA);
}

bool WritePngWithoutAlpha(const std::string& path, const TPixmap& pixmap) {
    return Write(path, pixmap, PNG_FORMAT_BGR);
}
