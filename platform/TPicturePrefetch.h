#pragma once
// Decoding pictures ahead of need. Start-up names the pictures it is about to load; they
// are decoded on worker threads while the main thread goes on, and LoadImage and
// LoadAnimImage take the decoded picture (waiting for it if need be) instead of reading the
// file themselves. The game sees no difference but the time.
#include <optional>
#include <string>
#include <vector>

#include "platform/PngFile.h"

// Starts decoding the files, the first named first; forgets what an earlier call decoded
// and nobody took.
void PrefetchPictures(const std::vector<std::string>& paths);
// The prefetched picture of path, waiting for its decoding to end, and forgets it; nothing
// when path was not prefetched (or was taken already).
std::optional<std::optional<TPngPicture>> TakePrefetchedPicture(const std::string& path);
// Waits for every decoding still running and forgets what was not taken.
void ClearPrefetchedPictures();
