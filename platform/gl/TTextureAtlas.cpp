/*
 * Finds room for image frames on GL texture pages and copies them there the first time each is
 * asked for. Place gets room from Allocate, fills it through Upload and Put, and records in the
 * slot where the frame lies and how it may be drawn; later calls return that record. UploadNext
 * runs the same path ahead of need. Pages fill in rows called shelves, and room is never given
 * back until Release drops pages and slots together. Making, filling and deleting pages need a
 * current GL context.
 */
#include "platform/gl/TTextureAtlas.h"

#include "platform/gl/GlApi.h"

#include <algorithm>

namespace {
// Added on each side, so a 30 by 20 frame takes 32 by 22 pixels of its page.
constexpr int BORDER = 1;

} // namespace

// Pages still held are deleted through GL here, so Release has to come earlier if the context goes
// first.
TTextureAtlas::~TTextureAtlas() {
    Release();
}

void TTextureAtlas::Release() {
    for (TPage& page : Pages) {
        if (page.Texture != 0) glDeleteTextures(1, &page.Texture);
    }
    Pages.clear();
    // This indexes Pages, which is now empty; a stale index would send the next small frame to a
    // page that is gone.
    SharedPage = -1;
    Slots.clear();
    NextToUpload.clear();
}

// The number returned indexes both Slots and NextToUpload, which must grow together. It holds
// until Release, after which images have to be added again.
int TTextureAtlas::Add(const TImage& image) {
    Slots.emplace_back(size_t(image.FrameCount()));
    NextToUpload.push_back(0);
    return int(Slots.size()) - 1;
}

// The image must be the one the slot was added for, since the slot has exactly as many places as
// that image had frames. Neither index is checked. The reference points into the slot and ends
// with Release.
const TAtlasPlace& TTextureAtlas::Place(int slot, const TImage& image, int frame) {
    TAtlasPlace& place = Slots[size_t(slot)][size_t(frame)];
    if (place.Page < 0) {
        const TImage::TCell cell = image.Cells[size_t(frame)];
        // Allocate gives the corner of the bordered area; the shift moves it to the frame itself.
        // A 30 by 20 frame given (0, 0) is recorded at (1, 1).
        place = Allocate(image.Width + 2 * BORDER, image.Height + 2 * BORDER);
        place.X += BORDER;
        place.Y += BORDER;
        const TPixmap& sheet = *image.Sheet;
        Upload(place, sheet, cell.X, cell.Y, image.Width, image.Height);
        place.Opaque = true;
        for (int y = cell.Y; y < cell.Y + image.Height && place.Opaque; ++y) {
            const uint32_t* row = &sheet.Pixels[size_t(y) * size_t(sheet.Width)];
            // Alpha is the top byte of the word, so only alpha 255 passes: 0xFF000000 does,
            // 0xFEFFFFFF does not. The scan stops after the first row that fails.
            place.Opaque = std::all_of(row + cell.X, row + cell.X + image.Width,
                                       [](uint32_t pixel) { return pixel >= 0xFF000000u; });
        }
        if (!place.Opaque) {
            TFramePieces pieces =
                TFramePieces::Of(sheet, cell.X, cell.Y, image.Width, image.Height);
            place.Box = pieces.Box;
            // A box as large as the whole frame saves nothing, so it does not count as trimmed.
            place.Trimmed = place.Box != TFramePiece{0, 0, image.Width, image.Height, false};
            place.Split = pieces.Split;
            place.Pieces = std::move(pieces.Pieces);
        }
    }
    return place;
}

// The counter only moves forward, past frames that Place has uploaded out of order. With frames 0
// and 2 of four already drawn, successive calls upload 1, then 3, then return false.
bool TTextureAtlas::UploadNext(int slot, const TImage& image) {
    std::vector<TAtlasPlace>& places = Slots[size_t(slot)];
    size_t& next = NextToUpload[size_t(slot)];
    while (next < places.size() && places[next].Page >= 0) ++next;
    if (next >= places.size()) return false;
    Place(slot, image, int(next));
    return true;
}

// Frames go side by side on a shelf as high as its tallest frame. On a page 1024 wide, frames of
// 400 by 100 and 400 by 120 land at x 0 and 400; a third of that width would reach 1200, so it
// starts a new shelf at (0, 120). A call that fails may already have closed the shelf; Allocate
// then turns to a new page and does not come back to this one.
bool TTextureAtlas::FitOnPage(TPage& page, int width, int height, int& x, int& y) {
    if (page.ShelfX + width > page.Width) {
        // Start a new shelf below the current one.
        page.ShelfY += page.ShelfHeight;
        page.ShelfX = 0;
        page.ShelfHeight = 0;
    }
    if (width > page.Width || page.ShelfY + height > page.Height) return false;
    x = page.ShelfX;
    y = page.ShelfY;
    page.ShelfX += width;
    page.ShelfHeight = std::max(page.ShelfHeight, height);
    return true;
}

// The sizes include the border: a frame 510 wide counts as 512 and may share a page, one 511 wide
// counts as 513 and gets its own.
TAtlasPlace TTextureAtlas::Allocate(int width, int height) {
    TAtlasPlace place;
    // A large frame gets a page of exactly its size: a software GL clears every new page,
    // and the sky, the first thing the game shows, is such a frame.
    const bool large = width > PAGE_SIDE / 2 || height > PAGE_SIDE / 2;
    // The shared page is kept by index because pages of large frames may have been added after it.
    if (!large && SharedPage >= 0 &&
        FitOnPage(Pages[size_t(SharedPage)], width, height, place.X, place.Y)) {
        place.Page = SharedPage;
        return place;
    }
    NewPage(large ? width : PAGE_SIDE, large ? height : PAGE_SIDE);
    place.Page = int(Pages.size()) - 1;
    // Small frames go on the newest shared page; the pages before it are full.
    if (!large) SharedPage = place.Page;
    // The result needs no check: the page is empty and at least as large as the frame, which lands
    // at (0, 0).
    FitOnPage(Pages.back(), width, height, place.X, place.Y);
    return place;
}

void TTextureAtlas::NewPage(int width, int height) {
    TPage page;
    page.Width = width;
    page.Height = height;
    glGenTextures(1, &page.Texture);
    glBindTexture(GL_TEXTURE_2D, page.Texture);
    // The default minifying filter expects mipmaps, which these pages lack. Clamping is also what
    // OpenGL ES 2.0 demands of textures whose sides are not powers of two, as the page of a large
    // frame may be.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (RgbaBytes) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, page.Width, page.Height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, page.Width, page.Height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    }
    Pages.push_back(page);
}

void TTextureAtlas::Upload(const TAtlasPlace& place, const TPixmap& sheet, int cellX, int cellY,
                           int width, int height) {
    // An empty frame has no edge pixels to copy: lastX or lastY would fall before the cell.
    if (width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, Pages[size_t(place.Page)].Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // GL must step a whole sheet row from one row of the frame to the next. The setting is global,
    // so it goes back to 0 at the end, or later uploads would read with this stride.
    if (!RgbaBytes) glPixelStorei(GL_UNPACK_ROW_LENGTH, sheet.Width);
    // Straight from the picture's own pixels (no copy: fresh memory is slow to touch): the
    // frame, then its border, each border pixel a copy of the nearest edge pixel.
    const int left = place.X, top = place.Y, right = place.X + width - 1,
              bottom = place.Y + height - 1;
    const int lastX = cellX + width - 1, lastY = cellY + height - 1;
    auto put = [&](int x, int y, int w, int h, int fromX, int fromY) {
        Put(sheet, x, y, w, h, fromX, fromY);
    };
    put(left, top, width, height, cellX, cellY);
    // Edges first, then corners. For a 30 by 20 frame at (1, 1), column 0 repeats the first column
    // of the cell and column 31 the last.
    for (int b = 1; b <= BORDER; ++b) {
        put(left, top - b, width, 1, cellX, cellY);
        put(left, bottom + b, width, 1, cellX, lastY);
        put(left - b, top, 1, height, cellX, cellY);
        put(right + b, top, 1, height, lastX, cellY);
        for (int c = 1; c <= BORDER; ++c) {
            put(left - c, top - b, 1, 1, cellX, cellY);
            put(right + c, top - b, 1, 1, lastX, cellY);
            put(left - c, bottom + b, 1, 1, cellX, lastY);
            put(right + c, bottom + b, 1, 1, lastX, lastY);
        }
    }
    if (!RgbaBytes) glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void TTextureAtlas::Put(const TPixmap& sheet, int x, int y, int w, int h, int fromX, int fromY) {
    const uint32_t* from = &sheet.Pixels[size_t(fromY) * size_t(sheet.Width) + size_t(fromX)];
    if (!RgbaBytes) {
        // ARGB words are BGRA bytes in memory; the packed type says so on any byte order.
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, from);
        return;
    }
    // The buffer is a member so that its memory is reused from block to block.
    Converted.resize(size_t(w) * size_t(h) * 4);
    uint8_t* to = Converted.data();
    for (int row = 0; row < h; ++row, from += sheet.Width) {
        for (int column = 0; column < w; ++column) {
            // The word 0x80FF4020 becomes the bytes FF, 40, 20, 80: red, green, blue, alpha.
            const uint32_t argb = from[column];
            *to++ = uint8_t(argb >> 16);
            *to++ = uint8_t(argb >> 8);
            *to++ = uint8_t(argb);
            *to++ = uint8_t(argb >> 24);
        }
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, Converted.data());
}
