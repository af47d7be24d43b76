#include <emscripten/emscripten.h>

#include "platform/TLetterbox.h"
#include "platform/TouchAids.h"
#include "platform/web/WebCanvas.h"

namespace {

int WayBack = -1; // as last told to the page; -1: never
TPixelRect Line{-1, -1, -1, -1};

// A picture position on the page, in CSS pixels from the canvas's top left.
double OnPage(int at, int picture, int offset, int placed, int drawable, int window) {
    const double pixel = offset + double(at) * placed / picture;
    return pixel * window / drawable;
}

} // namespace

void OfferWayBack(bool offered) {
    if (int(offered) == WayBack) return;
    WayBack = int(offered);
    EM_ASM({ Module['glitzerTouch'].offerWayBack(!!$0); }, WayBack);
}

void OfferTextLine(int x, int y, int width, int height) {
    // The page sees the line where the letterbox of this frame shows it.
    const TLetterbox& box = CanvasLetterbox();
    const TPixelRect& placed = box.Picture();
    TPixelRect line;
    if (width > 0 && height > 0) {
        const double left = OnPage(x, box.PictureWidth(), placed.X, placed.W, box.DrawableWidth(),
                                   box.WindowWidth());
        const double right = OnPage(x + width, box.PictureWidth(), placed.X, placed.W,
                                    box.DrawableWidth(), box.WindowWidth());
        const double top = OnPage(y, box.PictureHeight(), placed.Y, placed.H, box.DrawableHeight(),
                                  box.WindowHeight());
        const double bottom = OnPage(y + height, box.PictureHeight(), placed.Y, placed.H,
                                     box.DrawableHeight(), box.WindowHeight());
        line = {int(left), int(top), int(right - left + 0.5), int(bottom - top + 0.5)};
    }
    if (line == Line) return;
    Line = line;
    EM_ASM({ Module['glitzerTouch'].offerTextLine($0, $1, $2, $3); }, line.X, line.Y, line.W,
           line.H);
}
