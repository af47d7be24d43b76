#include "platform/TImage.h"

#include "platform/ImageBackend.h"
#include "platform/PngFile.h"
#include "platform/TPicturePrefetch.h"

namespace {

int NextSerial = 0;

// Pictures without alpha are masked: pure black becomes transparent.
void MaskBlack(TPixmap& pixmap) {
    for (uint32_t& pixel : pixmap.Pixels) {
        if ((pixel & 0x00FFFFFFu) == 0) pixel = 0;
    }
}

std::optional<TPixmap> ReadPicture(const std::string& path) {
    std::optional<std::optional<TPngPicture>> prefetched = TakePrefetchedPicture(path);
    std::optional<TPngPicture> picture = prefetched ? std::move(*prefetched) : ReadPng(path);
    if (!picture) return std::nullopt;
    if (!picture->HadAlpha) MaskBlack(picture->Pixmap);
    return std::move(picture->Pixmap);
}

ImageRef NewImage(const std::string& path, int width, int height) {
    auto image = std::make_shared<TImage>();
    image->Path = path;
    image->Width = width;
    image->Height = height;
    image->Serial = ++NextSerial;
    return image;
}

} // namespace

ImageRef LoadImage(const std::string& path, int /*flags*/) {
    std::optional<TPixmap> pixmap = ReadPicture(path);
    if (!pixmap) return nullptr;
    ImageRef image = NewImage(path, pixmap->Width, pixmap->Height);
    image->Frames.push_back(std::move(*pixmap));
    BackendImageLoaded(image);
    return image;
}

ImageRef LoadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                       int cellCount, int /*flags*/) {
    std::optional<TPixmap> pixmap = ReadPicture(path);
    if (!pixmap) return nullptr;
    return CreateAnimImage(*pixmap, path, cellWidth, cellHeight, firstCell, cellCount);
}

ImageRef CreateAnimImage(const TPixmap& picture, const std::string& name, int cellWidth,
                         int cellHeight, int firstCell, int cellCount) {
    if (cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount <= 0) return nullptr;
    const int columns = picture.Width / cellWidth;
    const int rows = picture.Height / cellHeight;
    if (int64_t(columns) * rows < int64_t(firstCell) + cellCount) return nullptr;

    ImageRef image = NewImage(name, cellWidth, cellHeight);
    image->Frames.reserve(size_t(cellCount));
    for (int cell = firstCell; cell < firstCell + cellCount; ++cell) {
        image->Frames.push_back(picture.Window(
            (cell % columns) * cellWidth, (cell / columns) * cellHeight, cellWidth, cellHeight));
    }
    BackendImageLoaded(image);
    return image;
}

void MidHandleImage(const ImageRef& image) {
    if (!image) return;
    image->HandleX = float(image->Width) / 2;
    image->HandleY = float(image->Height) / 2;
}

int ImageWidth(const ImageRef& image) {
    return image ? image->Width : 0;
}
int ImageHeight(const ImageRef& image) {
    return image ? image->Height : 0;
}

TPixmap* LockImage(const ImageRef& image, int frame, int /*read*/, int /*write*/) {
    if (!image || frame < 0 || frame >= int(image->Frames.size())) return nullptr;
    return &image->Frames[size_t(frame)];
}

void UnlockImage(const ImageRef& /*image*/, int /*frame*/) {}
