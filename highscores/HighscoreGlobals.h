#pragma once
// The two highscore lists of the game, created by THighscoreList::Init.
#include <memory>

#include "highscores/THighscoreList.h"
#include "highscores/TRecordingsFile.h"

extern std::unique_ptr<THighscoreList> LocalHighscores;  // the player's best ten, "highscore.dat"
extern std::unique_ptr<THighscoreList> OnlineHighscores; // the table last received from the server
extern std::unique_ptr<TRecordingsFile>
    LocalRecordings; // the local list's games, "aufzeichnungen.dat"
