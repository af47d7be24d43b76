#include "highscores/THighscoreList.h"

#include <string>

#include "highscores/HighscoreGlobals.h"
#include "platform/Clock.h"
#include "platform/TReadStream.h"
#include "platform/TWriteStream.h"
#include "platform/Utf8.h"

namespace {

const std::string HIGHSCORE_FILE = "highscore.dat";

// A name the file can hold: at most HIGHSCORE_NAME_MAX characters.
std::string FileSizedName(const std::string& name) {
    std::u32string characters = DecodeUtf8(name);
    if (characters.size() <= HIGHSCORE_NAME_MAX) return name;
    characters.resize(HIGHSCORE_NAME_MAX);
    return EncodeUtf8(characters);
}

// One record: score, name length, name (a byte per character), timestamp, the two game
// identifiers and the checksum. Null when the file ends before the record does.
std::shared_ptr<THighscore> ReadRecord(TReadStream& stream) {
    int32_t score = 0, timestamp = 0, uid1 = 0, uid2 = 0, checksum = 0;
    uint8_t length = 0;
    std::string bytes;
    if (!stream.ReadInt(score) || !stream.ReadByte(length) || !stream.ReadBytes(length, bytes) ||
        !stream.ReadInt(timestamp) || !stream.ReadInt(uid1) || !stream.ReadInt(uid2) ||
        !stream.ReadInt(checksum)) {
        return nullptr;
    }
    // Each byte is the character of that code.
    std::string name;
    for (char byte : bytes) AppendUtf8(name, char32_t(static_cast<unsigned char>(byte)));
    return THighscore::Create(score, name, timestamp, uid1, uid2, checksum);
}

// The length byte always counts exactly the name bytes that follow it, so a record never
// throws the ones after it out of step. Insert cuts a name to the length the file can hold
// before it makes the checksum, so every entry it makes reads back whole and passes its
// check; an entry made elsewhere with a longer name is stored cut and fails its check when
// read back, alone.
void WriteRecord(TWriteStream& stream, const THighscore& entry) {
    std::u32string characters = DecodeUtf8(entry.Name);
    if (characters.size() > HIGHSCORE_NAME_MAX) characters.resize(HIGHSCORE_NAME_MAX);
    std::string bytes;
    for (char32_t character : characters) bytes.push_back(char(character & 0xFF));
    stream.WriteInt(entry.Score);
    stream.WriteByte(uint8_t(bytes.size()));
    stream.WriteBytes(bytes);
    stream.WriteInt(entry.Timestamp);
    stream.WriteInt(entry.UID1);
    stream.WriteInt(entry.UID2);
    stream.WriteInt(entry.Checksum);
}

} // namespace

int THighscoreList::Init() {
    LocalHighscores = std::make_unique<THighscoreList>();
    OnlineHighscores = std::make_unique<THighscoreList>();
    return 0;
}

std::shared_ptr<THighscore> THighscoreList::Insert(int32_t score, const std::string& name,
                                                   int32_t uid1, int32_t uid2) {
    auto entry = THighscore::Create(score, FileSizedName(name), CalendarSeconds(), uid1, uid2, 0);
    entry->Checksum = entry->CreateChecksum();
    List.AddLast(entry);
    Sort();
    Save();
    return entry;
}

int THighscoreList::Record(int32_t score) const {
    int beaten = 0;
    List.ForEach([&](const THighscore& entry) {
        if (entry.Score < score) beaten = 1;
    });
    if (beaten) return 1;
    return List.Count() < HIGHSCORE_PLACES ? 1 : 0;
}

int THighscoreList::Load() {
    List.Clear();
    TReadStream stream;
    if (!stream.Open(HIGHSCORE_FILE)) return 0;
    // A file that ends inside a record keeps the whole records before it.
    while (std::shared_ptr<THighscore> entry = ReadRecord(stream)) {
        if (entry->Check()) List.AddLast(entry);
    }
    stream.Close();
    Sort();
    return 0;
}

int THighscoreList::Save() {
    // The list goes to a new file that replaces the old one only once it is whole on the
    // disk: a full disk, a crash or a kill while saving can no longer cost the player the
    // list they had.
    TWriteStream stream;
    if (!stream.Open(HIGHSCORE_FILE)) return 0;
    List.ForEach([&](const THighscore& entry) { WriteRecord(stream, entry); });
    stream.Commit();
    return 0;
}

int THighscoreList::Sort() {
    List.Sort(CompareHighscores);
    int place = 0;
    List.ForEach([&](THighscore& entry) {
        if (++place > HIGHSCORE_PLACES) List.Remove(&entry);
    });
    return 0;
}

int CompareHighscores(const THighscore& a, const THighscore& b) {
    return a.Score > b.Score ? 1 : -1;
}
