#pragma once
// What the replay worker (glitzerpost-replay) answers for one recording, one line each:
// "ok SCORE UID1 UID2" when the replay reached the end of a scored game, or "refused REASON".
#include <cstdint>
#include <string>
#include <string_view>

struct TReplayAnswer {
    bool Ok = false;
    // The score the replay reached, and the game's start and end on its clock.
    int32_t Score = 0;
    int32_t UID1 = 0;
    int32_t UID2 = 0;
    // Why not, in a few lower-case words.
    std::string Refusal;

    static TReplayAnswer Refused(std::string why) {
        TReplayAnswer answer;
        answer.Refusal = std::move(why);
        return answer;
    }
};

// Reads one answer line, without its line end; false for a line that is neither form (a
// worker that answers so is not to be trusted with the next recording).
bool ReadReplayAnswer(std::string_view line, TReplayAnswer& answer);
