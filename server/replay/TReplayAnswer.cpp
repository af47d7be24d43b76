/*
 * Turns one line from the replay worker into a TReplayAnswer: the prefix decides the form, and
 * TakeNumber then consumes the numbers from the front.
 */
#include "server/replay/TReplayAnswer.h"

#include <charconv>

namespace {

// One decimal 32-bit number and the space after it, taken from the front of `text`.
bool TakeNumber(std::string_view& text, int32_t& value, bool last) {
    const size_t end = last ? text.size() : text.find(' ');
    if (end == std::string_view::npos || end == 0) return false;
    // Comparing `stop` with the end refuses trailing characters, as in "12x"; a number beyond 32
    // bits comes back as an error.
    const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
    if (error != std::errc() || stop != text.data() + end) return false;
    text.remove_prefix(last ? end : end + 1);
    return true;
}

} // namespace

bool ReadReplayAnswer(std::string_view line, TReplayAnswer& answer) {
    answer = TReplayAnswer();
    constexpr std::string_view OK = "ok ";
    constexpr std::string_view REFUSED = "refused ";
    if (line.substr(0, OK.size()) == OK) {
        line.remove_prefix(OK.size());
        // The last number takes the whole rest, so "ok 1 2 3 4" fails at "3 4". Score may be set
        // by then: go by the result.
        answer.Ok = TakeNumber(line, answer.Score, false) && TakeNumber(line, answer.UID1, false) &&
                    TakeNumber(line, answer.UID2, true);
        return answer.Ok;
    }
    if (line.substr(0, REFUSED.size()) != REFUSED || line.size() == REFUSED.size()) return false;
    line.remove_prefix(REFUSED.size());
    for (const char c : line) {
        if (!(c >= 'a' && c <= 'z') && c != ' ' && c != '-' && !(c >= '0' && c <= '9'))
            return false;
    }
    answer.Refusal = std::string(line);
    return true;
}
