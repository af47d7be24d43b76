/*
 * Turns lists of entries into array literals for one INSERT and credits the rows it returns to
 * their lists. The constructor fills the key map and the columns in one pass, so position n of
 * each array belongs to the same entry. Count looks returned rows up in that map, so a name must
 * come back byte for byte as it was sent.
 */
#include "server/store/postgres/TPgEntryBatch.h"

#include <charconv>
#include <cstring>

namespace {

bool ReadInt(const PGresult* rows, int row, int column, int32_t& value) {
    const char* text = PQgetvalue(rows, row, column);
    const char* end = text + std::strlen(text);
    const auto [last, problem] = std::from_chars(text, end, value);
    // from_chars stops at the first character that is no digit, so "12x" is caught only by the end
    // check; empty text and numbers beyond 32 bits set the problem.
    return problem == std::errc() && last == end;
}

std::string NumberArray(const std::vector<int32_t>& numbers) {
    std::string array = "{";
    for (const int32_t number : numbers) {
        if (array.size() > 1) array += ',';
        array += std::to_string(number);
    }
    return array + "}";
}

} // namespace

std::string TextArray(const std::vector<std::string>& texts) {
    std::string array = "{";
    for (const std::string& text : texts) {
        if (array.size() > 1) array += ',';
        // Quoted, a name of any characters is one element: commas, braces, blanks and the
        // word NULL included.
        array += '"';
        for (const char c : text) {
            // The name a"b becomes "a\"b". Going byte by byte is sound for UTF-8, whose multi-byte
            // characters never contain these two bytes.
            if (c == '"' || c == '\\') array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + "}";
}

TPgEntryBatch::TPgEntryBatch(const std::vector<std::vector<TStoredEntry>>& lists)
    : Lists(lists.size()) {
    std::vector<std::string> names;
    std::vector<int32_t> scores, times, uid1s, uid2s, checksums, hidden, replayed;
    for (size_t list = 0; list < lists.size(); ++list) {
        for (const TStoredEntry& entry : lists[list]) {
            const TKey key{entry.Name, entry.Score, entry.Timestamp, entry.UID1, entry.UID2};
            // Before the duplicate check, so a replay survives even when an earlier copy of the
            // entry came without one.
            if (entry.Replayed) ReplayedEntries.emplace_back(list, entry);
            // A key held by lists 0 and 1 stays mapped to 0 and adds one element to each array,
            // keeping their lengths equal.
            if (!Keys.emplace(key, list).second) continue;
            names.push_back(entry.Name);
            scores.push_back(entry.Score);
            times.push_back(entry.Timestamp);
            uid1s.push_back(entry.UID1);
            uid2s.push_back(entry.UID2);
            checksums.push_back(entry.Checksum);
            hidden.push_back(entry.Hidden ? 1 : 0);
            replayed.push_back(entry.Replayed ? 1 : 0);
        }
    }
    Columns = {TextArray(names),    NumberArray(scores),  NumberArray(times),
               NumberArray(uid1s),  NumberArray(uid2s),   NumberArray(checksums),
               NumberArray(hidden), NumberArray(replayed)};
}

bool TPgEntryBatch::Count(const PGresult* inserted, std::vector<int>& stored) const {
    stored.assign(Lists, 0);
    for (int row = 0; row < PQntuples(inserted); ++row) {
        TKey key;
        std::get<0>(key) = PQgetvalue(inserted, row, 0);
        if (!ReadInt(inserted, row, 1, std::get<1>(key)) ||
            !ReadInt(inserted, row, 2, std::get<2>(key)) ||
            !ReadInt(inserted, row, 3, std::get<3>(key)) ||
            !ReadInt(inserted, row, 4, std::get<4>(key)))
            return false;
        const auto found = Keys.find(key);
        if (found == Keys.end()) return false;
        ++stored[found->second];
    }
    return true;
}
