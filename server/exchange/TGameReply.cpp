/*
 * Builds the body from the banner and the rows in the order given, dropping unprintable names and
 * stopping at the size limit.
 */
#include "server/exchange/TGameReply.h"

#include "highscores/HighscoreReply.h"
#include "server/exchange/Latin1.h"

std::string TGameReply::Body(const std::vector<TStoredEntry>& rows, size_t maxBytes) {
    std::string body = HIGHSCORE_BANNER + "\n";
    for (const TStoredEntry& row : rows) {
        const std::string name = Utf8ToLatin1(row.Name);
        // Checked after the conversion, which can create control bytes: U+010A becomes 0x0A, a
        // line end.
        bool printable = !name.empty();
        for (char byte : name) printable = printable && static_cast<unsigned char>(byte) >= 0x20;
        if (!printable) continue;
        const std::string line = std::to_string(row.Score) + "\t" + name + "\n";
        if (body.size() + line.size() > maxBytes) break;
        body += line;
    }
    return body;
}
