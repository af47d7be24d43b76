/*
 * Puts a request through length, base64, replay and ending in turn; the first check to fail words
 * the refusal.
 */
#include "replay/ReplayWorker.h"

#include <cstdint>
#include <vector>

#include "highscores/Base64.h"
#include "replay/TGameReplay.h"

std::string AnswerReplayRequest(const std::string& line) {
    if (line.size() > MAX_REQUEST_BYTES) return "refused too long";
    std::string bytes;
    if (!Base64Decode(line, TBase64::STANDARD, bytes)) return "refused bad format";
    const TReplayResult result =
        TGameReplay::Play(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!result.Ok) return "refused " + result.Reason;
    // A replay that ran Ok is still refused unless it ended with END_ORDERS.
    if (result.End != TRecording::END_ORDERS) return "refused not a scored game";
    return "ok " + std::to_string(result.Score) + " " + std::to_string(result.StartMillis) + " " +
           std::to_string(result.EndMillis);
}
