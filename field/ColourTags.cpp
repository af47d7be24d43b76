/*
 * Draws a colour's symbol by using its palette index as the frame of SymbolImage, so both orders
 * must match.
 */
#include "field/ColourTags.h"

#include "audio/TMusic.h"
#include "field/FieldGlobals.h"
#include "platform/Graphics.h"

int DrawColourTag(int color, double x, double y, double scale) {
    SetColor(255, 255, 255);
    SetRotation(0);
    SetScale(scale, scale);
    DrawImage(SymbolImage, x, y, color);
    return 0;
}

bool ColourTagsShown() {
    return TMusic::ColourHelpOn == 1;
}
