#pragma once
// Translation of SDL key symbols into the Windows virtual-key codes the game reads.
#include <SDL.h>

// The key code, or 0 for a key the game has no code for.
int WindowsKeyCode(SDL_Keycode symbol);
// The character a desktop system types for this key press (Backspace, Tab, Enter, Escape),
// or 0 for keys whose characters arrive as text input.
int ControlCharacter(SDL_Keycode symbol);
