/*
 * Formats entries as TAB-separated lines; the heading and EntryLine must keep their columns in the
 * same order.
 */
#include "server/EntryText.h"

#include <ctime>

const char* const ENTRY_HEADING = "id\tscore\tmade (UTC)\thidden\treplayed\tname\n";

std::string UtcText(int64_t seconds) {
    const auto time = std::time_t(seconds);
    std::tm parts{};
    char text[32] = "?";
    // When gmtime_r cannot represent the time it returns null, and the "?" stays.
    if (gmtime_r(&time, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

std::string EntryLine(const TStoredEntry& entry) {
    return std::to_string(entry.Id) + "\t" + std::to_string(entry.Score) + "\t" +
           UtcText(entry.Timestamp) + "\t" + (entry.Hidden ? "hidden" : "-") + "\t" +
           (entry.Replayed ? "replayed" : "-") + "\t" + entry.Name + "\n";
}
