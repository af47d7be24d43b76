/*
 * Narrows an interval, Low and Range, by each bit written, and sends its top bytes out through
 * ShiftLow once Range falls below TOP. Odds are the share of a 0 in 2048. Finish must come last,
 * as it flushes what is held back.
 */
#include "shell/recording/TRangeEncoder.h"

namespace {
constexpr uint32_t TOP = 1u << 24;
constexpr int ODDS_BITS = 11;
constexpr int ADAPT_SHIFT = 5;
} // namespace

bool TRangeEncoder::Bit(TBitOdds& odds, bool bit) {
    const uint32_t bound = (Range >> ODDS_BITS) * odds;
    if (!bit) {
        Range = bound;
        odds = TBitOdds(odds + (((1u << ODDS_BITS) - odds) >> ADAPT_SHIFT));
    } else {
        Low += bound;
        Range -= bound;
        // Odds of 1024 become 992 here, or 1056 after a 0; the shift stops them at 31 and 2017, so
        // neither part becomes empty.
        odds = TBitOdds(odds - (odds >> ADAPT_SHIFT));
    }
    while (Range < TOP) {
        Range <<= 8;
        ShiftLow();
    }
    return bit;
}

uint32_t TRangeEncoder::Direct(uint32_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
        Range >>= 1;
        if ((value >> bit) & 1u) Low += Range;
        while (Range < TOP) {
            Range <<= 8;
            ShiftLow();
        }
    }
    return count >= 32 ? value : value & ((1u << count) - 1u);
}

void TRangeEncoder::ShiftLow() {
    // A carry may still reach the bytes held back while they are all 0xFF.
    if (uint32_t(Low) < 0xFF000000u || (Low >> 32) != 0) {
        const uint8_t carry = uint8_t(Low >> 32);
        uint8_t held = Cache;
        do {
            // Held bytes 0x12 0xFF go out as 0x13 0x00 when a carry arrives.
            Bytes.push_back(uint8_t(held + carry));
            held = 0xFF;
        } while (--CacheSize != 0);
        Cache = uint8_t(Low >> 24);
    }
    ++CacheSize;
    Low = (Low & 0x00FFFFFFu) << 8;
}

std::vector<uint8_t> TRangeEncoder::Finish() {
    // Five shifts push out the held bytes and then the four still in Low.
    for (int i = 0; i < 5; ++i) ShiftLow();
    std::vector<uint8_t> written;
    written.swap(Bytes);
    // The first byte is always the zero the coder starts with: left out.
    if (!written.empty()) written.erase(written.begin());
    return written;
}
