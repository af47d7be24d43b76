#pragma once
// The game's clock in the browser stands still while the player is away from the page.

// From now on the clock stands still (the page hidden, or its window without the focus).
void HoldClock();
// The clock goes on from where it stood.
void ReleaseClock();
