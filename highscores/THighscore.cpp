#include "highscores/THighscore.h"

#include <vector>

#include "platform/Utf8.h"

namespace {

// Byte i is shifted left by (i * STEP) mod MODULUS bits. The largest shift is MODULUS - 1 = 24,
// which puts a byte's eight bits at 24..31: no byte ever reaches past bit 31, so every bit of
// every byte counts. A step that shares no factor with the modulus walks through all 25
// shifts before it repeats, so neighbouring bytes land on different bits.
constexpr uint32_t CHECKSUM_STEP = 7;
constexpr uint32_t CHECKSUM_MODULUS = 25;

void AppendLittleEndian(std::vector<uint8_t>& bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(uint8_t(bits >> shift));
}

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
    // A character counts with its low eight bits only, as the file keeps it: a name read back
    // from the file still matches.
    std::vector<uint8_t> bytes;
    for (char32_t character : DecodeUtf8(Name)) bytes.push_back(uint8_t(character & 0xFF));
    AppendLittleEndian(bytes, Timestamp);
    AppendLittleEndian(bytes, UID1);
    AppendLittleEndian(bytes, UID2);

    auto sum = static_cast<uint32_t>(Score);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto shift = static_cast<uint32_t>((i * CHECKSUM_STEP) % CHECKSUM_MODULUS);
        sum ^= uint32_t(bytes[i]) << shift;
    }
    return static_cast<int32_t>(sum);
}

int THighscore::Check() const {
    return Checksum == CreateChecksum() ? 1 : 0;
}
