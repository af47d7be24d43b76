/*
 * Answers the operator's paths and tells, for counting, which part of the server a path belongs
 * to. AnswerAdmin checks the path before the method, so an unknown path gets 404 whatever the
 * method, and then takes its text from the callbacks in TAdminSite, either of which may be unset.
 * RouteOf only classifies and answers nothing.
 */
#include "server/routes/AdminRoutes.h"

#include "server/metrics/TMetricsText.h"
#include "server/page/WebAssets.h"
#include "server/routes/WebRoutes.h"
#include "server/webgame/GameFileAnswer.h"

namespace {

const std::string METRICS_PATH = "/metrics";
const std::string HEALTH_PATH = "/healthz";
const std::string READY_PATH = "/readyz";

TWebAnswer Text(int status, std::string body) {
    TWebAnswer answer;
    answer.Status = status;
    answer.ContentType = "text/plain; charset=utf-8";
    // Always asked anew: a cached "ready" would hide the moment it is not.
    answer.CacheControl = "no-store";
    answer.Body = std::move(body);
    return answer;
}

} // namespace

bool IsAdminPath(const std::string& path) {
    return path == METRICS_PATH || path == HEALTH_PATH || path == READY_PATH;
}

TWebAnswer AnswerAdmin(const TWebRequest& request, const TAdminSite& admin) {
    if (!IsAdminPath(request.Path)) return Refusal(404, "no admin page at " + request.Path);
    if (request.Method != "GET" && request.Method != "HEAD") {
        TWebAnswer answer = Refusal(405, "admin pages take only GET and HEAD");
        answer.Allow = "GET, HEAD";
        return answer;
    }
    if (request.Path == HEALTH_PATH) return Text(200, "ok\n");
    if (request.Path == READY_PATH) {
        // Asked once and kept, so that the body and the log note give the same reason. Without a
        // callback the server counts as ready.
        const std::string why = admin.NotReady ? admin.NotReady() : "";
        if (why.empty()) return Text(200, "ready\n");
        TWebAnswer answer = Text(503, "not ready: " + why + "\n");
        answer.Note = "not ready: " + why;
        return answer;
    }
    TWebAnswer answer = Text(200, admin.Metrics ? admin.Metrics() : "");
    // Replaces the plain type that Text set; its no-store stays.
    answer.ContentType = TMetricsText::CONTENT_TYPE;
    return answer;
}

TRoute RouteOf(const std::string& path) {
    // The first match wins, so the order of these tests decides a path that fits several.
    if (path == GAME_PATH) return TRoute::Game;
    if (path == "/") return TRoute::Page;
    if (path == "-") return TRoute::None;
    if (IsGamePath(path)) return TRoute::WebGame;
    if (FindWebAsset(path)) return TRoute::Asset;
    if (IsAdminPath(path)) return TRoute::Admin;
    return TRoute::Other;
}
