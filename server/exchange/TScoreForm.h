#pragma once
// The body of the game's POST, read into entries: "game=xmq" and six pairs per entry i
// (score_i, name_i, checku_i, checkv_i, checkx_i, checky_i). A pure function of the bytes, so
// it can be fuzzed. Only the form is judged here; whether an entry may be stored is
// TEntryRules' question.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The most entries one request may carry: the game keeps ten.
constexpr size_t FORM_MAX_ENTRIES = 10;
// The longest recording the game's recordings request may carry, in its base64url text: a
// game of a few minutes takes well under 4 KB, an hour's game some tens of KB.
constexpr size_t FORM_MAX_RECORDING_TEXT = 64 * 1024;

// Which request the body is: the game's list, or its recordings (the six pairs of an entry
// and rec_i, its recording).
enum class TFormKind { LIST, RECORDINGS };

// One entry as the game sent it.
struct TFormEntry {
    int32_t Score = 0;
    std::string Name; // one byte per character (the codes 0 to 255), percent escapes decoded
    int32_t Timestamp = 0;
    int32_t UID1 = 0;
    int32_t UID2 = 0;
    int32_t Checksum = 0;
    std::string Recording; // the recordings request's rec_i as sent: base64url, no padding
};

class TScoreForm {
  public:
    // 200 with the entries in index order; 400 for a malformed form, 413 for more than
    // FORM_MAX_ENTRIES entries, with no entries and Reason saying why in a few words.
    // For RECORDINGS every entry has a seventh pair, rec_i, of at most
    // FORM_MAX_RECORDING_TEXT characters (413 past it).
    static TScoreForm Read(std::string_view body, TFormKind kind = TFormKind::LIST);

    bool Ok() const { return Status == 200; }

    int Status = 200;
    std::string Reason;
    std::vector<TFormEntry> Entries;
};
