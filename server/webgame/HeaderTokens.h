#pragma once
// The two request headers the game's files are answered by: which encodings the client takes,
// and which copies it already has.
#include <string_view>

// Whether Accept-Encoding lets gzip be sent: "gzip" (or "x-gzip") listed with a weight above
// zero, or "*" above zero with gzip not named. An empty header takes only the file as it is.
bool AcceptsGzip(std::string_view acceptEncoding);

// Whether If-None-Match names `etag` (quoted, as sent): one of its comma-separated tags,
// compared weakly (a "W/" before either is ignored), or "*".
bool MatchesETag(std::string_view ifNoneMatch, std::string_view etag);
