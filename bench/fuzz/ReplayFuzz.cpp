// libFuzzer target: the replay of a recording, as glitzerpost-replay runs it on a request's
// bytes. Any input must end in an answer, never a crash, a hang or a sanitizer's report. The
// first byte chooses how the rest is taken: as the whole recording, or behind this build's
// header, so the fuzzer reaches the decoder and the replay, not only the header's check. An
// answer must hold its promises: a refusal gives a reason; a game replayed to its end was
// recorded again by the replay frame for frame, and encodes to a recording that replays the
// same. Run where the game's pictures are (run_replay_fuzz.sh links them in).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/TImage.h"
#include "replay/TGameReplay.h"
#include "shell/recording/TGameRecorder.h"

namespace {
void Require(bool condition) {
    if (!condition) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes;
    if (data[0] & 1u) {
        const uint32_t rules = TRecording::BuildRules();
        bytes = {TRecording::FORMAT, uint8_t(rules), uint8_t(rules >> 8), uint8_t(rules >> 16),
                 uint8_t(rules >> 24)};
    }
    bytes.insert(bytes.end(), data + 1, data + size);
    const TReplayResult result = TGameReplay::Play(bytes);
    if (!result.Ok) {
        Require(!result.Reason.empty());
        return 0;
    }
    const TRecording again = TGameRecorder::LastEnded();
    std::string reason;
    const std::optional<TRecording> decoded = TRecording::Decode(bytes, reason);
    Require(decoded && decoded->Frames == again.Frames);
    const TReplayResult twice = TGameReplay::Play(again.Encode());
    Require(twice.Ok && twice.Score == result.Score && twice.EndMillis == result.EndMillis);
    return 0;
}
