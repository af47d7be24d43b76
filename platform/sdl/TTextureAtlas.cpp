#include "platform/sdl/TTextureAtlas.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {
constexpr int BORDER = 1;

// For each fully transparent pixel next to visible ones, the average colour of those
// neighbours, alpha kept at 0.
void BleedColour(TPixmap& pixmap) {
    const TPixmap source = pixmap;
    for (int y = 0; y < source.Height; ++y) {
        for (int x = 0; x < source.Width; ++x) {
            if ((source.ReadPixel(x, y) >> 24) != 0) continue;
            uint32_t red = 0, green = 0, blue = 0, count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= source.Width || ny >= source.Height) continue;
                    const uint32_t neighbour = source.ReadPixel(nx, ny);
                    if ((neighbour >> 24) == 0) continue;
                    red += (neighbour >> 16) & 0xFF;
                    green += (neighbour >> 8) & 0xFF;
                    blue += neighbour & 0xFF;
                    ++count;
                }
            }
            if (count > 0) {
                pixmap.WritePixel(x, y, ((red / count) << 16) | ((green / count) << 8) | (blue / count));
            }
        }
    }
}

}  // namespace

TPixmap PadFrame(const TPixmap& frame) {
    TPixmap padded(frame.Width + 2 * BORDER, frame.Height + 2 * BORDER);
    for (int y = 0; y < padded.Height; ++y) {
        const int sourceY = std::clamp(y - BORDER, 0, frame.Height - 1);
        for (int x = 0; x < padded.Width; ++x) {
            const int sourceX = std::clamp(x - BORDER, 0, frame.Width - 1);
            padded.WritePixel(x, y, frame.ReadPixel(sourceX, sourceY));
        }
    }
    BleedColour(padded);
    return padded;
}

TTextureAtlas::~TTextureAtlas() { Release(); }

void TTextureAtlas::Release() {
    for (TPage& page : Pages) {
        if (page.Texture != 0) glDeleteTextures(1, &page.Texture);
    }
    Pages.clear();
    Slots.clear();
}

int TTextureAtlas::Add(const TImage& image) {
    std::vector<TAtlasPlace> places;
    places.reserve(image.Frames.size());
    for (const TPixmap& frame : image.Frames) {
        TAtlasPlace place = Allocate(frame.Width + 2 * BORDER, frame.Height + 2 * BORDER);
        Upload(place, frame);
        place.X += BORDER;
        place.Y += BORDER;
        places.push_back(place);
    }
    Slots.push_back(std::move(places));
    return int(Slots.size()) - 1;
}

bool TTextureAtlas::FitOnPage(TPage& page, int width, int height, int& x, int& y) {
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

void TTextureAtlas::Upload(const TAtlasPlace& place, const TPixmap& frame) {
    const TPixmap padded = PadFrame(frame);
    glBindTexture(GL_TEXTURE_2D, Pages[size_t(place.Page)].Texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // ARGB words are BGRA bytes in memory; the packed type says so on any byte order.
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.X, place.Y, padded.Width, padded.Height, GL_BGRA,
                    GL_UNSIGNED_INT_8_8_8_8_REV, padded.Pixels.data());
}
