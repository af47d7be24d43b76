/*
 * Draws every number from one global four-word state, so the same seed or restored state followed
 * by the same calls gives the same results. Rand and Rnd both take their bits from NextRandom; an
 * additional call anywhere shifts all later draws, which matters to a replay.
 */
#include "platform/Random.h"

#include <cmath>

namespace {

// xoshiro128** seeded through splitmix32: small, fast and well distributed.
uint32_t RandomState[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x6A09E667u};

// bits must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
uint32_t RotateLeft(uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

uint32_t NextRandom() {
    const uint32_t result = RotateLeft(RandomState[1] * 5u, 7) * 9u;
    // Taken before the steps below change word 1; their order is part of the generator.
    const uint32_t shifted = RandomState[1] << 9;
    RandomState[2] ^= RandomState[0];
    RandomState[3] ^= RandomState[1];
    RandomState[1] ^= RandomState[2];
    RandomState[0] ^= RandomState[3];
    RandomState[2] ^= shifted;
    RandomState[3] = RotateLeft(RandomState[3], 11);
    return result;
}

} // namespace

void SeedRnd(int32_t seed) {
    uint32_t mix = static_cast<uint32_t>(seed);
    for (uint32_t& word : RandomState) {
        // The odd step gives four different mix values and the scrambling is one-to-one, so at
        // most one word becomes zero.
        mix += 0x9E3779B9u;
        uint32_t z = mix;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        word = z ^ (z >> 16);
    }
}

TRandomState SaveRandom() {
    return {RandomState[0], RandomState[1], RandomState[2], RandomState[3]};
}

void RestoreRandom(const TRandomState& state) {
    for (size_t i = 0; i < state.size(); ++i) RandomState[i] = state[i];
    // xoshiro's one state it never leaves: all zero words would draw zeros for ever.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) RandomState[0] = 1;
}

int32_t Rand(int32_t low, int32_t high) {
    if (low > high) {
        const int32_t swap = low;
        low = high;
        high = swap;
    }
    // 64 bits, since the full int32 range spans 2^32. For 1 to 6 the span is 6 and the limit
    // 4294967292, so the top four draws are repeated.
    const uint64_t span = uint64_t(int64_t(high) - int64_t(low)) + 1u;
    // Rejection keeps every value equally likely for any span.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t draw = NextRandom();
    while (draw >= limit) draw = NextRandom();
    return int32_t(int64_t(low) + int64_t(draw % span));
}

double Rnd(double low, double high) {
    // 53 random bits give a uniform double in [0, 1).
    const uint64_t bits = (uint64_t(NextRandom()) << 21) ^ (NextRandom() >> 11);
    const double unit = double(bits & ((uint64_t(1) << 53) - 1)) / double(uint64_t(1) << 53);
    const double value = low + unit * (high - low);
    // Rounding can lift the value to high itself; the next double towards low keeps high excluded.
    return value < high ? value : std::nextafter(high, low);
}
