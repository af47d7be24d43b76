#pragma once
// Reads what TRangeEncoder wrote, with the same odds in the same order. Any bytes decode to
// some bits: past the end it reads zeros and counts them, so garbage costs no more than the
// caller's bounds allow and never reads outside the bytes.
#include <cstddef>
#include <cstdint>

#include "shell/recording/TRangeEncoder.h"

class TRangeDecoder {
  public:
    TRangeDecoder(const uint8_t* bytes, size_t size);

    // The next bit, read with its odds, which move as the encoder's did; the argument is
    // ignored (it lets one function both write and read a recording).
    bool Bit(TBitOdds& odds, bool ignored = false);
    uint32_t Direct(uint32_t ignored, int count);
    // Bytes asked for beyond the end: a stream the encoder wrote needs none at all.
    size_t Overrun() const { return Beyond; }

  private:
    uint8_t NextByte();

    const uint8_t* Bytes;
    size_t Size;
    size_t At = 0;
    size_t Beyond = 0;
    uint32_t Range = 0xFFFFFFFFu;
    uint32_t Code = 0;
};
