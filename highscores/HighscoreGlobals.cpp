/*
 * Defines the highscore pointers, which are null until something is assigned.
 */
#include "highscores/HighscoreGlobals.h"

std::unique_ptr<THighscoreList> LocalHighscores;
std::unique_ptr<THighscoreList> OnlineHighscores;
std::unique_ptr<TRecordingsFile> LocalRecordings;
