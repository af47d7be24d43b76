#pragma once
// The player's files in the browser's storage (the highscore list and the colour help's
// switch): a file the game saved under /spielstand
// (through the link in its working directory) is written back to IndexedDB. The game's save
// mostly does that itself (its fsync of the file and of the directory writes the storage back
// under Asyncify); this catches what did not, such as a rename whose directory could not be
// opened for its sync.

// Looks whether a stored file changed since the last look, and if so writes the storage back;
// cheap enough for every frame.
void StoreSavedFiles();
