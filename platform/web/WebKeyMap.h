#pragma once
// The browser's keys as the game numbers them (Windows virtual-key codes, as SdlKeyMap gives).
#include <string>

// The key code of a keydown or keyup event (its keyCode, location and code); 0 for a key
// the game has no number for.
int WindowsKeyCode(unsigned long keyCode, unsigned long location, const std::string& code);
// The character code a control key types (Backspace, Tab, Enter, Escape); else 0.
int ControlCharacter(int windowsKeyCode);
// The character a keydown types: its `key` when that is one printable character; else 0.
char32_t TypedCharacter(const std::string& key);
// A character of text the page was given (by an on-screen keyboard) as a key typing it would
// give it: itself when printable; else 0.
char32_t PrintableCharacter(char32_t character);
