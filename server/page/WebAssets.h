#pragma once
// The files the table page loads from the server itself: the game's font, and its licence,
// which has to travel with it; and what browsers and crawlers ask every site for, the favicon
// (the game's icon) and robots.txt. They are compiled into the program, so the server needs
// no files beside it.
#include <string>

struct TWebAsset {
    std::string ContentType;
    std::string Bytes;
    std::string CacheControl;
};

// The asset served at `path` (the request target; a query after '?' is ignored), or null when
// there is none.
const TWebAsset* FindWebAsset(const std::string& path);

// Where the page finds the font.
inline constexpr const char* WEB_FONT_PATH = "/schrift/Vollkorn-Bold.ttf";
inline constexpr const char* WEB_FONT_LICENCE_PATH = "/schrift/OFL.txt";
inline constexpr const char* WEB_FAVICON_PATH = "/favicon.ico";
inline constexpr const char* WEB_ROBOTS_PATH = "/robots.txt";
