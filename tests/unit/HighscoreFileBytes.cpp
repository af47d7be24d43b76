/*
 * Builds highscore records byte by byte, moves whole files to and from disk, and flattens a loaded
 * list into names or scores that a test can compare in one step.
 */
#include "HighscoreFileBytes.h"

#include <fstream>
#include <iterator>

namespace {

void AppendInt(std::string& bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    // Least significant byte first: 300 (0x12C) becomes 2C 01 00 00. The unsigned copy keeps the
    // shifts well defined for negative values.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(char((bits >> shift) & 0xFF));
}

} // namespace

std::string RecordBytes(int32_t score, const std::string& nameBytes, int32_t timestamp,
                        int32_t uid1, int32_t uid2, int32_t checksum) {
    std::string bytes;
    AppendInt(bytes, score);
    // One byte holds the length, so 255 is the longest name that fits; a record takes 21 bytes
    // plus the name.
    bytes.push_back(char(nameBytes.size()));
    bytes += nameBytes;
    AppendInt(bytes, timestamp);
    AppendInt(bytes, uid1);
    AppendInt(bytes, uid2);
    AppendInt(bytes, checksum);
    return bytes;
}

std::string ValidRecord(int32_t score, const std::string& name, int32_t timestamp, int32_t uid1,
                        int32_t uid2) {
    // The checksum counts characters while the record stores bytes, so both agree only while each
    // character is one byte.
    const int32_t checksum =
        THighscore::Create(score, name, timestamp, uid1, uid2, 0)->CreateChecksum();
    return RecordBytes(score, name, timestamp, uid1, uid2, checksum);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // The stream closes on return, so a Load right afterwards sees all the bytes.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> NamesOf(const THighscoreList& list) {
    std::vector<std::string> names;
    list.List.ForEach([&](const THighscore& entry) { names.push_back(entry.Name); });
    return names;
}

std::vector<int32_t> ScoresOf(const THighscoreList& list) {
    std::vector<int32_t> scores;
    list.List.ForEach([&](const THighscore& entry) { scores.push_back(entry.Score); });
    return scores;
}
