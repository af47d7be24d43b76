#pragma once
// The page's events for the game: mouse, touch and keys on the canvas and the document,
// gathered while the game waits and delivered to the event hook by PollSystem.

// Starts listening; called once, by PlatformInit.
void ListenToPage();
