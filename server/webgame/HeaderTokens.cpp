/*
 * Reads two comma-separated request headers to decide whether gzip may be sent and whether the
 * client already holds the current copy. Both public functions pass ForEachItem a lambda that
 * gathers the verdict in captured locals, so the whole list is read, without an early exit. Items
 * are views into the caller's text; lowered copies are made only where letter case must not
 * matter.
 */
#include "server/webgame/HeaderTokens.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lowered(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for a negative char, hence the unsigned parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Calls `each` with every comma-separated item, trimmed; empty items are skipped.
template <class TEach> void ForEachItem(std::string_view list, TEach each) {
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = Trimmed(list.substr(0, comma));
        if (!item.empty()) each(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
}

// "q=0", "q=0.0", "q=0.000": the client refuses the coding. Any other weight accepts it.
bool WeightIsZero(std::string_view parameters) {
    bool zero = false;
    size_t from = 0;
    while (from < parameters.size()) {
        const size_t semicolon = parameters.find(';', from);
        // Without a further ';', npos - from still exceeds what remains, so substr takes the rest.
        const std::string parameter = Lowered(Trimmed(parameters.substr(from, semicolon - from)));
        if (parameter.starts_with("q=")) {
            const std::string weight = parameter.substr(2);
            // "0.5" is not zero because the '5' is found; "0.00" is. An empty weight counts as
            // accepting, and of several q parameters the last decides.
            zero = !weight.empty() && weight[0] == '0' &&
                   weight.find_first_not_of("0.", 0) == std::string::npos;
        }
        if (semicolon == std::string_view::npos) break;
        from = semicolon + 1;
    }
    return zero;
}

std::string_view WithoutWeakMark(std::string_view tag) {
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    return tag;
}

} // namespace

bool AcceptsGzip(std::string_view acceptEncoding) {
    int gzip = -1; // -1 not named, 0 refused, 1 accepted
    int any = -1;
    ForEachItem(acceptEncoding, [&](std::string_view item) {
        const size_t semicolon = item.find(';');
        const std::string coding = Lowered(Trimmed(item.substr(0, semicolon)));
        const bool accepted =
            semicolon == std::string_view::npos || !WeightIsZero(item.substr(semicolon + 1));
        if (coding == "gzip" || coding == "x-gzip") gzip = accepted ? 1 : 0;
        if (coding == "*") any = accepted ? 1 : 0;
    });
    // The coding's own entry beats the wildcard wherever it stands: "gzip;q=0, *" leaves gzip at 0
    // and any at 1, and the answer is no.
    return gzip >= 0 ? gzip == 1 : any == 1;
}

bool MatchesETag(std::string_view ifNoneMatch, std::string_view etag) {
    bool matches = false;
    ForEachItem(ifNoneMatch, [&](std::string_view tag) {
        if (tag == "*" || WithoutWeakMark(tag) == WithoutWeakMark(etag)) matches = true;
    });
    return matches;
}
