/*
 * Cuts a glyph picture into 256 cells and draws UTF-8 text with them. Load takes both the advance
 * widths and the cells from the same picture; Draw and GetWidth then step through the decoded text
 * with those widths at the current scale, and Draw uses GetWidth to place right-aligned and
 * centred text.
 */
#include "toolkit/TBitmapFont.h"

#include "platform/Graphics.h"
#include "platform/Utf8.h"

namespace {
constexpr int CELLS_PER_ROW = 16;
constexpr int CELL_COUNT = 256;
} // namespace

std::unique_ptr<TBitmapFont> TBitmapFont::Load(const std::string& path) {
    auto font = std::make_unique<TBitmapFont>();
    ImageRef table = LoadImage(path, IMAGE_DEFAULT_FLAGS);
    if (!table) return nullptr;
    font->_CharSize = ImageWidth(table) / CELLS_PER_ROW;
    // A picture less than 16 pixels wide gives cell size 0 by integer division. The height test
    // keeps the 16 rows of width pixels read below inside the picture.
    if (font->_CharSize <= 0 || ImageHeight(table) < CELLS_PER_ROW) return nullptr;

    const TPixmap* pixels = LockImage(table, 0, 1, 1);
    for (int row = 0; row < CELLS_PER_ROW; ++row) {
        for (int column = 0; column < CELLS_PER_ROW; ++column) {
            // Row 4, column 1 holds the width for code 4 * 16 + 1 = 65.
            font->_CharWidth[size_t(row * CELLS_PER_ROW + column)] =
                int(pixels->ReadPixel(column, row) & 0xFFu);
        }
    }
    // The cells are cut from the same picture, sharing its pixels; columns beyond 16 cells
    // are not part of it.
    font->_Image =
        CutAnimImage(table, font->_CharSize, font->_CharSize, 0, CELL_COUNT, CELLS_PER_ROW);
    UnlockImage(table, 0);
    table.reset();
    if (!font->_Image) return nullptr;
    return font;
}

int TBitmapFont::SetSpacing(int pixels) {
    _CharSpacing = pixels;
    return 0;
}

int TBitmapFont::Draw(const std::string& text, int x, int y, int align) {
    double scaleX = 1, scaleY = 1;
    GetScale(scaleX, scaleY);
    double pen = x;
    if (align == ALIGN_RIGHT) pen -= GetWidth(text);
    if (align == ALIGN_CENTER) pen -= GetWidth(text) / 2;
    for (char32_t character : DecodeUtf8(text)) {
        // The modulo keeps the index inside the width table: code 321 uses glyph 65.
        const int code = int(character % CELL_COUNT);
        DrawImage(_Image, pen, y, code);
        // The pen keeps fractions, so rounding errors do not add up: width 10 and spacing 1 at
        // scale 0.65 advance 7.15.
        pen += (_CharWidth[size_t(code)] + _CharSpacing) * scaleX;
    }
    return 0;
}

int TBitmapFont::GetWidth(const std::string& text) const {
    double scaleX = 1, scaleY = 1;
    GetScale(scaleX, scaleY);
    double width = -_CharSpacing;
    for (char32_t character : DecodeUtf8(text)) {
        width += (_CharWidth[size_t(character % CELL_COUNT)] + _CharSpacing) * scaleX;
    }
    return int(width);
}
