/*
 * Chooses an answer by path first, then by method: the game's path hands a POST to the exchange,
 * other paths go to AnswerGet, which answers 404.
 */
#include "server/WebRoutes.h"

const std::string GAME_PATH = "/xmq/highscore.php";

namespace {

TWebAnswer Refusal(int status, std::string note) {
    TWebAnswer answer;
    answer.Status = status;
    answer.Note = std::move(note);
    return answer;
}

} // namespace

TWebAnswer AnswerGet(const std::string& path, TScoreStore& store) {
    (void)store;
    return Refusal(404, "no page at " + path);
}

TWebAnswer Route(const TWebRequest& request, TScoreExchange& exchange, TScoreStore& store,
                 int64_t nowSeconds, int64_t nowMillis) {
    if (request.Path == GAME_PATH) {
        // THttpSession takes this POST itself before calling Route, to keep the storing off its io
        // thread.
        if (request.Method == "POST") return exchange.Answer(request, nowSeconds, nowMillis);
        TWebAnswer answer = Refusal(405, "the game's path takes only POST");
        answer.Allow = "POST";
        return answer;
    }
    if (request.Method == "GET") return AnswerGet(request.Path, store);
    // The path is tried whatever the method, so a HEAD for an unknown page gets 404, not 405.
    TWebAnswer answer = AnswerGet(request.Path, store);
    if (answer.Status == 404) return answer;
    answer = Refusal(405, "pages take only GET");
    answer.Allow = "GET";
    return answer;
}
