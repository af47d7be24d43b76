#include "platform/TouchAids.h"

// The desktop game has Escape and a keyboard: nothing to offer in their place.
void OfferWayBack(bool /*offered*/) {}

void OfferTextLine(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
