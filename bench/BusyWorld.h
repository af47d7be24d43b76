#pragma once
// A busy moment of a practice game, for measuring what a full frame of play costs: four
// sleds with their gifts, four gifts falling, a hundred puffs of chimney smoke, thirty
// landing marks and ten score pop-ups. It is built from the real objects through their own
// functions, and everything in it stays on the screen for at least a second of play.

namespace BusyWorld {

// Starts a practice game the way the menu's "Üben" does (the play field then rises over
// 1500 ms).
void StartPractice();
// Starts the game in a real window and a practice game in it, and runs frames as fast as
// they come until the play field has risen (1700 ms of the real clock).
void OpenPracticeInRealTime();
// Resets the game and fills the world; smoke is topped up to a hundred puffs of all ages.
void Fill();

// How many of each the world holds now.
struct TCensus {
    int Sleds = 0, Gifts = 0, Puffs = 0, Craters = 0, Popups = 0;
};
TCensus Count();

} // namespace BusyWorld
