#pragma once
// The colour help's tags: a paper tag with the symbol of one palette colour, drawn upright
// and untinted so that its print reads the same to every eye.

// Draws the tag of the palette colour centred at (x, y), at the given scale and the present
// alpha; leaves the colour white, the rotation 0 and the scale as given.
int DrawColourTag(int color, double x, double y, double scale);
// Whether the tags are drawn: the player's switch in the sound control.
bool ColourTagsShown();
