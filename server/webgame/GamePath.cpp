/*
 * Turns the still-escaped path after the game's prefix into a list of names, or into a reason for
 * refusing it. Decode goes over the whole text first, so the byte checks and the split at '/' see
 * the decoded form: "%2e%2e" is refused as a name starting with '.', and "a%2Fb" becomes two
 * names. The first fault ends the reading; `why` is written only then.
 */
#include "server/webgame/GamePath.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Decode(std::string_view encoded, std::string& decoded) {
    decoded.clear();
    for (size_t at = 0; at < encoded.size(); ++at) {
        if (encoded[at] != '%') {
            decoded += encoded[at];
            continue;
        }
        if (at + 2 >= encoded.size()) return false;
        const int high = HexValue(encoded[at + 1]);
        const int low = HexValue(encoded[at + 2]);
        if (high < 0 || low < 0) return false;
        decoded += char(high * 16 + low);
        at += 2;
    }
    return true;
}

} // namespace

std::optional<TGamePath> ReadGamePath(std::string_view encoded, std::string& why) {
    std::string decoded;
    if (!Decode(encoded, decoded)) {
        why = "a bad percent escape";
        return std::nullopt;
    }
    for (const char c : decoded) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // byte without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            why = "a control byte in the path";
            return std::nullopt;
        }
        if (c == '\\') {
            why = "a backslash in the path";
            return std::nullopt;
        }
    }
    TGamePath path;
    size_t from = 0;
    while (from < decoded.size()) {
        const size_t slash = decoded.find('/', from);
        const size_t end = slash == std::string::npos ? decoded.size() : slash;
        const std::string name = decoded.substr(from, end - from);
        if (name.empty()) {
            why = "an empty name in the path";
            return std::nullopt;
        }
        if (name.front() == '.') {
            why = "a name starting with '.'";
            return std::nullopt;
        }
        path.Names.push_back(name);
        // "js/app.js" returns here with Folder false. "js/" goes on with `from` at the end, so the
        // loop stops and Folder is set.
        if (slash == std::string::npos) return path;
        from = slash + 1;
    }
    // Nothing, or a '/' at the end: the folder's page.
    path.Folder = true;
    return path;
}
