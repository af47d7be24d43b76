#include "server/routes/WebRoutes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "server/exchange/TGameReply.h"
#include "server/exchange/TRecordingExchange.h"
#include "server/page/TSeason.h"
#include "server/page/TablePage.h"
#include "server/page/WebAssets.h"
#include "server/webgame/GameFileAnswer.h"
#include "server/webgame/Gzip.h"
#include "server/webgame/HeaderTokens.h"

const std::string GAME_PATH = "/xmq/highscore.php";

namespace {

// What --fixed-reply answers on the game's path: a table of ten rows of the usual length,
// made once; the store is never asked.
const TWebAnswer& FixedGameAnswer() {
    static const TWebAnswer answer = [] {
        std::vector<TStoredEntry> rows(GAME_REPLY_ROWS);
        for (size_t at = 0; at < rows.size(); ++at) {
            rows[at].Name = "Rentier " + std::to_string(at + 1);
            rows[at].Score = 10000 - int(at) * 100;
        }
        TWebAnswer fixed;
        fixed.Body = TGameReply::Body(rows, GAME_REPLY_MAX_BYTES);
        return fixed;
    }();
    return answer;
}

TWebAnswer AnswerPage(const TWebRequest& request, const TSite& site, int64_t nowSeconds) {
    if (IsGamePath(request.Path)) return AnswerGameFile(request, site.Game);
    const bool linkGame = site.Game != nullptr;
    if (request.Method == "GET" || request.Method == "HEAD")
        return AnswerGet(request, site.Page, linkGame, nowSeconds);
    // Only whether there is a page here: OPTIONS or TRACE must not cost a rendering.
    if (request.Path != "/" && !FindWebAsset(request.Path))
        return Refusal(404, "no page at " + request.Path);
    TWebAnswer answer = Refusal(405, "pages take only GET and HEAD");
    answer.Allow = "GET, HEAD";
    return answer;
}

// A compiled-in file gzipped, made at its first request and kept ("" when gzip does not
// shrink it: the font is compressed already in part, the favicon's pictures wholly).
const std::string& GzippedAsset(const TWebAsset& asset) {
    static std::mutex lock;
    static std::map<const TWebAsset*, std::string> kept;
    const std::lock_guard<std::mutex> hold(lock);
    const auto [at, fresh] = kept.try_emplace(&asset);
    if (fresh) {
        at->second = Gzip(asset.Bytes);
        if (at->second.size() >= asset.Bytes.size()) at->second.clear();
    }
    return at->second;
}

// Bytes that live as long as the program, sent without a copy.
std::shared_ptr<const std::string> Lasting(const std::string& bytes) {
    return std::shared_ptr<const std::string>(std::shared_ptr<const std::string>(), &bytes);
}

} // namespace

TWebAnswer AnswerGet(const TWebRequest& request, const TPageSource& page, bool linkGame,
                     int64_t nowSeconds) {
    const std::string& path = request.Path;
    // As the game's files are: gzipped for a client that takes it, saying that it depends.
    const bool gzip = AcceptsGzip(request.AcceptEncoding);
    if (path == "/") {
        const TTableKeeper::TPageTables tables = page.Tables.PageTables();
        const bool outOfDate = page.Trouble && !page.Trouble().empty();
        TWebAnswer answer;
        answer.ContentType = "text/html; charset=utf-8";
        // The page says when it was made: a browser asks again rather than show an old one.
        answer.CacheControl = "no-cache";
        answer.Body =
            RenderTablePage(tables.Season, tables.AllTime, nowSeconds, linkGame, outOfDate);
        answer.Vary = "Accept-Encoding";
        if (gzip) {
            std::string gzipped = Gzip(answer.Body);
            if (!gzipped.empty() && gzipped.size() < answer.Body.size()) {
                answer.Body = std::move(gzipped);
                answer.ContentEncoding = "gzip";
            }
        }
        return answer;
    }
    if (const TWebAsset* asset = FindWebAsset(path)) {
        TWebAnswer answer;
        answer.ContentType = asset->ContentType;
        answer.CacheControl = asset->CacheControl;
        const std::string& gzipped = GzippedAsset(*asset);
        if (!gzipped.empty()) answer.Vary = "Accept-Encoding";
        if (gzip && !gzipped.empty()) answer.ContentEncoding = "gzip";
        answer.KeptBody = Lasting(answer.ContentEncoding.empty() ? asset->Bytes : gzipped);
        return answer;
    }
    return Refusal(404, "no page at " + path);
}

TRouting Route(const TWebRequest& request, const TSite& site, int64_t nowSeconds,
               int64_t nowMillis) {
    TRouting routing;
    if (site.AdminPort && site.Admin) {
        routing.Answer = AnswerAdmin(request, *site.Admin);
        return routing;
    }
    const bool gamePath = request.Path == GAME_PATH;
    if (gamePath && site.FixedReply) {
        routing.Answer = FixedGameAnswer();
        return routing;
    }
    // The game's POST has its own limit, the exchange's.
    if (gamePath && request.Method == "POST") {
        routing.ToExchange = true;
        return routing;
    }
    const bool recordingsPath = request.Path == RECORDINGS_PATH;
    if (recordingsPath && request.Method == "POST") {
        routing.ToRecordings = true;
        return routing;
    }
    // Everything else, pages and the browser game's files, this one, so that nobody can keep
    // the server busy with them alone.
    if (!site.PageLimit.Allow(request.Client, nowMillis)) {
        routing.Answer = Refusal(429, "rate limit");
        return routing;
    }
    if (site.Admin && IsAdminPath(request.Path)) {
        routing.Answer = AnswerAdmin(request, *site.Admin);
        return routing;
    }
    if (gamePath || recordingsPath) {
        routing.Answer = Refusal(405, "the game's paths take only POST");
        routing.Answer.Allow = "POST";
        return routing;
    }
    routing.Answer = AnswerPage(request, site, nowSeconds);
    return routing;
}
