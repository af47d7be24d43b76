#pragma once
// Writes bits with adaptive probabilities into as few bytes as they deserve (a binary range
// coder): a bit that is nearly always the same costs a small fraction of a bit. A recording
// is mostly frames that look like the one before, so this is what keeps it small.
#include <cstdint>
#include <vector>

// An adaptive probability that the next bit is 0, in 1/2048ths; starts at a half.
using TBitOdds = uint16_t;
constexpr TBitOdds EVEN_ODDS = 1024;

class TRangeEncoder {
  public:
    // Writes bit with its odds, then moves the odds towards it; returns the bit.
    bool Bit(TBitOdds& odds, bool bit);
    // The low count bits of value, highest first, each at even odds (count up to 32).
    uint32_t Direct(uint32_t value, int count);
    // Ends the stream: the bytes written.
    std::vector<uint8_t> Finish();

  private:
    void ShiftLow();

    uint64_t Low = 0;
    uint32_t Range = 0xFFFFFFFFu;
    uint8_t Cache = 0;
    uint64_t CacheSize = 1;
    std::vector<uint8_t> Bytes;
};
