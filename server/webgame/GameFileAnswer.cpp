#include "server/webgame/GameFileAnswer.h"

#include "server/page/TablePage.h"
#include "server/webgame/HeaderTokens.h"

namespace {

TWebAnswer Redirect(const std::string& to) {
    TWebAnswer answer;
    answer.Status = 301;
    answer.Location = to;
    return answer;
}

} // namespace

bool IsGamePath(const std::string& path) {
    const std::string folder(WEB_GAME_PATH);
    return path.starts_with(folder) || path == folder.substr(0, folder.size() - 1);
}

TWebAnswer AnswerGameFile(const TWebRequest& request, TGameFiles* files) {
    if (!files) return Refusal(404, "no browser game here (see --web-game)");
    if (request.Method != "GET" && request.Method != "HEAD") {
        TWebAnswer answer = Refusal(405, "the game's files take only GET and HEAD");
        answer.Allow = "GET, HEAD";
        return answer;
    }
    const std::string folder(WEB_GAME_PATH);
    // Its files are loaded relative to the page: the page must be asked for under the folder.
    if (!request.Path.starts_with(folder)) return Redirect(folder);

    std::string why;
    const auto path = ReadGamePath(std::string_view(request.Path).substr(folder.size()), why);
    if (!path) return Refusal(404, "refused: " + why);
    std::shared_ptr<const TGameFile> file;
    switch (files->Find(*path, file)) {
    case TGameFiles::TFound::Missing:
        return Refusal(404, "no file of the game at " + request.Path);
    case TGameFiles::TFound::Folder:
        return Redirect(request.Path + "/");
    case TGameFiles::TFound::TooLarge:
        return Refusal(500, "too large to serve: " + request.Path);
    case TGameFiles::TFound::File:
        break;
    }

    const bool gzip = !file->Gzipped.empty() && AcceptsGzip(request.AcceptEncoding);
    TWebAnswer answer;
    answer.ContentType = file->ContentType;
    // The build's files keep their names from one build to the next (glitzerpost.js,
    // glitzerpost.wasm, ...), and a page of one build with the script or the module of
    // another does not start. So no file may be used unasked: each is asked for again, and
    // its tag gets a 304 without the bytes as long as it has not changed.
    answer.CacheControl = "no-cache";
    answer.ETag = gzip ? file->GzippedETag : file->ETag;
    if (!file->Gzipped.empty()) answer.Vary = "Accept-Encoding";
    if (MatchesETag(request.IfNoneMatch, answer.ETag)) {
        answer.Status = 304;
        return answer;
    }
    if (gzip) answer.ContentEncoding = "gzip";
    // Shares the kept file: no copy of its bytes for this reply.
    answer.KeptBody =
        std::shared_ptr<const std::string>(file, gzip ? &file->Gzipped : &file->Bytes);
    return answer;
}
