#pragma once
// The headers every reply carries beside its own: the date, and what a browser may do with
// the reply (sniff no other type, frame it where, load what from where, say where it came
// from). The game's own reply gets only the short ones: it must stay one segment.
#include <ctime>
#include <string>
#include <utility>
#include <vector>

using THeaderLines = std::vector<std::pair<std::string, std::string>>;

// The date as HTTP writes it: "Sun, 03 Jan 2027 01:54:50 GMT".
std::string HttpDate(std::time_t when);

// For a reply to `path` (the request's, "-" when it was not read); `forTheGame` for a reply
// to the game's POST.
THeaderLines ReplyHeaders(const std::string& path, bool forTheGame, std::time_t now);
