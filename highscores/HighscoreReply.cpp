/*
 * Turns a received reply into highscore entries: ReadHighscoreReply passes over lines until one
 * equals the banner, then hands each later line to ReadHighscoreEntry and appends what it returns
 * unless that is null.
 */
#include "highscores/HighscoreReply.h"

#include <cstdint>
#include <string_view>

const std::string HIGHSCORE_BANNER = "Glitzerpost Highscore:";

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A longer run of digits than a score can have stays at the nearest end of the range
// instead of wrapping round to a different score.
int32_t LeadingInteger(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // One past INT32_MAX, so that -2147483648 can still be reached; a positive number that gets
    // this far becomes INT32_MAX in the last return.
    constexpr int64_t LIMIT = int64_t(INT32_MAX) + 1;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Cutting back after each digit keeps the next product at 2147483648 * 10 + 9 or less, far
        // inside 64 bits.
        if (magnitude > LIMIT) magnitude = LIMIT;
    }
    if (negative) return static_cast<int32_t>(-magnitude);
    return static_cast<int32_t>(magnitude < LIMIT ? magnitude : INT32_MAX);
}

} // namespace

std::shared_ptr<THighscore> ReadHighscoreEntry(const std::string& line) {
    // The first TAB splits the line, so further TABs stay part of the name.
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) return nullptr;
    const int32_t score = LeadingInteger(std::string_view(line).substr(0, tab));
    std::string name = line.substr(tab + 1);
    if (score == 0 || name.empty()) return nullptr;
    return THighscore::Create(score, name, 0, 0, 0, 0);
}

void ReadHighscoreReply(TReceiveBuffer& received, TList<THighscore>& entries) {
    bool bannerSeen = false;
    while (!received.Eof()) {
        const std::string line = received.ReadLine();
        if (bannerSeen) {
            if (std::shared_ptr<THighscore> entry = ReadHighscoreEntry(line))
                entries.AddLast(entry);
        } else if (line == HIGHSCORE_BANNER) {
            bannerSeen = true;
        }
    }
}
