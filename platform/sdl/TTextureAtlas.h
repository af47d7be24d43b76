#pragma once
// Packs the frames of all images into a few large textures, so that a frame draws many
// pictures with one texture bound. Every frame gets a one-pixel border copied from its own
// edge, so that filtering at its edges behaves as if the frame were clamped on its own.
#include <cstdint>
#include <vector>

#include "platform/TImage.h"

struct TAtlasPlace {
    int Page = 0;
    int X = 0;  // top-left pixel of the frame itself, inside its border
    int Y = 0;
};

class TTextureAtlas {
public:
    static constexpr int PAGE_SIZE = 2048;

    TTextureAtlas() = default;
    TTextureAtlas(const TTextureAtlas&) = delete;
    TTextureAtlas& operator=(const TTextureAtlas&) = delete;
    ~TTextureAtlas();

    // Uploads every frame of the image; the slot to find them again.
    int Add(const TImage& image);
    const TAtlasPlace& Place(int slot, int frame) const { return Slots[size_t(slot)][size_t(frame)]; }
    unsigned PageTexture(int page) const { return Pages[size_t(page)].Texture; }
    int PageSize(int page) const { return Pages[size_t(page)].Size; }
    int PageCount() const { return int(Pages.size()); }
    void Release();

private:
    struct TPage {
        unsigned Texture = 0;
        int Size = 0;
        int ShelfX = 0;
        int ShelfY = 0;
        int ShelfHeight = 0;
    };

    TAtlasPlace Allocate(int width, int height);
    bool FitOnPage(TPage& page, int width, int height, int& x, int& y);
    void NewPage(int minimumSize);
    void Upload(const TAtlasPlace& place, const TPixmap& padded);

    std::vector<TPage> Pages;
    std::vector<std::vector<TAtlasPlace>> Slots;
};

// The frame with its one-pixel border copied from its edge pixels.
TPixmap PadFrame(const TPixmap& frame);
