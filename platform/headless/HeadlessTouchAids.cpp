/*
 * Keeps the latest offers in the shared headless state, where they can be read back; a new offer
 * replaces the last.
 */
#include "platform/TouchAids.h"
#include "platform/headless/HeadlessState.h"

namespace Headless {

bool WayBackOffered() {
    return State().WayBack;
}
TPixelRect TextLineOffered() {
    return State().TextLine;
}

} // namespace Headless

void OfferWayBack(bool offered) {
    Headless::State().WayBack = offered;
}

void OfferTextLine(int x, int y, int width, int height) {
    Headless::State().TextLine = {x, y, width, height};
}
