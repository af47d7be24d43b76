// Before the game starts: the player's files are read from the browser's storage by
// saves.js (its list of files, the links in the working directory, the save lock).
