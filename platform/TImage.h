#pragma once
// Images of the drawing layer: one or more frames of equal size, a handle, and a slot the
// back end uses to find its texture. The frames are cells of one picture in memory, which
// images cut from the same picture share: cutting copies no pixels (a font is 256 cells of
// a 4-megabyte picture).
#include <memory>
#include <string>
#include <vector>

#include "platform/TPixmap.h"

// The default and only flags the game passes: masked and filtered.
constexpr int IMAGE_DEFAULT_FLAGS = -1;

class TImage {
  public:
    int Width = 0;
    int Height = 0;
    float HandleX = 0;
    float HandleY = 0;
    std::string Path;
    // The picture the frames are cut from, and where each frame's top-left pixel lies in it.
    std::shared_ptr<TPixmap> Sheet;
    struct TCell {
        int X = 0;
        int Y = 0;
    };
    std::vector<TCell> Cells;
    int FrameCount() const { return int(Cells.size()); }
    // Frames copied out for LockImage; a frame that is the whole picture is locked in place.
    std::vector<std::unique_ptr<TPixmap>> LockedFrames;
    // Set by the back end once the frames are textures: where they are, and for which
    // renderer (a slot of an earlier window is not valid in a later one).
    int TextureSlot = -1;
    int TextureGeneration = 0;
    // Counts images so that a recorder can name them stably.
    int Serial = 0;
};

using ImageRef = std::shared_ptr<TImage>;

// A one-frame image, or null when the file is missing or unreadable.
ImageRef LoadImage(const std::string& path, int flags = IMAGE_DEFAULT_FLAGS);
// The picture cut into cells left to right, then top to bottom; frame k is cell first + k.
// Null when the file is missing or holds fewer cells than asked for.
ImageRef LoadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstCell,
                       int cellCount, int flags = IMAGE_DEFAULT_FLAGS);
// An image cut from a picture already in memory, the same way LoadAnimImage cuts a file.
ImageRef CreateAnimImage(const TPixmap& picture, const std::string& name, int cellWidth,
                         int cellHeight, int firstCell, int cellCount);
// An image cut from the picture of another image, sharing its pixels; with columns > 0 a
// row holds at most that many cells (the rest of the picture's width is not cut).
ImageRef CutAnimImage(const ImageRef& source, int cellWidth, int cellHeight, int firstCell,
                      int cellCount, int columns = 0);
// While on, every picture decoded stays in memory, and a later load of the same file, unchanged
// since, shares its pixels (no image writes them): a program that starts the game again and
// again, as a replay does, decodes each picture once. Off forgets them.
void KeepPictures(bool on);
bool PictureKept(const std::string& path);
void MidHandleImage(const ImageRef& image);
int ImageWidth(const ImageRef& image);
int ImageHeight(const ImageRef& image);
// The pixels of one frame for reading and writing; UnlockImage ends the access. Writing
// changes what is drawn only in a frame that is its image's whole picture, before its
// first draw.
TPixmap* LockImage(const ImageRef& image, int frame = 0, int read = 1, int write = 1);
void UnlockImage(const ImageRef& image, int frame = 0);
