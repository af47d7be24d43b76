#pragma once
// The line protocol of glitzerpost-replay: a recording in base64 in, one line out, either
// `ok SCORE UID1 UID2` (the score the replay reached and the game's start and end clock, as
// the entry carries them) or `refused REASON`.
#include <cstddef>
#include <string>

// The longest request line read whole: a recording of the most frames fits in it.
constexpr size_t MAX_REQUEST_BYTES = 8 * 1024 * 1024;

// The answer to one request line (without its newline), without the answer's newline.
std::string AnswerReplayRequest(const std::string& line);
