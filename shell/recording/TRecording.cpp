/*
 * Turns a recording into bytes and back through one set of templates: the encoder returns what it
 * was given, the decoder what it reads, and the result is stored back into the recording either
 * way. Writing and reading therefore take the same steps in the same order, and the odds in TOdds
 * and the two previous deltas evolve alike on both sides. Any step added, dropped or moved changes
 * the byte layout. A header of format and build stands uncoded in front, so Decode can refuse a
 * recording before it decodes the rest.
 */
#include "shell/recording/TRecording.h"

#include <memory>

#include "platform/Clock.h"
#include "shell/recording/TRangeDecoder.h"
#include "shell/recording/TRangeEncoder.h"

#ifndef GLITZER_RULES
#define GLITZER_RULES 0u
#endif

namespace {

constexpr size_t HEADER_BYTES = 5; // the format version and the build's rules
constexpr int DELTA_BITS = 6;      // deltas 0 to 62 are one symbol; 63 escapes to a number
// 63, the highest 6-bit symbol; a real delta of 63 is therefore escaped too.
constexpr uint32_t DELTA_ESCAPE = (1u << DELTA_BITS) - 1;
constexpr int DELTA_CONTEXTS = 256; // the two deltas before, 4 bits each
constexpr int POSITION_BITS = 10;   // 0 to 1023, the picture and more
constexpr int NUMBER_LENGTHS = 64;

// Odds of an unsigned number: its length in unary, adaptive; the bits below its top even.
struct TNumberOdds {
    std::array<TBitOdds, NUMBER_LENGTHS> Length;
    TNumberOdds() { Length.fill(EVEN_ODDS); }
};

template <size_t BITS> struct TTreeOdds {
    // CodeTree walks nodes 1 to 2^BITS - 1; entry 0 stays idle.
    std::array<TBitOdds, (size_t(1) << BITS)> Node;
    TTreeOdds() { Node.fill(EVEN_ODDS); }
};

// Everything the coder learns while it goes: the same for writing and reading.
struct TOdds {
    std::array<TTreeOdds<DELTA_BITS>, DELTA_CONTEXTS> Delta;
    TNumberOdds LongDelta;
    std::array<TBitOdds, 2> Press{EVEN_ODDS, EVEN_ODDS}; // after a frame without, with one
    TBitOdds Touch = EVEN_ODDS;
    TBitOdds XInPicture = EVEN_ODDS;
    TBitOdds YInPicture = EVEN_ODDS;
    TTreeOdds<POSITION_BITS> X;
    TTreeOdds<POSITION_BITS> Y;
    TNumberOdds Outside;
    TNumberOdds Margin;
    TBitOdds Escape = EVEN_ODDS;
    TNumberOdds Header;
};

// Adding 1 gives even zero a top bit, whose position is sent in unary. Value 9 becomes 10 (binary
// 1010), length 3: the bits 1, 1, 1, 0 and then 010 go out, and the loop below rebuilds 10 and
// returns 9.
template <class TCoder> uint64_t CodeNumber(TCoder& coder, TNumberOdds& odds, uint64_t value) {
    const uint64_t shifted = value + 1;
    int length = 0;
    while (length < NUMBER_LENGTHS && (shifted >> length) > 1) ++length;
    int coded = 0;
    // The returned bit steers the loop, since the length worked out above means nothing when
    // reading. The cap keeps the index inside Length and ends the longest run without a closing 0.
    while (coded < NUMBER_LENGTHS - 1 && coder.Bit(odds.Length[size_t(coded)], coded < length)) {
        ++coded;
    }
    uint64_t number = 1;
    for (int bit = coded - 1; bit >= 0; --bit) {
        number = (number << 1) | coder.Direct(uint32_t((shifted >> bit) & 1u), 1);
    }
    return number - 1;
}

template <class TCoder> int64_t CodeSigned(TCoder& coder, TNumberOdds& odds, int64_t value) {
    // Interleaves the signs so that small magnitudes stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
    // Adding 1 before negating keeps the lowest int64 from overflowing.
    const uint64_t zigzag = value < 0 ? (uint64_t(-(value + 1)) << 1) | 1u : uint64_t(value) << 1;
    const uint64_t coded = CodeNumber(coder, odds, zigzag);
    return (coded & 1u) ? -int64_t(coded >> 1) - 1 : int64_t(coded >> 1);
}

// Each bit has odds that depend on the bits above it, because the node number is a leading 1
// followed by those bits. With 6 bits, value 10 visits 1, 2, 4, 9, 18, 37 and ends at 74; minus 64
// that is 10 again. The value must fit in BITS bits.
template <class TCoder, size_t BITS>
uint32_t CodeTree(TCoder& coder, TTreeOdds<BITS>& odds, uint32_t value) {
    size_t node = 1;
    for (int bit = int(BITS) - 1; bit >= 0; --bit) {
        node = (node << 1) | size_t(coder.Bit(odds.Node[node], (value >> bit) & 1u));
    }
    return uint32_t(node - (size_t(1) << BITS));
}

// An int32 that wraps: its 32 bits as an unsigned number.
int32_t AsClock(uint64_t bits) {
    return int32_t(uint32_t(bits));
}

// One bit tells whether the value lies in 0 to 1023 and goes through the tree; -1 or 1024 takes
// the signed number instead. X and Y share the odds for such outside values.
template <class TCoder>
int32_t CodePosition(TCoder& coder, TBitOdds& inPicture, TTreeOdds<POSITION_BITS>& tree,
                     TNumberOdds& outside, int32_t value) {
    if (coder.Bit(inPicture, value >= 0 && value < (1 << POSITION_BITS))) {
        return int32_t(CodeTree(coder, tree, uint32_t(value)));
    }
    return int32_t(CodeSigned(coder, outside, value));
}

template <class TCoder>
void CodeFrame(TCoder& coder, TOdds& odds, TRecordedFrame& frame, uint32_t& before,
               uint32_t& twoBefore, bool& pressedBefore) {
    // Only the low 4 bits of each delta count, so 10 and 26 share a context; two deltas of 10 give
    // 170.
    const size_t context = ((before & 15u) << 4) | (twoBefore & 15u);
    // A negative delta is escaped as well, as is anything from 63 up.
    const bool plain = frame.Delta >= 0 && uint32_t(frame.Delta) < DELTA_ESCAPE;
    uint32_t symbol =
        CodeTree(coder, odds.Delta[context], plain ? uint32_t(frame.Delta) : DELTA_ESCAPE);
    if (symbol == DELTA_ESCAPE) {
        frame.Delta = int32_t(CodeSigned(coder, odds.LongDelta, frame.Delta));
    } else {
        frame.Delta = int32_t(symbol);
    }
    // Runs after frame.Delta holds the coded value, so the reader builds the same context for the
    // next frame. The older delta has to be saved before it is overwritten.
    twoBefore = before;
    before = uint32_t(frame.Delta);

    frame.Press = coder.Bit(odds.Press[pressedBefore ? 1 : 0], frame.Press);
    pressedBefore = frame.Press;
    if (frame.Press) {
        frame.Touch = coder.Bit(odds.Touch, frame.Touch);
        frame.X = CodePosition(coder, odds.XInPicture, odds.X, odds.Outside, frame.X);
        frame.Y = CodePosition(coder, odds.YInPicture, odds.Y, odds.Outside, frame.Y);
        // The margin is coded for a finger only; a mouse press comes out with 0.
        frame.Margin = frame.Touch ? int32_t(CodeSigned(coder, odds.Margin, frame.Margin)) : 0;
    } else {
        // Nothing is coded for these without a press, so whatever they held does not survive a
        // round trip.
        frame.Touch = false;
        frame.X = frame.Y = frame.Margin = 0;
    }
    frame.Escape = coder.Bit(odds.Escape, frame.Escape);
}

// Writes or reads everything after the header; false with the reason when the frame count
// is out of bounds (nothing more is read then).
template <class TCoder> bool CodeBody(TCoder& coder, TRecording& recording, std::string& reason) {
    // The odds take about 37 KB, nearly all of it the delta trees, and live on the heap; they
    // start afresh for each recording.
    auto odds = std::make_unique<TOdds>();
    recording.End = coder.Direct(recording.End, 2);
    recording.Practice = coder.Direct(recording.Practice ? 1u : 0u, 1) != 0;
    for (uint32_t& word : recording.Random) word = coder.Direct(word, 32);
    recording.StartMillis = int32_t(coder.Direct(uint32_t(recording.StartMillis), 32));
    for (int32_t& due : recording.SmokeDue) {
        due = AsClock(uint64_t(CodeSigned(coder, odds->Header, due)));
    }
    // When reading, Frames is still empty here and the count comes from the stream. It is checked
    // before the resize, so a huge count allocates nothing; when writing, the resize changes
    // nothing.
    const uint64_t count = CodeNumber(coder, odds->Header, recording.Frames.size());
    if (count > TRecording::MAX_FRAMES) {
        reason = "too many frames";
        return false;
    }
    recording.Frames.resize(size_t(count));
    // The first frame has no predecessors, so both sides assume the default delta of 10.
    uint32_t before = 10, twoBefore = 10;
    bool pressedBefore = false;
    for (TRecordedFrame& frame : recording.Frames) {
        CodeFrame(coder, *odds, frame, before, twoBefore, pressedBefore);
    }
    return true;
}

} // namespace

uint32_t TRecording::BuildRules() {
    return GLITZER_RULES;
}

int32_t TRecording::EndMillis() const {
    int32_t clock = StartMillis;
    for (const TRecordedFrame& frame : Frames) clock = ClockAdd(clock, frame.Delta);
    return clock;
}

std::vector<uint8_t> TRecording::Encode() const {
    TRangeEncoder encoder;
    // CodeBody assigns to every field it codes, so it works on a copy and this recording stays as
    // it is.
    TRecording copy = *this;
    std::string unused;
    CodeBody(encoder, copy, unused);
    // The build goes lowest byte first, the order in which Decode puts it together.
    std::vector<uint8_t> bytes = {FORMAT, uint8_t(Build), uint8_t(Build >> 8), uint8_t(Build >> 16),
                                  uint8_t(Build >> 24)};
    const std::vector<uint8_t> body = encoder.Finish();
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::optional<TRecording> TRecording::Decode(const std::vector<uint8_t>& bytes,
                                             std::string& reason) {
    if (bytes.size() < HEADER_BYTES || bytes[0] != FORMAT) {
        reason = "bad format";
        return std::nullopt;
    }
    TRecording recording;
    recording.Build = uint32_t(bytes[1]) | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]) << 16 |
                      uint32_t(bytes[4]) << 24;
    // Checked before the body is decoded, so another build's recording is reported as such and not
    // as a bad format.
    if (recording.Build != BuildRules()) {
        reason = "other build";
        return std::nullopt;
    }
    TRangeDecoder decoder(bytes.data() + HEADER_BYTES, bytes.size() - HEADER_BYTES);
    if (!CodeBody(decoder, recording, reason)) return std::nullopt;
    // The encoder's last bytes carry everything read: a stream that needs more is cut short.
    if (decoder.Overrun() > 0) {
        reason = "bad format";
        return std::nullopt;
    }
    return recording;
}
