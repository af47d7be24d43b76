#pragma once
// The highscore file as bytes, written and read by the tests themselves, so the game's own
// reader and writer are checked against the format and not against each other.
#include <cstdint>
#include <string>
#include <vector>

#include "highscores/THighscoreList.h"

// One record exactly as the file holds it; nameBytes is one byte per character.
std::string RecordBytes(int32_t score, const std::string& nameBytes, int32_t timestamp,
                        int32_t uid1, int32_t uid2, int32_t checksum);
// A record that passes its check; name is plain ASCII.
std::string ValidRecord(int32_t score, const std::string& name, int32_t timestamp = 1700000000,
                        int32_t uid1 = 1000, int32_t uid2 = 2000);

// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

std::vector<std::string> NamesOf(const THighscoreList& list);
std::vector<int32_t> ScoresOf(const THighscoreList& list);
