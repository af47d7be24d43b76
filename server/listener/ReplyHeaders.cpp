#include "server/listener/ReplyHeaders.h"

#include <cstdio>

#include "server/webgame/GameFileAnswer.h"

namespace {

// The table page: its own style sheet (inline) and font, pictures only as data in the
// style; no script at all, never in a frame.
const char* const TABLE_POLICY =
    "default-src 'none'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
    "img-src 'self' data:; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
// The browser game (platform/web/index.html): its inline start-up script and style, the
// loader script and its WebAssembly module, the data file and the sounds fetched from here,
// and the online exchange as a fetch to the same origin; framed only by its own site.
const char* const GAME_POLICY =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval' 'unsafe-inline'; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' blob:; "
    "connect-src 'self'; worker-src 'self' blob:; object-src 'none'; base-uri 'none'; "
    "form-action 'none'; frame-ancestors 'self'";

} // namespace

std::string HttpDate(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    static const char* const DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    // Names of our own: the C library's follow the locale.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", DAYS[parts.tm_wday],
                  parts.tm_mday, MONTHS[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour,
                  parts.tm_min, parts.tm_sec);
    return text;
}

THeaderLines ReplyHeaders(const std::string& path, bool forTheGame, std::time_t now) {
    THeaderLines lines{{"Date", HttpDate(now)}, {"X-Content-Type-Options", "nosniff"}};
    if (forTheGame) return lines;
    const bool game = IsGamePath(path);
    lines.emplace_back("Content-Security-Policy", game ? GAME_POLICY : TABLE_POLICY);
    lines.emplace_back("X-Frame-Options", game ? "SAMEORIGIN" : "DENY");
    lines.emplace_back("Referrer-Policy", "no-referrer");
    return lines;
}
