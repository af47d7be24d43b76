#pragma once
// A picture in memory: 32-bit ARGB pixels (alpha highest, blue lowest), row by row.
#include <cstddef>
#include <cstdint>
#include <vector>

class TPixmap {
  public:
    TPixmap() = default;
    TPixmap(int width, int height)
        : Width(width), Height(height), Pixels(size_t(width) * size_t(height), 0u) {}

    uint32_t ReadPixel(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
    void WritePixel(int x, int y, uint32_t argb) {
        Pixels[size_t(y) * size_t(Width) + size_t(x)] = argb;
    }
    // A copy of the rectangle (x, y, w, h), which must lie inside the pixmap.
    TPixmap Window(int x, int y, int w, int h) const;

    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
};
