/*
 * Holds both list pointers, null until THighscoreList::Init fills them.
 */
#include "highscores/HighscoreGlobals.h"

std::unique_ptr<THighscoreList> LocalHighscores;
std::unique_ptr<THighscoreList> OnlineHighscores;
