#pragma once
// The player's files in the browser's storage (saves.js): the files the game saved are
// written back to IndexedDB.

// Stores each file that changed since it was last stored or read (a save of the colour
// help's switch; the highscore list is stored under its save lock); cheap enough for every
// frame, and it does not wait for the storage.
void StoreSavedFiles();
