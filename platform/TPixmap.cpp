#include "platform/TPixmap.h"

#include <algorithm>

TPixmap TPixmap::Window(int x, int y, int w, int h) const {
    TPixmap part(w, h);
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = &Pixels[size_t(y + row) * size_t(Width) + size_t(x)];
        std::copy(from, from + w, &part.Pixels[size_t(row) * size_t(w)]);
    }
    return part;
}
