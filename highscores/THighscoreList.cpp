#include "highscores/THighscoreList.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "highscores/HighscoreGlobals.h"
#include "highscores/HighscorePost.h"
#include "highscores/HighscoreReply.h"
#include "highscores/THighscoreServer.h"
#include "highscores/TRecordingUpload.h"
#include "highscores/TRecordingsFile.h"
#include "platform/Clock.h"
#include "platform/StandardOutput.h"
#include "platform/TNetDeadline.h"
#include "platform/TReadStream.h"
#include "platform/TSaveLock.h"
#include "platform/TWriteStream.h"
#include "platform/Utf8.h"

namespace {

const std::string HIGHSCORE_FILE = "highscore.dat";
const std::string BODY_START = "game=xmq";

// A name the file can hold: at most HIGHSCORE_NAME_MAX characters.
std::string FileSizedName(const std::string& name) {
    std::u32string characters = DecodeUtf8(name);
    if (characters.size() <= HIGHSCORE_NAME_MAX) return name;
    characters.resize(HIGHSCORE_NAME_MAX);
    return EncodeUtf8(characters);
}

// One record into entry: score, name length, name (a byte per character), timestamp, the two
// game identifiers and the checksum; bytes is room for the name's bytes. False when the file
// ends before the record does.
bool ReadRecord(TReadStream& stream, THighscore& entry, std::string& bytes) {
    uint8_t length = 0;
    if (!stream.ReadInt(entry.Score) || !stream.ReadByte(length) ||
        !stream.ReadBytes(length, bytes) || !stream.ReadInt(entry.Timestamp) ||
        !stream.ReadInt(entry.UID1) || !stream.ReadInt(entry.UID2) ||
        !stream.ReadInt(entry.Checksum)) {
        return false;
    }
    // Each byte is the character of that code.
    entry.Name.clear();
    for (char byte : bytes) AppendUtf8(entry.Name, char32_t(static_cast<unsigned char>(byte)));
    return true;
}

// Keeps, of the records offered in file order, exactly those that a sort of all of them
// would put in the first ten places. The sort puts the higher score first and, of equal
// scores, the later record, so a record offered now goes in whenever it scores at least as
// much as the lowest kept one, and takes the place of the earliest of the lowest. However
// long the file, no more than ten entries are held, each copied into its place.
class TBestRecords {
  public:
    void Offer(const THighscore& record) {
        const uint64_t order = Offered++;
        if (Kept.size() < size_t(HIGHSCORE_PLACES)) {
            Kept.push_back({record, order});
            return;
        }
        TKept* lowest = &Kept.front();
        for (TKept& kept : Kept) {
            if (kept.Entry.Score < lowest->Entry.Score ||
                (kept.Entry.Score == lowest->Entry.Score && kept.Order < lowest->Order)) {
                lowest = &kept;
            }
        }
        if (record.Score < lowest->Entry.Score) return;
        lowest->Entry = record;
        lowest->Order = order;
    }

    // Hands the kept records to list in file order, so that its sort orders the ties as it
    // would have among all records.
    void AppendTo(TList<THighscore>& list) {
        std::sort(Kept.begin(), Kept.end(),
                  [](const TKept& a, const TKept& b) { return a.Order < b.Order; });
        for (TKept& kept : Kept) list.AddLast(std::make_shared<THighscore>(std::move(kept.Entry)));
        Kept.clear();
    }

  private:
    struct TKept {
        THighscore Entry;
        uint64_t Order; // place in the file among the valid records
    };
    std::vector<TKept> Kept;
    uint64_t Offered = 0;
};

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

// The best ten records of "highscore.dat" that pass their check, appended to list in file
// order. Only those ten are held while reading, so a file of any length reads in the same
// little memory; a file that ends inside a record gives the whole records before it.
void ReadStoredBest(TList<THighscore>& list) {
    TReadStream stream;
    if (!stream.Open(HIGHSCORE_FILE)) return;
    TBestRecords best;
    THighscore record;
    std::string bytes;
    while (ReadRecord(stream, record, bytes)) {
        if (record.Check()) best.Offer(record);
    }
    stream.Close();
    best.AppendTo(list);
}

// Removes every entry after the tenth.
void KeepBestPlaces(TList<THighscore>& list) {
    int place = 0;
    list.ForEach([&](THighscore& entry) {
        if (++place > HIGHSCORE_PLACES) list.Remove(&entry);
    });
}

bool SameEntry(const THighscore& a, const THighscore& b) {
    return a.Name == b.Name && a.Score == b.Score && a.Timestamp == b.Timestamp &&
           a.UID1 == b.UID1 && a.UID2 == b.UID2 && a.Checksum == b.Checksum;
}

} // namespace

int THighscoreList::Init() {
    LocalHighscores = std::make_unique<THighscoreList>();
    OnlineHighscores = std::make_unique<THighscoreList>();
    LocalRecordings = std::make_unique<TRecordingsFile>();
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
    ReadStoredBest(List);
    Sort();
    return 0;
}

int THighscoreList::Merge() {
    TList<THighscore> stored;
    ReadStoredBest(stored);
    std::vector<std::shared_ptr<THighscore>> added;
    stored.ForEach([&](const THighscore& entry) {
        bool held = false;
        List.ForEach([&](const THighscore& own) { held = held || SameEntry(own, entry); });
        if (!held) added.push_back(std::make_shared<THighscore>(entry));
    });
    if (added.empty()) return 0;
    std::stable_sort(added.begin(), added.end(),
                     [](const auto& a, const auto& b) { return a->Score > b->Score; });
    // The list's own entries, in their order, with the added ones among them by score.
    std::vector<std::shared_ptr<THighscore>> own;
    while (auto first = List.First()) {
        own.push_back(first);
        List.Remove(first.get());
    }
    auto next = added.begin();
    for (auto& entry : own) {
        for (; next != added.end() && (*next)->Score > entry->Score; ++next) List.AddLast(*next);
        List.AddLast(std::move(entry));
    }
    for (; next != added.end(); ++next) List.AddLast(*next);
    KeepBestPlaces(List);
    return 0;
}

int THighscoreList::Save() {
    // The list goes to a new file that replaces the old one only once it is whole on the
    // disk: a full disk, a crash or a kill while saving can no longer cost the player the
    // list they had.
    const TSaveLock lock(HIGHSCORE_FILE);
    Merge();
    TWriteStream stream;
    if (!stream.Open(HIGHSCORE_FILE)) return 0;
    List.ForEach([&](const THighscore& entry) { WriteRecord(stream, entry); });
    stream.Commit();
    return 0;
}

int THighscoreList::Sort() {
    List.Sort(CompareHighscores);
    KeepBestPlaces(List);
    return 0;
}

int THighscoreList::NetLoad() {
    // The recordings the server has not confirmed go first, so that by the time the list
    // arrives the server has replayed the new entry and shows it. A server it could not
    // reach leaves the list what is left of the same deadline: an unreachable server costs
    // no more than before.
    const TNetDeadline first(HighscoreServer().ConnectMillis);
    bool connected = false;
    if (LocalRecordings && LocalHighscores)
        TRecordingUpload::SendUnconfirmed(*LocalRecordings, *LocalHighscores, first, connected);
    const std::string body = LocalHighscores ? LocalHighscores->Dump() : BODY_START;
    // Resolving and connecting share one deadline on the machine's clock.
    const TNetDeadline connectBy =
        connected ? TNetDeadline(HighscoreServer().ConnectMillis) : first;
    PostHighscoreForm(
        "/xmq/highscore.php", body, connectBy,
        [&] {
            WriteStandardOutput("\nSent request: " + body);
            List.Clear();
        },
        [&](TReceiveBuffer& received) { ReadHighscoreReply(received, List); });
    return 0;
}

std::string THighscoreList::Dump() const {
    std::string body = BODY_START;
    int i = 0;
    List.ForEach([&](const THighscore& entry) { body += EntryPairs(entry, i++); });
    return body;
}

std::string THighscoreList::EntryPairs(const THighscore& entry, int i) {
    const std::string index = std::to_string(i);
    return "&score_" + index + "=" + std::to_string(entry.Score) + "&name_" + index + "=" +
           UrlEncode(entry.Name) + "&checku_" + index + "=" + std::to_string(entry.Timestamp) +
           "&checkv_" + index + "=" + std::to_string(entry.UID1) + "&checkx_" + index + "=" +
           std::to_string(entry.UID2) + "&checky_" + index + "=" + std::to_string(entry.Checksum);
}

std::string THighscoreList::UrlEncode(const std::string& text) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    for (char32_t character : DecodeUtf8(text)) {
        // The server gets a byte per character, as the file keeps it.
        const auto byte = static_cast<unsigned char>(character & 0xFF);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z')) {
            encoded.push_back(char(byte));
        } else {
            encoded.push_back('%');
            encoded.push_back(HEX[byte >> 4]);
            encoded.push_back(HEX[byte & 0x0F]);
        }
    }
    return encoded;
}

int CompareHighscores(const THighscore& a, const THighscore& b) {
    return a.Score > b.Score ? 1 : -1;
}
