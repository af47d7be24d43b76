#include "highscores/THighscore.h"

#include <initializer_list>

#include "platform/Utf8.h"

namespace {

// Byte i is shifted left by (i * STEP) mod MODULUS bits. The largest shift is MODULUS - 1 = 24,
// which puts a byte's eight bits at 24..31: no byte ever reaches past bit 31, so every bit of
// every byte counts. A step that shares no factor with the modulus walks through all 25
// shifts before it repeats, so neighbouring bytes land on different bits.
constexpr uint32_t CHECKSUM_STEP = 7;
constexpr uint32_t CHECKSUM_MODULUS = 25;

} // namespace

std::shared_ptr<THighscore> THighscore::Create(int32_t score, const std::string& name,
                                               int32_t timestamp, int32_t uid1, int32_t uid2,
                                               int32_t checksum) {
    auto entry = std::make_shared<THighscore>();
    entry->Score = score;
    entry->Name = name;
    entry->Timestamp = timestamp;
    entry->UID1 = uid1;
    entry->UID2 = uid2;
    entry->Checksum = checksum;
    return entry;
}

int32_t THighscore::CreateChecksum() const {
    // Byte i goes in shifted by (i * STEP) mod MODULUS, the shift kept as the bytes pass:
    // reading a long file computes this for every record, so it builds no sequence of bytes.
    auto sum = static_cast<uint32_t>(Score);
    uint32_t shift = 0;
    auto add = [&](uint8_t byte) {
        sum ^= uint32_t(byte) << shift;
        shift = (shift + CHECKSUM_STEP) % CHECKSUM_MODULUS;
    };
    // A character counts with its low eight bits only, as the file keeps it: a name read back
    // from the file still matches.
    for (char32_t character : DecodeUtf8(Name)) add(uint8_t(character & 0xFF));
    for (const int32_t value : {Timestamp, UID1, UID2}) {
        const auto bits = static_cast<uint32_t>(value);
        for (int byte = 0; byte < 32; byte += 8) add(uint8_t(bits >> byte));
    }
    return static_cast<int32_t>(sum);
}

int THighscore::Check() const {
    return Checksum == CreateChecksum() ? 1 : 0;
}
