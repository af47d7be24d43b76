#pragma once
// Which parts of a frame show when it is drawn blended, for a software GL, which pays for
// every pixel it blends, transparent or not. Every frame has a box around what shows: a quad
// need cover no more. A large frame is also cut into tiles: tiles without a visible texel are
// left out, fully opaque ones can be drawn without blending, and neighbouring tiles of the
// same kind are joined into rectangles. The box, and a tile counted as empty or opaque,
// include the ring of texels around, so that filtering across their edges, scaled or turned,
// reads nothing else.
#include <vector>

#include "platform/TPixmap.h"

struct TFramePiece {
    int X = 0, Y = 0, W = 0, H = 0; // in texels of the frame
    bool Opaque = false;            // every texel it filters is fully opaque
    bool operator==(const TFramePiece&) const = default;
};

class TFramePieces {
  public:
    static constexpr int TILE = 16;
    // Smaller frames are drawn whole: the quads would cost more than the pixels they save.
    static constexpr int MIN_TEXELS = 8192;

    // The frame (the cell of the sheet at cellX, cellY) as pieces; Split is false when it is
    // better drawn whole (small, or without an empty or opaque tile).
    static TFramePieces Of(const TPixmap& sheet, int cellX, int cellY, int width, int height);

    TFramePiece Box; // what shows, with its ring; empty (0 by 0) when nothing does
    bool Split = false;
    std::vector<TFramePiece> Pieces; // empty when nothing of a split frame shows
};
