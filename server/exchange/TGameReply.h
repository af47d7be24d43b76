#pragma once
// The table as the game reads it: the banner line, then one line per entry, the score in
// decimal, a TAB and the name as one byte per character, best first.
//
// The game reads only what has arrived at the first moment anything has arrived, so the
// whole reply must go out in one write and fit one TCP segment over the internet.
#include <cstddef>
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"

// The most bytes a whole reply (status line, headers and body) may have: one segment on any
// usual path, with room for IP and TCP options and tunnel headers.
constexpr size_t GAME_REPLY_MAX_BYTES = 1400;
// How many entries the game is sent.
constexpr int GAME_REPLY_ROWS = 10;
// What the table's body may take of the reply: the status line and the headers need less than
// 200 bytes of the one segment.
constexpr size_t GAME_REPLY_BODY_MAX_BYTES = GAME_REPLY_MAX_BYTES - 200;

class TGameReply {
  public:
    // The body for these rows, at most `maxBytes` long: a row that would not fit is left
    // out, and so is every row after it, keeping the order whole. A row whose name would
    // break the line format (a control character, an empty name) is left out too.
    static std::string Body(const std::vector<TStoredEntry>& rows, size_t maxBytes);
};
