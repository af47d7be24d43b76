#pragma once
// The page's events for the game: mouse, touch and keys on the canvas and the document,
// gathered while the game waits and delivered to the event hook by PollSystem.

// Starts listening; called once, by PlatformInit.
void ListenToPage();

// A character an on-screen keyboard typed (keyboard.js calls it): given to the game as the
// key typing it would give it; 8 and 13 (or a line break) are Backspace and Enter, pressed
// and released.
extern "C" void GlitzerKeyboardTyped(int character);

// The page's control that leads back (touch.js calls it): Escape, pressed and released.
extern "C" void GlitzerWayBack();
