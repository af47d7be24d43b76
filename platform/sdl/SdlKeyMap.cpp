/*
 * Turns SDL key symbols into numbers by two independent lookups that share no state: ranges and a
 * table give key codes, a switch gives control characters. Both answer 0 for a symbol they do not
 * know.
 */
#include "platform/sdl/SdlKeyMap.h"

namespace {

struct TKeyPair {
    SDL_Keycode Symbol;
    int Code;
};

// Keys outside the ranges WindowsKeyCode computes. Both Enter keys share 13, so the code alone
// cannot tell them apart; Shift, Ctrl and Alt have separate left and right codes.
constexpr TKeyPair KeyTable[] = {
    {SDLK_BACKSPACE, 8},      {SDLK_TAB, 9},
    {SDLK_RETURN, 13},        {SDLK_KP_ENTER, 13},
    {SDLK_PAUSE, 19},         {SDLK_CAPSLOCK, 20},
    {SDLK_ESCAPE, 27},        {SDLK_SPACE, 32},
    {SDLK_PAGEUP, 33},        {SDLK_PAGEDOWN, 34},
    {SDLK_END, 35},           {SDLK_HOME, 36},
    {SDLK_LEFT, 37},          {SDLK_UP, 38},
    {SDLK_RIGHT, 39},         {SDLK_DOWN, 40},
    {SDLK_PRINTSCREEN, 44},   {SDLK_INSERT, 45},
    {SDLK_DELETE, 46},        {SDLK_LGUI, 91},
    {SDLK_RGUI, 92},          {SDLK_APPLICATION, 93},
    {SDLK_KP_0, 96},          {SDLK_KP_1, 97},
    {SDLK_KP_2, 98},          {SDLK_KP_3, 99},
    {SDLK_KP_4, 100},         {SDLK_KP_5, 101},
    {SDLK_KP_6, 102},         {SDLK_KP_7, 103},
    {SDLK_KP_8, 104},         {SDLK_KP_9, 105},
    {SDLK_KP_MULTIPLY, 106},  {SDLK_KP_PLUS, 107},
    {SDLK_KP_MINUS, 109},     {SDLK_KP_PERIOD, 110},
    {SDLK_KP_DIVIDE, 111},    {SDLK_NUMLOCKCLEAR, 144},
    {SDLK_SCROLLLOCK, 145},   {SDLK_LSHIFT, 160},
    {SDLK_RSHIFT, 161},       {SDLK_LCTRL, 162},
    {SDLK_RCTRL, 163},        {SDLK_LALT, 164},
    {SDLK_RALT, 165},         {SDLK_SEMICOLON, 186},
    {SDLK_EQUALS, 187},       {SDLK_COMMA, 188},
    {SDLK_MINUS, 189},        {SDLK_PERIOD, 190},
    {SDLK_SLASH, 191},        {SDLK_BACKQUOTE, 192},
    {SDLK_LEFTBRACKET, 219},  {SDLK_BACKSLASH, 220},
    {SDLK_RIGHTBRACKET, 221}, {SDLK_QUOTE, 222},
};

} // namespace

int WindowsKeyCode(SDL_Keycode symbol) {
    // SDL's letter symbols are lower-case ASCII, the codes upper-case: SDLK_c lies 2 past SDLK_a
    // and gives 65 + 2 = 67.
    if (symbol >= SDLK_a && symbol <= SDLK_z) return 'A' + (symbol - SDLK_a);
    if (symbol >= SDLK_0 && symbol <= SDLK_9) return '0' + (symbol - SDLK_0);
    // The symbols F1 to F12 are consecutive, so F5 gives 112 + 4 = 116.
    if (symbol >= SDLK_F1 && symbol <= SDLK_F12) return 112 + (symbol - SDLK_F1);
    for (const TKeyPair& pair : KeyTable) {
        if (pair.Symbol == symbol) return pair.Code;
    }
    return 0;
}

int ControlCharacter(SDL_Keycode symbol) {
    // Delete has key code 46 but no character here, so it gives 0.
    switch (symbol) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}
