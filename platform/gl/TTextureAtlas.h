#pragma once
// Packs the frames of all images into a few large textures, so that a frame draws many
// pictures with one texture bound. Every frame gets a one-pixel border copied from its own
// edge, so that filtering at its edges behaves as if the frame were clamped on its own.
// A frame becomes part of a texture when it is first drawn, or earlier when there is time
// to spare (UploadSome): the first frame of the game waits only for what it shows.
#include <cstdint>
#include <vector>

#include "platform/TImage.h"
#include "platform/gl/TFramePieces.h"

struct TAtlasPlace {
    int Page = -1; // -1 until the frame is uploaded
    int X = 0;     // top-left pixel of the frame itself, inside its border
    int Y = 0;
    bool Opaque = false; // every pixel of the frame is fully opaque
    // Drawn blended, a frame with a transparent margin need be covered only within its box,
    // and a large frame with transparent or opaque parts is better drawn in pieces.
    bool Trimmed = false;
    TFramePiece Box;
    bool Split = false;
    std::vector<TFramePiece> Pieces;
};

class TTextureAtlas {
  public:
    // Frames up to half this size share pages of this size; larger ones get a page of
    // exactly their own size.
    // (Not PAGE_SIZE: the C library of WebAssembly has a macro of that name.)
    static constexpr int PAGE_SIDE = 1024;

    TTextureAtlas() = default;
    TTextureAtlas(const TTextureAtlas&) = delete;
    TTextureAtlas& operator=(const TTextureAtlas&) = delete;
    ~TTextureAtlas();

    // A slot for the frames of the image; nothing is uploaded yet.
    int Add(const TImage& image);
    // Where the frame is, uploading it first when it is not yet.
    const TAtlasPlace& Place(int slot, const TImage& image, int frame);
    // Uploads the next frame of the image that is not uploaded yet; false when none is left.
    bool UploadNext(int slot, const TImage& image);
    unsigned PageTexture(int page) const { return Pages[size_t(page)].Texture; }
    int PageWidth(int page) const { return Pages[size_t(page)].Width; }
    int PageHeight(int page) const { return Pages[size_t(page)].Height; }
    int PageCount() const { return int(Pages.size()); }
    void Release();
    // Pages take RGBA bytes, copied row by row, instead of ARGB words read straight from the
    // picture (OpenGL ES 2.0 has neither BGRA words nor a row length to upload with).
    void UploadRgbaBytes(bool on) { RgbaBytes = on; }

  private:
    struct TPage {
        unsigned Texture = 0;
        int Width = 0;
        int Height = 0;
        int ShelfX = 0;
        int ShelfY = 0;
        int ShelfHeight = 0;
    };

    TAtlasPlace Allocate(int width, int height);
    bool FitOnPage(TPage& page, int width, int height, int& x, int& y);
    void NewPage(int width, int height);
    // The frame (the cell of the sheet at cellX, cellY) at the place, with its border.
    void Upload(const TAtlasPlace& place, const TPixmap& sheet, int cellX, int cellY, int width,
                int height);
    // A w by h block of the sheet from (fromX, fromY) into the bound page at (x, y).
    void Put(const TPixmap& sheet, int x, int y, int w, int h, int fromX, int fromY);

    std::vector<TPage> Pages;
    int SharedPage = -1; // the page small frames go to; -1 before the first
    std::vector<std::vector<TAtlasPlace>> Slots;
    std::vector<size_t> NextToUpload; // per slot: frames before it may be uploaded already
    bool RgbaBytes = false;
    std::vector<uint8_t> Converted; // a block in RGBA bytes, while it is uploaded
};
