/*
 * Cuts a rectangle out of a pixmap as an independent copy.
 */
#include "platform/TPixmap.h"

#include <algorithm>

TPixmap TPixmap::Window(int x, int y, int w, int h) const {
    TPixmap part;
    part.Width = w;
    part.Height = h;
    // Filled row by row, without zeroing first.
    part.Pixels.reserve(size_t(w) * size_t(h));
    for (int row = 0; row < h; ++row) {
        // The source's Width is the stride: Width 10, x 3, y 2 starts at index 23.
        const uint32_t* from = &Pixels[size_t(y + row) * size_t(Width) + size_t(x)];
        part.Pixels.insert(part.Pixels.end(), from, from + w);
    }
    return part;
}
