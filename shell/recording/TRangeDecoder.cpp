/*
 * Follows the encoder's interval from the bytes: Range is its width and Code the stream's position
 * within it. Bit and Direct compare Code with a split, keep the part it lies in and pull in bytes
 * once Range falls below TOP. Calls must mirror the encoder's in order and bit count.
 */
#include "shell/recording/TRangeDecoder.h"

namespace {
constexpr uint32_t TOP = 1u << 24;
constexpr int ODDS_BITS = 11;
constexpr int ADAPT_SHIFT = 5;
} // namespace

TRangeDecoder::TRangeDecoder(const uint8_t* bytes, size_t size) : Bytes(bytes), Size(size) {
    // Four bytes fill Code; the encoder has already dropped its leading zero.
    for (int i = 0; i < 4; ++i) Code = (Code << 8) | NextByte();
}

uint8_t TRangeDecoder::NextByte() {
    if (At < Size) return Bytes[At++];
    ++Beyond;
    return 0;
}

bool TRangeDecoder::Bit(TBitOdds& odds, bool /*ignored*/) {
    const uint32_t bound = (Range >> ODDS_BITS) * odds;
    bool bit = false;
    if (Code < bound) {
        Range = bound;
        odds = TBitOdds(odds + (((1u << ODDS_BITS) - odds) >> ADAPT_SHIFT));
    } else {
        Code -= bound;
        Range -= bound;
        odds = TBitOdds(odds - (odds >> ADAPT_SHIFT));
        bit = true;
    }
    while (Range < TOP) {
        Range <<= 8;
        Code = (Code << 8) | NextByte();
    }
    return bit;
}

uint32_t TRangeDecoder::Direct(uint32_t /*ignored*/, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // No odds here: Range is halved for each bit, highest bit first.
        Range >>= 1;
        uint32_t bit = 0;
        if (Code >= Range) {
            Code -= Range;
            bit = 1;
        }
        value = (value << 1) | bit;
        while (Range < TOP) {
            Range <<= 8;
            Code = (Code << 8) | NextByte();
        }
    }
    return value;
}
