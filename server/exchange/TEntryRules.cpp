#include "server/exchange/TEntryRules.h"

#include "highscores/THighscore.h"
#include "server/exchange/GameScoreBound.h"
#include "server/exchange/Latin1.h"

namespace {

// C0, DEL and C1: none of them can be typed into the game's name entry, and a TAB or a line
// end would break the reply's lines.
bool IsControl(unsigned char byte) {
    return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F);
}

// A name of only these shows as a blank row: the space, the no-break space and the soft
// hyphen are the codes up to 255 that draw nothing (the controls are refused on their own).
bool IsInvisible(unsigned char byte) {
    return byte == 0x20 || byte == 0xA0 || byte == 0xAD;
}

bool HasVisible(const std::string& name) {
    for (char byte : name) {
        if (!IsInvisible(static_cast<unsigned char>(byte))) return true;
    }
    return false;
}

} // namespace

std::string TEntryRules::Refusal(const TFormEntry& entry) const {
    if (entry.Name.empty()) return "empty name";
    if (entry.Name.size() > ENTRY_NAME_MAX) return "name longer than 20 characters";
    for (char byte : entry.Name) {
        if (IsControl(static_cast<unsigned char>(byte))) return "control character in the name";
    }
    if (!HasVisible(entry.Name)) return "nothing visible in the name";
    if (entry.Score <= 0) return "score not above 0";
    if (int64_t(entry.Timestamp) > Now + ENTRY_FUTURE_SECONDS) return "made in the future";
    if (int64_t(entry.Timestamp) < ENTRY_EARLIEST_SECONDS) return "made before 2000";
    const int64_t length = GameLengthMillis(entry.UID1, entry.UID2);
    if (length < 0) return "game ends before it starts";
    if (int64_t(entry.Score) > MostGamePoints(length))
        return "more points than the game's length allows";
    // The game makes the checksum over the name as its characters; each byte the request
    // carries is one of them.
    const auto game = THighscore::Create(entry.Score, Latin1ToUtf8(entry.Name), entry.Timestamp,
                                         entry.UID1, entry.UID2, entry.Checksum);
    if (game->Check() != 1) return "checksum does not match";
    return {};
}

TStoredEntry TEntryRules::ToStored(const TFormEntry& entry) {
    TStoredEntry stored;
    stored.Name = Latin1ToUtf8(entry.Name);
    stored.Score = entry.Score;
    stored.Timestamp = entry.Timestamp;
    stored.UID1 = entry.UID1;
    stored.UID2 = entry.UID2;
    stored.Checksum = entry.Checksum;
    return stored;
}
