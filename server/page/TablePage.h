#pragma once
// The page the server shows at "/": the online table in a browser, in the game's own look.
#include <cstdint>
#include <string>
#include <vector>

#include "server/store/TScoreStore.h"

// The most rows each table shows; the server asks its store for as many.
inline constexpr int TABLE_PAGE_ROWS = 100;

// Where the server serves the game for the browser, when it has it.
inline constexpr const char* WEB_GAME_PATH = "/spielen/";

// The whole page (HTML, UTF-8): the season around `now` (see TSeason.h) and all time, each
// list best first as the store gave it, cut after TABLE_PAGE_ROWS rows. `now` is seconds since
// 1970 (UTC); it names the season and the moment the page shows. With `linkGame` the page
// offers the game in the browser (WEB_GAME_PATH). With `outOfDate` the page says that the
// tables may not be up to date (the database does not answer just now).
std::string RenderTablePage(const std::vector<TStoredEntry>& season,
                            const std::vector<TStoredEntry>& allTime, int64_t now,
                            bool linkGame = false, bool outOfDate = false);
