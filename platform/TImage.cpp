/*
 * Turns picture files and pixmaps into images whose frames are cells of a shared sheet. A load
 * gets its sheet from the kept pictures, a prefetched decode or the PNG reader, in that order, and
 * Cut then checks the grid, records the cell positions and tells the back end. Failures come back
 * as null at each stage, so Cut accepts a null sheet. Pixels are copied only when a picture is
 * passed in from memory or a frame smaller than its sheet is locked.
 */
#include "platform/TImage.h"

#include <filesystem>
#include <map>

#include "platform/ImageBackend.h"
#include "platform/PngFile.h"
#include "platform/TPicturePrefetch.h"

namespace {

int NextSerial = 0;

bool Keeping = false;
// A kept picture, and the file it was decoded from as it was then.
struct TKept {
    std::shared_ptr<TPixmap> Sheet;
    std::filesystem::file_time_type Modified;
    uintmax_t Size = 0;
};
// Keyed by absolute path, so one relative path used from two working directories does not mix up
// two files.
std::map<std::string, TKept> Kept;

// The file a path names from here, with its time and size; false when there is none.
bool Look(const std::string& path, std::string& where, TKept& seen) {
    std::error_code error;
    where = std::filesystem::absolute(path, error).string();
    if (error) return false;
    seen.Modified = std::filesystem::last_write_time(where, error);
    if (error) return false;
    seen.Size = std::filesystem::file_size(where, error);
    return !error;
}

// The kept picture of the file, if it has not changed since.
const TKept* Fresh(const std::string& where, const TKept& seen) {
    auto kept = Kept.find(where);
    if (kept == Kept.end() || kept->second.Modified != seen.Modified ||
        kept->second.Size != seen.Size) {
        return nullptr;
    }
    return &kept->second;
}

// Pictures without alpha are masked: pure black becomes transparent.
void MaskBlack(TPixmap& pixmap) {
    for (uint32_t& pixel : pixmap.Pixels) {
        // The low 24 bits are the colour: 0xFF000000 becomes 0, while 0xFF000001 stays opaque.
        if ((pixel & 0x00FFFFFFu) == 0) pixel = 0;
    }
}

std::optional<TPixmap> ReadPicture(const std::string& path) {
    // The outer optional tells whether a prefetched result was handed over, the inner one whether
    // it holds a picture. An empty inner one counts as a failed load and the file is not read
    // again.
    std::optional<std::optional<TPngPicture>> prefetched = TakePrefetchedPicture(path);
    std::optional<TPngPicture> picture = prefetched ? std::move(*prefetched) : ReadPng(path);
    if (!picture) return std::nullopt;
    if (!picture->HadAlpha) MaskBlack(picture->Pixmap);
    return std::move(picture->Pixmap);
}

// The picture of path as the images cut it, decoded now or kept from before.
std::shared_ptr<TPixmap> SheetOf(const std::string& path) {
    std::string where;
    TKept seen;
    // The time and size are taken before decoding: if the file is rewritten during the decode, the
    // entry carries the old stamp, and the next load sees the difference and decodes again.
    const bool found = Keeping && Look(path, where, seen);
    if (const TKept* kept = found ? Fresh(where, seen) : nullptr) return kept->Sheet;
    std::optional<TPixmap> pixmap = ReadPicture(path);
    if (!pixmap) return nullptr;
    auto sheet = std::make_shared<TPixmap>(std::move(*pixmap));
    if (found) Kept[where] = {sheet, seen.Modified, seen.Size};
    return sheet;
}

ImageRef NewImage(const std::string& path, int width, int height) {
    auto image = std::make_shared<TImage>();
    image->Path = path;
    image->Width = width;
    image->Height = height;
    image->Serial = ++NextSerial;
    return image;
}

ImageRef Cut(std::shared_ptr<TPixmap> sheet, const std::string& name, int cellWidth, int cellHeight,
             int firstCell, int cellCount, int columns) {
    if (!sheet || cellWidth <= 0 || cellHeight <= 0 || firstCell < 0 || cellCount <= 0) {
        return nullptr;
    }
    const int fitting = sheet->Width / cellWidth;
    if (columns <= 0 || columns > fitting) columns = fitting;
    const int rows = sheet->Height / cellHeight;
    // Also catches a cell larger than the sheet: columns or rows is then 0, so the divisions by
    // columns below are not reached. The 64-bit sum cannot overflow.
    if (int64_t(columns) * rows < int64_t(firstCell) + cellCount) return nullptr;

    ImageRef image = NewImage(name, cellWidth, cellHeight);
    image->Sheet = std::move(sheet);
    image->Cells.reserve(size_t(cellCount));
    for (int cell = firstCell; cell < firstCell + cellCount; ++cell) {
        // With 8 columns of 32 by 32 cells, cell 10 is in column 2 of row 1, at (64, 32).
        image->Cells.push_back({(cell % columns) * cellWidth, (cell / columns) * cellHeight});
    }
    image->LockedFrames.resize(size_t(cellCount));
    // Called last, so the back end sees the image with all its cells set.
    BackendImageLoaded(image);
    return image;
}

} // namespace

ImageRef LoadImage(const std::string& path, int /*flags*/) {
    std::shared_ptr<TPixmap> sheet = SheetOf(path);
    if (!sheet) return nullptr;
    // Read before the call, which moves the sheet away.
    const int width = sheet->Width, height = sheet->Height;
    return Cut(std::move(sheet), path, width, height, 0, 1, 0);
}

ImageRef LoadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                       int cellCount, int /*flags*/) {
    return Cut(SheetOf(path), path, cellWidth, cellHeight, firstCell, cellCount, 0);
}

ImageRef CreateAnimImage(const TPixmap& picture, const std::string& name, int cellWidth,
                         int cellHeight, int firstCell, int cellCount) {
    // Copies the picture, so the caller may change or free its own afterwards.
    return Cut(std::make_shared<TPixmap>(picture), name, cellWidth, cellHeight, firstCell,
               cellCount, 0);
}

ImageRef CutAnimImage(const ImageRef& source, int cellWidth, int cellHeight, int firstCell,
                      int cellCount, int columns) {
    if (!source) return nullptr;
    return Cut(source->Sheet, source->Path, cellWidth, cellHeight, firstCell, cellCount, columns);
}

void KeepPictures(bool on) {
    Keeping = on;
    // Drops only the map's references; images already cut keep their sheets alive.
    if (!on) Kept.clear();
}

bool PictureKept(const std::string& path) {
    std::string where;
    TKept seen;
    return Keeping && Look(path, where, seen) && Fresh(where, seen);
}

void MidHandleImage(const ImageRef& image) {
    if (!image) return;
    // Divided as float, so a width of 33 gives 16.5.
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
    if (!image || frame < 0 || frame >= image->FrameCount()) return nullptr;
    const TImage::TCell cell = image->Cells[size_t(frame)];
    TPixmap& sheet = *image->Sheet;
    // A frame that fills the sheet is handed out directly, so writes reach every image sharing
    // that sheet, and the kept picture too.
    if (cell.X == 0 && cell.Y == 0 && sheet.Width == image->Width &&
        sheet.Height == image->Height) {
        return &sheet;
    }
    std::unique_ptr<TPixmap>& copy = image->LockedFrames[size_t(frame)];
    // Copied on the first lock only: later locks return the same copy with earlier writes in it.
    // The image owns it, so the pointer must not outlive the image.
    if (!copy) {
        copy = std::make_unique<TPixmap>(sheet.Window(cell.X, cell.Y, image->Width, image->Height));
    }
    return copy.get();
}

void UnlockImage(const ImageRef& /*image*/, int /*frame*/) {}
