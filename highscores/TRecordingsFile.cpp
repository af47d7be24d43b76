/*
 * Keeps game recordings in memory, each tied to its highscore entry, and stores them as a marker
 * followed by records that each end in a fingerprint. RecordBytes builds the bytes for writing and
 * also for checking what ReadRecord has read, so the two must agree on the layout. Entries are
 * matched by SameEntryKey throughout. Changes stay in memory until Save, which joins them with the
 * records on disk and drops those whose entry is not in the given list.
 */
#include "highscores/TRecordingsFile.h"

#include "highscores/THighscoreList.h"
#include <algorithm>

#include "platform/TReadStream.h"
#include "platform/TSaveLock.h"
#include "platform/TWriteStream.h"
#include "platform/Utf8.h"

const std::string TRecordingsFile::FILE_NAME = "aufzeichnungen.dat";

namespace {

// The file starts with this; a file that does not is not read at all.
const std::string MAGIC = "GPA1";
constexpr uint8_t CONFIRMED = 1;

// A name as the file keeps it: the low byte of each character's code.
std::string NameBytes(const std::string& name) {
    std::string bytes;
    for (char32_t character : DecodeUtf8(name)) bytes.push_back(char(character & 0xFF));
    // The cut keeps the length within the single byte RecordBytes gives it.
    return bytes.size() > HIGHSCORE_NAME_MAX ? bytes.substr(0, HIGHSCORE_NAME_MAX) : bytes;
}

// FNV-1a over a record's bytes: a flipped bit anywhere drops the record.
uint32_t Fingerprint(const std::string& bytes) {
    uint32_t hash = 2166136261u;
    for (char byte : bytes) {
        // The cast keeps a byte such as 0xE4 from being sign-extended where char is signed, which
        // would change the hash.
        hash ^= uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}

void PutInt(std::string& out, int32_t value) {
    const uint32_t bits = uint32_t(value);
    // Lowest byte first: 1234 (0x04D2) becomes D2 04 00 00. ReadRecord takes these fields back
    // with ReadInt, so the order must match it.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(char((bits >> shift) & 0xFFu));
}

// One record's bytes without its fingerprint.
std::string RecordBytes(const TEntryRecording& record) {
    const std::string name = NameBytes(record.Entry.Name);
    std::string out;
    PutInt(out, record.Entry.Score);
    out.push_back(char(uint8_t(name.size())));
    out += name;
    PutInt(out, record.Entry.Timestamp);
    PutInt(out, record.Entry.UID1);
    PutInt(out, record.Entry.UID2);
    PutInt(out, record.Entry.Checksum);
    out.push_back(char(record.Confirmed ? CONFIRMED : 0));
    PutInt(out, int32_t(record.Bytes.size()));
    out.append(record.Bytes.begin(), record.Bytes.end());
    return out;
}

// The next record, or false when the file ends or its framing is broken (then nothing after
// it can be trusted). ok says whether the record passed its fingerprint.
bool ReadRecord(TReadStream& stream, TEntryRecording& record, bool& ok) {
    THighscore& entry = record.Entry;
    uint8_t length = 0, flags = 0;
    int32_t size = 0;
    std::string name, bytes;
    if (!stream.ReadInt(entry.Score) || !stream.ReadByte(length) ||
        !stream.ReadBytes(length, name) || !stream.ReadInt(entry.Timestamp) ||
        !stream.ReadInt(entry.UID1) || !stream.ReadInt(entry.UID2) ||
        !stream.ReadInt(entry.Checksum) || !stream.ReadByte(flags) || !stream.ReadInt(size)) {
        return false;
    }
    // Checked before the bytes are read, so a damaged size never asks for a huge block. Add
    // applies the same upper limit, so what it accepts can be read back.
    if (size < 0 || size_t(size) >= RECORDING_BYTES_MAX) return false;
    int32_t fingerprint = 0;
    if (!stream.ReadBytes(size_t(size), bytes) || !stream.ReadInt(fingerprint)) return false;
    entry.Name.clear();
    for (char byte : name) AppendUtf8(entry.Name, char32_t(uint8_t(byte)));
    record.Confirmed = (flags & CONFIRMED) != 0;
    record.Bytes.assign(bytes.begin(), bytes.end());
    // The fingerprint is taken over the record built anew, where the flag byte is only 0 or 1. A
    // stored 3 would be rebuilt as 1 and could still match, hence the separate test for other
    // bits.
    ok = uint32_t(fingerprint) == Fingerprint(RecordBytes(record)) && (flags & ~CONFIRMED) == 0;
    return true;
}

} // namespace

// Names are compared as the file keeps them, so an entry in memory still matches its copy read
// back: "Ł" (U+0141) is stored as the byte 0x41 and returns as "A".
bool SameEntryKey(const THighscore& a, const THighscore& b) {
    return a.Score == b.Score && a.Timestamp == b.Timestamp && a.UID1 == b.UID1 &&
           a.UID2 == b.UID2 && a.Checksum == b.Checksum && NameBytes(a.Name) == NameBytes(b.Name);
}

int TRecordingsFile::Load() {
    Records.clear();
    TReadStream stream;
    if (!stream.Open(FILE_NAME)) return 0;
    std::string magic;
    if (!stream.ReadBytes(MAGIC.size(), magic) || magic != MAGIC) return 0;
    TEntryRecording record;
    bool ok = false;
    while (ReadRecord(stream, record, ok)) {
        // A record that fails its fingerprint is skipped and reading goes on, since its framing
        // held. Of records with the same key the first is kept.
        if (ok && !Find(record.Entry)) Records.push_back(record);
    }
    return 0;
}

int TRecordingsFile::Save(const THighscoreList& list) {
    const TSaveLock lock(FILE_NAME);
    // The file is read again under the lock, so records saved by another game since the last Load
    // are taken in before it is replaced.
    TRecordingsFile stored;
    stored.Load();
    for (const TEntryRecording& record : stored.Records) {
        auto held = std::find_if(Records.begin(), Records.end(), [&](const TEntryRecording& mine) {
            return SameEntryKey(mine.Entry, record.Entry);
        });
        if (held == Records.end()) {
            Records.push_back(record);
        } else if (record.Confirmed) {
            // A confirmation is only ever added here: if either side has it, the result has it.
            held->Confirmed = true;
        }
    }
    // Pruning comes after the merge, otherwise stored records of entries that left the list would
    // come back. Memory stays merged and pruned even if opening the file fails below.
    KeepOnly(list);
    TWriteStream stream;
    if (!stream.Open(FILE_NAME)) return 0;
    stream.WriteBytes(MAGIC);
    for (const TEntryRecording& record : Records) {
        const std::string bytes = RecordBytes(record);
        stream.WriteBytes(bytes);
        stream.WriteInt(int32_t(Fingerprint(bytes)));
    }
    stream.Commit();
    return 0;
}

// The pointer leads into Records, so it may dangle once Load, Save, Add or KeepOnly changes them.
const TEntryRecording* TRecordingsFile::Find(const THighscore& entry) const {
    for (const TEntryRecording& record : Records) {
        if (SameEntryKey(record.Entry, entry)) return &record;
    }
    return nullptr;
}

int TRecordingsFile::Add(const THighscore& entry, std::vector<uint8_t> bytes) {
    // A refused recording leaves an earlier one for the same entry in place.
    if (bytes.empty() || bytes.size() >= RECORDING_BYTES_MAX) return 0;
    std::erase_if(Records,
                  [&](const TEntryRecording& record) { return SameEntryKey(record.Entry, entry); });
    // A replacement starts unconfirmed, though Save sets the mark again if the stored record
    // carries it.
    Records.push_back({entry, false, std::move(bytes)});
    return 0;
}

int TRecordingsFile::KeepOnly(const THighscoreList& list) {
    std::erase_if(Records, [&](const TEntryRecording& record) {
        bool listed = false;
        list.List.ForEach([&](const THighscore& entry) {
            if (SameEntryKey(entry, record.Entry)) listed = true;
        });
        return !listed;
    });
    return 0;
}

int TRecordingsFile::MarkConfirmed(const THighscore& entry) {
    for (TEntryRecording& record : Records) {
        if (SameEntryKey(record.Entry, entry)) record.Confirmed = true;
    }
    return 0;
}

// Gives the records in their held order; as with Find, use the pointers before Records changes.
std::vector<const TEntryRecording*> TRecordingsFile::Unconfirmed() const {
    std::vector<const TEntryRecording*> waiting;
    for (const TEntryRecording& record : Records) {
        if (!record.Confirmed) waiting.push_back(&record);
    }
    return waiting;
}
