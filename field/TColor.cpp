/*
 * Fills the palette that gifts and lights index by colour number, so reordering its entries
 * recolours both without changing which ones match.
 */
#include "field/TColor.h"

#include "field/FieldGlobals.h"

int TColor::Init() {
    Palette = {_TColor(255, 0, 0),   _TColor(255, 255, 0), _TColor(0, 255, 0),
               _TColor(0, 255, 255), _TColor(0, 0, 255),   _TColor(255, 0, 255)};
    return 0;
}

TColor TColor::_TColor(uint8_t red, uint8_t green, uint8_t blue) {
    TColor color;
    color.Red = red;
    color.Green = green;
    color.Blue = blue;
    return color;
}
