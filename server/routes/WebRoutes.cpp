#include "server/routes/WebRoutes.h"

#include <cstdint>
#include <vector>

#include "server/page/TSeason.h"
#include "server/page/TablePage.h"
#include "server/page/WebAssets.h"
#include "server/webgame/GameFileAnswer.h"

const std::string GAME_PATH = "/xmq/highscore.php";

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

TWebAnswer Route(const TWebRequest& request, const TPageSource& page, TGameFiles* game,
                 int64_t nowSeconds) {
    if (request.Path == GAME_PATH) {
        TWebAnswer answer = Refusal(405, "the game's path takes only POST");
        answer.Allow = "POST";
        return answer;
    }
    if (IsGamePath(request.Path)) return AnswerGameFile(request, game);
    const bool linkGame = game != nullptr;
    if (request.Method == "GET" || request.Method == "HEAD")
        return AnswerGet(request.Path, page, linkGame, nowSeconds);
    // Only whether there is a page here: OPTIONS or TRACE must not cost a rendering.
    if (request.Path != "/" && !FindWebAsset(request.Path))
        return Refusal(404, "no page at " + request.Path);
    TWebAnswer answer = Refusal(405, "pages take only GET and HEAD");
    answer.Allow = "GET, HEAD";
    return answer;
}
