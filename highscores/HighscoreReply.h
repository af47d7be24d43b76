#pragma once
// The highscore server's reply: any lines (the HTTP status and headers among them), then the
// banner line, then one line per entry: the score, a TAB and the name, in the order in which
// the table shows them.
#include <memory>
#include <string>

#include "highscores/THighscore.h"
#include "platform/TList.h"
#include "platform/TReceiveBuffer.h"

extern const std::string HIGHSCORE_BANNER; // "Glitzerpost Highscore:"

// Reads every line of one received buffer, to its end, and appends the entries found after
// the banner. A reply without the banner gives none.
void ReadHighscoreReply(TReceiveBuffer& received, TList<THighscore>& entries);

// The entry of one line after the banner, with only Score and Name set; null for a line to
// skip: one without a TAB, with an empty name or with the score 0. The score is the integer
// at the start of the text before the TAB (after white space; 0 when there are no digits;
// held to the 32-bit range).
std::shared_ptr<THighscore> ReadHighscoreEntry(const std::string& line);
