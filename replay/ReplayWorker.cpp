#include "replay/ReplayWorker.h"

#include <optional>
#include <vector>

#include "replay/Base64.h"
#include "replay/TGameReplay.h"

std::string AnswerReplayRequest(const std::string& line) {
    if (line.size() > MAX_REQUEST_BYTES) return "refused too long";
    std::optional<std::vector<uint8_t>> bytes = DecodeBase64(line);
    if (!bytes) return "refused bad format";
    const TReplayResult result = TGameReplay::Play(*bytes);
    if (!result.Ok) return "refused " + result.Reason;
    if (result.End != TRecording::END_ORDERS) return "refused not a scored game";
    return "ok " + std::to_string(result.Score) + " " + std::to_string(result.StartMillis) + " " +
           std::to_string(result.EndMillis);
}
