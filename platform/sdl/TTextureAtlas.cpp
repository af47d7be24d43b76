/*
 * Packs padded frames into square GL textures, uploading a frame when its place has no page yet.
 * Add only reserves a slot; Place pads, allocates and uploads; UploadNext goes through Place one
 * frame per call, so that the work can be spread out. Blocks fill shelves from left to right on
 * the newest page alone, and room left on earlier pages stays unused. An upload leaves its page's
 * texture bound, so a caller must bind its own again before drawing.
 */
#include "platform/sdl/TTextureAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace {
constexpr int BORDER = 1;

} // namespace

TPixmap PadFrame(const TPixmap& frame) {
    TPixmap padded(frame.Width + 2 * BORDER, frame.Height + 2 * BORDER);
    for (int y = 0; y < padded.Height; ++y) {
        // Rows outside the frame repeat its nearest one: for a height of 4, padded rows 0 to 5
        // read source rows 0, 0, 1, 2, 3, 3. The frame needs at least one row and one column.
        const int sourceY = std::clamp(y - BORDER, 0, frame.Height - 1);
        uint32_t* row = &padded.Pixels[size_t(y) * size_t(padded.Width)];
        std::memcpy(row + BORDER, &frame.Pixels[size_t(sourceY) * size_t(frame.Width)],
                    size_t(frame.Width) * sizeof(uint32_t));
        // Must follow the copy, since it reads the frame's end pixels from the padded row.
        for (int x = 0; x < BORDER; ++x) {
            row[x] = row[BORDER];
            row[padded.Width - 1 - x] = row[padded.Width - 1 - BORDER];
        }
    }
    return padded;
}

TTextureAtlas::~TTextureAtlas() {
    Release();
}

// Slot numbers handed out earlier are invalid after this.
void TTextureAtlas::Release() {
    for (TPage& page : Pages) {
        if (page.Texture != 0) glDeleteTextures(1, &page.Texture);
    }
    Pages.clear();
    Slots.clear();
    NextToUpload.clear();
}

// Both vectors are indexed by slot number, so they must grow together.
int TTextureAtlas::Add(const TImage& image) {
    Slots.emplace_back(image.Frames.size());
    NextToUpload.push_back(0);
    return int(Slots.size()) - 1;
}

const TAtlasPlace& TTextureAtlas::Place(int slot, const TImage& image, int frame) {
    TAtlasPlace& place = Slots[size_t(slot)][size_t(frame)];
    if (place.Page < 0) {
        const TPixmap padded = PadFrame(image.Frames[size_t(frame)]);
        place = Allocate(padded.Width, padded.Height);
        Upload(place, padded);
        // Upload needed the corner of the padded block; from here on the place names the frame's
        // own corner.
        place.X += BORDER;
        place.Y += BORDER;
        const std::vector<uint32_t>& pixels = image.Frames[size_t(frame)].Pixels;
        // This tests the alpha byte alone: 0xFF000000 passes, 0xFEFFFFFF does not.
        place.Opaque = std::all_of(pixels.begin(), pixels.end(),
                                   [](uint32_t pixel) { return pixel >= 0xFF000000u; });
    }
    return place;
}

bool TTextureAtlas::UploadNext(int slot, const TImage& image) {
    std::vector<TAtlasPlace>& places = Slots[size_t(slot)];
    size_t& next = NextToUpload[size_t(slot)];
    while (next < places.size() && places[next].Page >= 0) ++next;
    if (next >= places.size()) return false;
    Place(slot, image, int(next));
    return true;
}

bool TTextureAtlas::FitOnPage(TPage& page, int width, int height, int& x, int& y) {
    // At ShelfX 2000 on a 2048 page, a width of 100 would end at 2100, so the block moves to a new
    // shelf.
    if (page.ShelfX + width > page.Size) {
        // Start a new shelf below the current one.
        page.ShelfY += page.ShelfHeight;
        page.ShelfX = 0;
        page.ShelfHeight = 0;
    }
    if (width > page.Size || page.ShelfY + height > page.Size) return false;
    x = page.ShelfX;
    y = page.ShelfY;
    page.ShelfX += width;
    page.ShelfHeight = std::max(page.ShelfHeight, height);
    return true;
}

TAtlasPlace TTextureAtlas::Allocate(int width, int height) {
    TAtlasPlace place;
    if (!Pages.empty() && FitOnPage(Pages.back(), width, height, place.X, place.Y)) {
        place.Page = int(Pages.size()) - 1;
        return place;
    }
    // The new page is at least as large as the block's longer side, so the fit below cannot fail.
    NewPage(std::max(width, height));
    FitOnPage(Pages.back(), width, height, place.X, place.Y);
    place.Page = int(Pages.size()) - 1;
    return place;
}

void TTextureAtlas::NewPage(int minimumSize) {
    TPage page;
    page.Size = std::max(PAGE_SIZE, minimumSize);
    glGenTextures(1, &page.Texture);
    glBindTexture(GL_TEXTURE_2D, page.Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.Size, page.Size, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    Pages.push_back(page);
}

void TTextureAtlas::Upload(const TAtlasPlace& place, const TPixmap& padded) {
    glBindTexture(GL_TEXTURE_2D, Pages[size_t(place.Page)].Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // ARGB words are BGRA bytes in memory; the packed type says so on any byte order.
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.X, place.Y, padded.Width, padded.Height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, padded.Pixels.data());
}
