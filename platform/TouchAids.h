#pragma once
// What a touch screen lacks and a back end may offer in its place: a way back where the game
// would take Escape as one (a control of the page that presses it), and the on-screen
// keyboard for a tap on the line the player types into. The game says each frame what it
// has; a back end without a touch screen takes no notice.

// Escape leads back now: out of a game, or from its end to the menu.
void OfferWayBack(bool offered);
// The line typed into, in the picture's pixels; an empty rectangle while none is.
void OfferTextLine(int x, int y, int width, int height);
