#pragma once
// A request's path below the browser game's folder, read once and checked before any file is
// opened: what comes out names only files inside the folder that are not hidden.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TGamePath {
    std::vector<std::string> Names; // one per folder level, none for the folder itself
    bool Folder = false;            // it ended in '/': the page of that folder is meant
};

// `encoded` is the path as the request sent it, after the game's own prefix ("/spielen/").
// Percent escapes are decoded once; what they decode to is checked like any other byte.
// Null, with `why` set for the log, for a bad escape, a NUL or other control byte, a
// backslash, an empty name (so no leading or doubled '/'), or a name starting with '.'
// (which covers "." and ".." as well as hidden files).
std::optional<TGamePath> ReadGamePath(std::string_view encoded, std::string& why);
