#pragma once
// A bitmap font: one picture of 16 x 16 square cells, cell n the glyph of character code n,
// with the advance widths in the blue channel of the picture's top-left 16 x 16 pixels.
// Texts are UTF-8; each character is drawn with the glyph of its code modulo 256.
#include <array>
#include <memory>
#include <string>

#include "platform/TImage.h"

constexpr int ALIGN_LEFT = 0;
constexpr int ALIGN_RIGHT = 1;
constexpr int ALIGN_CENTER = 2;

class TBitmapFont {
  public:
    // The font in the picture at path, or null when the picture cannot be loaded or is too
    // low for 16 rows of cells.
    static std::unique_ptr<TBitmapFont> Load(const std::string& path);

    int SetSpacing(int pixels);
    // x is the left end, right end or centre of the text by align; y is the top of the cells.
    // Draws at the current scale, colour, alpha and blend.
    int Draw(const std::string& text, int x, int y, int align);
    // The width Draw covers at the current scale, in whole pixels.
    int GetWidth(const std::string& text) const;

    ImageRef _Image;
    std::array<int, 256> _CharWidth{};
    int _CharSpacing = 0;
    int _CharSize = 0;
};
