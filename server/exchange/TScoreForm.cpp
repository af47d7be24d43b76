/*
 * Parses a form body into entries in one pass and stops at the first fault. Read cuts the body
 * into pairs, unescapes key and value, and files each value under its entry index in a map of
 * partial entries. Only after the last pair does it check that the game was named, that the
 * indices have no gaps and that each entry has its fields, because pairs may come in any order.
 * The helpers report failure by their return value, and Read turns that into a status and a
 * reason.
 */
#include "server/exchange/TScoreForm.h"

#include <array>
#include <charconv>
#include <map>

namespace {

// The values index Seen and the numbers table in Read, so a change of order must be made there
// too, and FIELD_COUNT must stay last.
enum TField { SCORE, NAME, TIMESTAMP, UID1, UID2, CHECKSUM, RECORDING, FIELD_COUNT };

struct TFieldKey {
    std::string_view Key;
    TField Field;
};

constexpr std::array<TFieldKey, FIELD_COUNT> FIELD_KEYS{{
    {"score", SCORE},
    {"name", NAME},
    {"checku", TIMESTAMP},
    {"checkv", UID1},
    {"checkx", UID2},
    {"checky", CHECKSUM},
    {"rec", RECORDING},
}};

// An entry whose pairs are still arriving: which fields it has so far.
struct TPartialEntry {
    // Kept apart from the values, because a score of 0 or an empty name is a legal value and
    // cannot stand for a missing pair.
    std::array<bool, FIELD_COUNT> Seen{};
    TFormEntry Entry;
};

// Starts from a new form, so entries read before the fault are not handed out with it.
TScoreForm Refusal(int status, std::string reason) {
    TScoreForm form;
    form.Status = status;
    form.Reason = std::move(reason);
    return form;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Percent escapes become their byte, '+' a space; false on an escape that is cut short or
// not hexadecimal.
bool Unescape(std::string_view text, std::string& bytes) {
    bytes.clear();
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '+') {
            bytes.push_back(' ');
        } else if (text[at] != '%') {
            bytes.push_back(text[at]);
        } else {
            // Both digits must lie within the text: a lone "%4" has size 2, and 0 + 2 >= 2 refuses
            // it.
            if (at + 2 >= text.size()) return false;
            const int high = HexDigit(text[at + 1]);
            const int low = HexDigit(text[at + 2]);
            if (high < 0 || low < 0) return false;
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            bytes.push_back(char(high * 16 + low));
            at += 2;
        }
    }
    return true;
}

// A decimal 32-bit number, an optional minus sign and digits, nothing else.
bool ReadNumber(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Digits must reach the end of the text, so "12a" is refused; a value past 32 bits comes back
    // as an error.
    return error == std::errc() && stop == end;
}

// An entry index as the game writes it: decimal digits without a leading zero. Nine digits
// at most, which no real index needs and no overflow can come of.
bool ReadIndex(std::string_view text, size_t& index) {
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0')) return false;
    index = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        index = index * 10 + size_t(c - '0');
    }
    return true;
}

bool FindField(std::string_view name, TField& field) {
    for (const TFieldKey& key : FIELD_KEYS) {
        if (key.Key == name) {
            field = key.Field;
            return true;
        }
    }
    return false;
}

} // namespace

TScoreForm TScoreForm::Read(std::string_view body, TFormKind kind) {
    const bool recordings = kind == TFormKind::RECORDINGS;
    bool gameSeen = false;
    std::map<size_t, TPartialEntry> entries;
    std::string key;
    std::string value;
    size_t start = 0;
    // With <= an empty last pair is still seen, so an empty body or a trailing '&' is refused for
    // lacking '='. After the last pair start is size + 1, which ends the loop.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        start = end + 1;

        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return Refusal(400, "a pair without '='");
        // Unescaped only after the split, so an escaped '&' or '=' in a name stays part of the
        // name.
        if (!Unescape(pair.substr(0, equals), key) || !Unescape(pair.substr(equals + 1), value))
            return Refusal(400, "a malformed percent escape");

        if (key == "game") {
            if (gameSeen) return Refusal(400, "game given twice");
            if (value != "xmq") return Refusal(400, "not the game xmq");
            gameSeen = true;
            continue;
        }
        // "checku_3" becomes the field checku and the index 3.
        const size_t underscore = key.rfind('_');
        TField field = SCORE;
        size_t index = 0;
        if (underscore == std::string::npos ||
            !FindField(std::string_view(key).substr(0, underscore), field) ||
            (field == RECORDING && !recordings)) {
            return Refusal(400, "an unknown field");
        }
        if (!ReadIndex(std::string_view(key).substr(underscore + 1), index))
            return Refusal(400, "a malformed entry index");

        TPartialEntry& partial = entries[index];
        // Stops a long body from piling up entries before the count is judged.
        if (entries.size() > FORM_MAX_ENTRIES) return Refusal(413, "more than 10 entries");
        if (partial.Seen[field]) return Refusal(400, "a field given twice");
        partial.Seen[field] = true;

        TFormEntry& entry = partial.Entry;
        // One slot per TField, in the enum's order. The null ones belong to the two text fields,
        // which are handled before the table is used.
        int32_t* const numbers[FIELD_COUNT] = {&entry.Score, nullptr,     &entry.Timestamp,
                                               &entry.UID1,  &entry.UID2, &entry.Checksum,
                                               nullptr};
        if (field == NAME) {
            entry.Name = value;
        } else if (field == RECORDING) {
            if (value.size() > FORM_MAX_RECORDING_TEXT) return Refusal(413, "a recording too long");
            entry.Recording = value;
        } else if (!ReadNumber(value, *numbers[field])) {
            return Refusal(400, "a number that is malformed or out of range");
        }
    }

    if (!gameSeen) return Refusal(400, "no game given");
    // The keys are distinct and sorted, so the largest is size - 1 just when none is skipped: 0,
    // 1, 3 has size 3 and largest 3, and is refused. A body with the game pair alone passes with
    // no entries.
    if (!entries.empty() && entries.rbegin()->first != entries.size() - 1)
        return Refusal(400, "entry indices not counted from 0 without gaps");
    TScoreForm form;
    for (const auto& [index, partial] : entries) {
        for (size_t field = 0; field < FIELD_COUNT; ++field) {
            if (!partial.Seen[field] && (field != RECORDING || recordings))
                return Refusal(400, recordings ? "an entry without all seven fields"
                                               : "an entry without all six fields");
        }
        form.Entries.push_back(partial.Entry);
    }
    return form;
}
