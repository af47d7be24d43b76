/*
 * Scans a frame's alpha twice: texel by texel for the box around what shows, then tile by tile to
 * class each tile as empty, mixed or opaque. Runs of equal tiles in a row are then merged with
 * matching runs of the row above, and each finished rectangle becomes a piece. A frame that is
 * small, all mixed or all opaque returns early with its box alone. Coordinates in the result count
 * from the frame's own corner, not the sheet's.
 */
#include "platform/gl/TFramePieces.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// EMPTY tiles yield no piece, MIXED ones a blended piece, OPAQUE ones a piece marked opaque.
enum TKind : uint8_t { EMPTY, MIXED, OPAQUE };

// The kind of the tile at (x, y, w, h) of the frame, judged with the ring of texels around it.
TKind KindOf(const TPixmap& sheet, int cellX, int cellY, int width, int height, int x, int y, int w,
             int h) {
    // The ring stops at the frame's edge, so a neighbouring cell of the sheet never counts. In a
    // frame 40 wide, the tile at x 16 reads columns 15 to 32; the tile at x 0 starts at column 0.
    const int left = std::max(x - 1, 0), top = std::max(y - 1, 0);
    const int right = std::min(x + w + 1, width), bottom = std::min(y + h + 1, height);
    bool anyShows = false, allOpaque = true;
    for (int row = top; row < bottom; ++row) {
        const uint32_t* pixel =
            &sheet.Pixels[size_t(cellY + row) * size_t(sheet.Width) + size_t(cellX + left)];
        for (int column = left; column < right; ++column, ++pixel) {
            const uint32_t alpha = *pixel >> 24;
            anyShows = anyShows || alpha != 0;
            allOpaque = allOpaque && alpha == 0xFF;
        }
    }
    // Opaque is asked first, since an opaque tile also has texels that show.
    return allOpaque ? OPAQUE : anyShows ? MIXED : EMPTY;
}

struct TRun {
    int First, End; // tile columns
    TKind Kind;
    int Top; // tile row where it started
};

} // namespace

TFramePieces TFramePieces::Of(const TPixmap& sheet, int cellX, int cellY, int width, int height) {
    TFramePieces result;
    // Starts inside out, so the first visible texel sets all four sides; right stays -1 when
    // nothing shows.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row =
            &sheet.Pixels[size_t(cellY + y) * size_t(sheet.Width) + size_t(cellX)];
        for (int x = 0; x < width; ++x) {
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // The box grows by one texel on each side, within the frame: visible columns 5 to 9 of 64 give
    // left 4, right 10 and a width of 7. With nothing visible the box stays 0 by 0.
    if (right >= 0) {
        left = std::max(left - 1, 0);
        top = std::max(top - 1, 0);
        right = std::min(right + 1, width - 1);
        bottom = std::min(bottom + 1, height - 1);
        result.Box = {left, top, right - left + 1, bottom - top + 1, false};
    }
    // The box is already set here, so a frame too small to split can still be trimmed.
    if (width * height < MIN_TEXELS) return result;
    // Rounded up, so a partial tile at the edge counts: a width of 100 gives 7 columns, the last
    // only 4 texels wide.
    const int columns = (width + TILE - 1) / TILE, rows = (height + TILE - 1) / TILE;
    std::vector<TKind> kinds(size_t(columns) * size_t(rows));
    bool worthIt = false, allOpaque = true;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int x = column * TILE, y = row * TILE;
            const TKind kind = KindOf(sheet, cellX, cellY, width, height, x, y,
                                      std::min(TILE, width - x), std::min(TILE, height - y));
            kinds[size_t(row) * size_t(columns) + size_t(column)] = kind;
            worthIt = worthIt || kind != MIXED;
            allOpaque = allOpaque && kind == OPAQUE;
        }
    }
    // A wholly opaque frame is drawn whole without blending anyway.
    if (!worthIt || allOpaque) return result;
    result.Split = true;

    // Runs of one kind along each row of tiles; a run that goes on unchanged in the next row
    // grows downwards instead of starting a new piece.
    auto close = [&](const TRun& run, int endRow) {
        // Tile numbers become texels, cut off at the frame's edge: a run of columns 0 to 7 (end
        // excluded) in a frame 100 wide is 100 wide, not 112.
        const int x = run.First * TILE, y = run.Top * TILE;
        result.Pieces.push_back({x, y, std::min(run.End * TILE, width) - x,
                                 std::min(endRow * TILE, height) - y, run.Kind == OPAQUE});
    };
    std::vector<TRun> open;
    for (int row = 0; row < rows; ++row) {
        std::vector<TRun> runs;
        for (int column = 0; column < columns;) {
            const TKind kind = kinds[size_t(row) * size_t(columns) + size_t(column)];
            const int first = column;
            while (column < columns &&
                   kinds[size_t(row) * size_t(columns) + size_t(column)] == kind) {
                ++column;
            }
            if (kind != EMPTY) runs.push_back({first, column, kind, row});
        }
        // A run goes on only if the new row has one with the same columns and kind; that one
        // inherits the starting row. Otherwise it ends above this row: started in row 2 and
        // missing in row 5, it covers rows 2 to 4, so Y is 32 and H 48.
        for (const TRun& run : open) {
            auto same = std::find_if(runs.begin(), runs.end(), [&](const TRun& next) {
                return next.First == run.First && next.End == run.End && next.Kind == run.Kind;
            });
            if (same != runs.end()) {
                same->Top = run.Top;
            } else {
                close(run, row);
            }
        }
        open = std::move(runs);
    }
    // Runs that reach the last row have no row below to close them.
    for (const TRun& run : open) close(run, rows);
    return result;
}
