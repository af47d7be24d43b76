#include "server/Moderation.h"

#include "server/EntryText.h"

int RunModeration(const TServerSettings& settings, TScoreStore& store, std::ostream& out,
                  std::ostream& errors) {
    if (settings.Command == "list") {
        std::vector<TStoredEntry> rows;
        if (!store.All(rows)) {
            errors << "glitzerpost-server: " << store.LastError() << "\n";
            return 1;
        }
        out << ENTRY_HEADING;
        for (const TStoredEntry& row : rows) out << EntryLine(row);
        return 0;
    }
    const bool hide = settings.Command == "hide";
    bool found = false;
    if (!store.SetHidden(settings.Id, hide, found)) {
        errors << "glitzerpost-server: " << store.LastError() << "\n";
        return 1;
    }
    if (!found) {
        errors << "glitzerpost-server: there is no entry " << settings.Id << "\n";
        return 1;
    }
    out << "entry " << settings.Id << (hide ? " hidden" : " shown again") << "\n";
    return 0;
}
