/*
 * Runs one command on the store and reports it as text. Results go to `out` and failures to
 * `errors`, so a listing can be piped on without messages mixed in.
 */
#include "server/Moderation.h"

#include <ctime>

namespace {

std::string UtcText(int64_t seconds) {
    const auto time = std::time_t(seconds);
    std::tm parts{};
    // Stays "?" when gmtime_r cannot express the moment, so the row is still listed.
    char text[32] = "?";
    if (gmtime_r(&time, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

} // namespace

int RunModeration(const TServerSettings& settings, TScoreStore& store, std::ostream& out,
                  std::ostream& errors) {
    if (settings.Command == "list") {
        std::vector<TStoredEntry> rows;
        if (!store.All(rows)) {
            errors << "glitzerpost-server: " << store.LastError() << "\n";
            return 1;
        }
        out << "id\tscore\tmade (UTC)\thidden\tname\n";
        for (const TStoredEntry& row : rows) {
            out << row.Id << "\t" << row.Score << "\t" << UtcText(row.Timestamp) << "\t"
                << (row.Hidden ? "hidden" : "-") << "\t" << row.Name << "\n";
        }
        return 0;
    }
    // Any command other than "list" and "hide" shows the entry again.
    const bool hide = settings.Command == "hide";
    bool found = false;
    if (!store.SetHidden(settings.Id, hide, found)) {
        errors << "glitzerpost-server: " << store.LastError() << "\n";
        return 1;
    }
    // The store worked but has no such id, which is reported apart from a database error.
    if (!found) {
        errors << "glitzerpost-server: there is no entry " << settings.Id << "\n";
        return 1;
    }
    out << "entry " << settings.Id << (hide ? " hidden" : " shown again") << "\n";
    return 0;
}
