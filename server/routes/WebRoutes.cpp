#include "server/routes/WebRoutes.h"

#include <cstdint>
#include <vector>

#include "server/exchange/TGameReply.h"
#include "server/exchange/TRecordingExchange.h"
#include "server/page/TSeason.h"
#include "server/page/TablePage.h"
#include "server/page/WebAssets.h"
#include "server/webgame/GameFileAnswer.h"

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
        return AnswerGet(request.Path, site.Page, linkGame, nowSeconds);
    // Only whether there is a page here: OPTIONS or TRACE must not cost a rendering.
    if (request.Path != "/" && !FindWebAsset(request.Path))
        return Refusal(404, "no page at " + request.Path);
    TWebAnswer answer = Refusal(405, "pages take only GET and HEAD");
    answer.Allow = "GET, HEAD";
    return answer;
}

} // namespace

TWebAnswer AnswerGet(const std::string& path, const TPageSource& page, bool linkGame,
                     int64_t nowSeconds) {
    if (path == "/") {
        const TTableKeeper::TPageTables tables = page.Tables.PageTables();
        const bool outOfDate = page.Trouble && !page.Trouble().empty();
        TWebAnswer answer;
        answer.ContentType = "text/html; charset=utf-8";
        // The page says when it was made: a browser asks again rather than show an old one.
        answer.CacheControl = "no-cache";
        answer.Body =
            RenderTablePage(tables.Season, tables.AllTime, nowSeconds, linkGame, outOfDate);
        return answer;
    }
    if (const TWebAsset* asset = FindWebAsset(path)) {
        TWebAnswer answer;
        answer.ContentType = asset->ContentType;
        answer.CacheControl = asset->CacheControl;
        answer.Body = asset->Bytes;
        return answer;
    }
    return Refusal(404, "no page at " + path);
}

TRouting Route(const TWebRequest& request, const TSite& site, int64_t nowSeconds,
               int64_t nowMillis) {
    TRouting routing;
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
    if (gamePath || recordingsPath) {
        routing.Answer = Refusal(405, "the game's paths take only POST");
        routing.Answer.Allow = "POST";
        return routing;
    }
    routing.Answer = AnswerPage(request, site, nowSeconds);
    return routing;
}
