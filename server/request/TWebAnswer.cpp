/*
 * Sets only status and note; the other fields keep their defaults.
 */
#include "server/request/TWebAnswer.h"

#include <utility>

TWebAnswer Refusal(int status, std::string note) {
    TWebAnswer answer;
    answer.Status = status;
    answer.Note = std::move(note);
    return answer;
}
